// Declarations of shader layers that run after compositing (groups "PostComposit" and "Final"):
// the composited image, the common inputs and the colour output.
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
layout(location = 0) out vec4 oColor;
