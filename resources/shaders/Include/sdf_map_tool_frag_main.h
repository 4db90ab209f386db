// The body of an SDF map tool's fragment main: the eye ray in model space through the pixel
// towards the box point drawn, marched through the user's field; the hit's depth and normal.
#ifdef RENDER_PBR
oRoughMetal = iObjectRoughMetal;
oColorAlpha = iObjectColorAlpha;
oLightThick = iObjectLightThick;
#endif
vec4 eyeScreen = iScreenToWorld * vec4(gl_FragCoord.xy / iResolution, 0.0, 1.0);
vec3 eye = WorldToModelMatrix * vec4(eyeScreen.xyz / eyeScreen.w, 1.0);
vec3 direction = normalize(lPosition - eye);
vec3 hit;
if (__intersect__(eye, direction, hit) < 0.0)
    discard;
vec4 screen = iWorldToScreen * vec4(ModelToWorldMatrix * vec4(hit, 1.0), 1.0);
gl_FragDepth = screen.z / screen.w;
vec3 gradient = __normal__(hit, __map__(hit));
oNormal = vec4(normalize(iWorldToScreenRotation * (mat3(ModelToWorldMatrix) * gradient)), iRenderFlags.x);
oComponentPatchFace = ivec3(0);
