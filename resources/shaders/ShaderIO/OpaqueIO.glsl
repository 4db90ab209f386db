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
uniform float iFrame;
uniform vec3 iResolution;
uniform vec4 iMouse;
uniform float iFOVLens;
uniform mat4 iViewMatrix;
uniform mat4 iProjectionMatrix;
uniform mat4 iViewProjectionInverse;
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
