// Declarations of shader layers of the groups "PostComposit" and "Final" that draw into an output
// of their own: the composited image and the common inputs; the outputs are the layer's.
uniform sampler2D iImage;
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
