// Declarations of shader layers of the groups "PreScene" and "PostScene" that draw into an output
// of their own: the G-buffer layers and the common inputs; the outputs are the layer's.
uniform sampler2D iDepth;
uniform sampler2D iNormal;
uniform isampler2D iObjectItemsElement;
uniform isampler2D iComponentPatchFace;
#ifdef RENDER_PBR
uniform sampler2D iRoughMetal;
uniform sampler2D iColorAlpha;
uniform sampler2D iLightThick;
#endif
uniform sampler2D iNoise;
uniform samplerCube iCubeMap;
uniform float iTime;
uniform float iFrame;
uniform vec3 iResolution;
uniform vec4 iMouse;
uniform float iFOVLens;
uniform mat4 iViewMatrix;
uniform mat4 iProjectionMatrix;
uniform mat4 iViewProjectionInverse;
uniform int iStart;
