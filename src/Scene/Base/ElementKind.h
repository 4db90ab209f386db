#pragma once

// Kind numbers of the elements: what Element::Type answers. Shader variants are keyed by them, so
// the numbers never change; no kind answers 2 or 10.

namespace tav {

enum ElementKind : int {
    ElementKindMesh = 1, // also the meshes built from points, convex hulls and solid drawings
    ElementKindClay = 3,
    ElementKindCloth = 4,
    ElementKindCurve = 5,
    ElementKindUCurve = 6,
    ElementKindRevoluton = 7,
    ElementKindTube = 8,
    ElementKindSolidTube = 9,
    ElementKindSprite = 11,      // texture target GL_TEXTURE_2D
    ElementKindSpriteOther = 12, // any other texture target
    ElementKindDecal = 13,       // texture target GL_TEXTURE_2D
    ElementKindDecalOther = 14,  // any other texture target
    ElementKindSpline = 15,
    ElementKindUSpline = 16,
    ElementKindSimCloth = 17,
};

// Curve, UCurve, Spline and USpline: the kinds that are curves (tav::Curve and its subclasses).
constexpr bool isCurveKind(int kind)
{
    return kind == ElementKindCurve || kind == ElementKindUCurve || kind == ElementKindSpline
        || kind == ElementKindUSpline;
}

constexpr bool isDecalKind(int kind) { return kind == ElementKindDecal || kind == ElementKindDecalOther; }

// Sprites and decals in either texture target, and simulated cloth: kinds a tool never shares.
constexpr bool isSpriteDecalOrSimClothKind(int kind)
{
    return (kind >= ElementKindSprite && kind <= ElementKindDecalOther) || kind == ElementKindSimCloth;
}

} // namespace tav
