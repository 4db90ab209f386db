#pragma once

// Orthonormal float frames built from one or two directions, for the brushes and the curve frames.
// A frame is a mat3 whose three storage groups are its rows x, y, z; with `transpose` set they are
// its columns instead. A vector counts as zero, and two as equal, when every component (of the
// vector, or of their difference) is below 1e-10 in magnitude; no builder divides by a shorter
// length, such inputs get the single-direction bases.

#include "Math/Matrix3.h"

// Every component below 1e-10 in magnitude.
bool isZeroDirection(const vec3& v);

// Rows d, p, d x p: d the direction normalised (written back), p the normalised perpendicular of d.
// The identity for a zero direction.
mat3 basisFromDirectionX(vec3& direction, bool transpose);
// Rows p, d x p, d, with d and p as above: the third axis is the direction.
mat3 basisFromDirectionZ(vec3& direction, bool transpose);

// The frame whose first row is the direction of `main`: rows x = main, z = `second` made
// perpendicular to main, y = z x x (negated when `negate` is set). Equal directions or a zero
// `second` give basisFromDirectionX(second), a zero `main` basisFromDirectionZ(second), nearly
// parallel ones (|cos| > 0.95) basisFromDirectionX(main). Leaves the normalised main and the
// perpendicular, normalised second in the arguments when both are usable.
mat3 frameFromDirections(vec3& main, vec3& second, bool transpose, bool negate);
// The frame whose third row is the direction of `main`: rows z = main, x = `first` made
// perpendicular to main, y = z x x (negated when `negate` is set). Equal directions or a zero
// `first` give basisFromDirectionZ(main), a zero `main` basisFromDirectionX(first), nearly parallel
// ones basisFromDirectionZ(main). Writes back like frameFromDirections.
mat3 frameFromDirectionsSecondMain(vec3& first, vec3& main, bool transpose, bool negate);

// The rotation that turns the direction of `from` onto the direction of `to`, both normalised in
// place first (a zero vector stays zero): about their cross product by the angle between them; a
// half turn about an axis perpendicular to `from` for opposite directions; the identity for equal
// directions, and when either is zero. Computed as rotationBetweenVectors (Rotation.h) in double.
mat3 basisFromTwoDirections(vec3& from, vec3& to);
