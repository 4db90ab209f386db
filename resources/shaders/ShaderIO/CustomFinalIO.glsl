// Declarations of shader layers of the groups "PostComposit" and "Final" that draw into an output
// of their own: the composited image, the G-buffer's depth, normals and ids and the common inputs;
// the outputs are the layer's.
uniform sampler2D iImage;
uniform sampler2D iDepth;
uniform sampler2D iNormal;
uniform isampler2D iObjectItemsElement;
uniform isampler2D iComponentPatchFace;
uniform sampler2D iNoise;
uniform samplerCube iCubeMap;
uniform float iTime;
uniform int iFrame;
uniform vec2 iResolution; // of the target the layer draws into
uniform vec4 iMouse[3];
uniform float iFOVLens;
uniform mat4 iViewToScreen;
uniform mat4 iScreenToView;
uniform mat4 iWorldToScreen;
uniform mat4 iScreenToWorld;
uniform mat3 iWorldToScreenRotation;
uniform mat3 iScreenToWorldRotation;
uniform int iStart; // 1 in the first drawn frame of the layer
