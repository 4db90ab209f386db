// Declarations of shader layers that run before compositing (groups "PreScene" and "PostScene")
// and write into the frame's G-buffer: its layers as inputs, the common inputs, and the outputs.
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
layout(location = 0) out vec4 oNormal;
#ifdef RENDER_PBR
layout(location = 1) out vec2 oRoughMetal;
layout(location = 2) out vec4 oColorAlpha;
layout(location = 3) out vec4 oLightThick;
#endif

// Writes a normal, keeping the render flags of the pixel and marking it as written by a layer.
void fNormal(vec3 normal)
{
    float flags = texelFetch(iNormal, ivec2(gl_FragCoord.xy), 0).w;
    oNormal = vec4(normal, intBitsToFloat(floatBitsToInt(flags) | (1 << 29)));
}
