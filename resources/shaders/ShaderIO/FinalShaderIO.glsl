// Declarations of shader layers that run after compositing (groups "PostComposit" and "Final"):
// the composited image, the G-buffer's depth, normals and ids, the common inputs and the colour
// output.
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
layout(location = 0) out vec4 oColor;
