// The swept half-edge mesh: A rings of S section points, one face per (axis segment, section
// segment), triangles where a ring collapses onto its first vertex.

#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/SweptMaterials.h"

#include <vector>

namespace tav {

namespace {

// Whether a side of the face is sharp: the curve running across it ends there or has a corner.
bool sharpAtA(const CurveSegment& s) { return s.sharpA() || s.prev < 0; }
bool sharpAtB(const CurveSegment& s) { return s.sharpB() || s.next < 0; }

struct SweptMeshRing {
    int base;       // vertex index of the ring's first vertex
    bool collapsed; // only the first vertex is active
};

} // namespace

// Returns null when sweptFaces has nothing to build. The mesh comes from new and is not kept here,
// so the caller takes it over.
Mesh* AxisSection::toMesh()
{
    Mesh* mesh = sweptFaces();
    if (mesh)
        finishSweptMesh(*mesh);
    return mesh;
}

// The vertices are in the shape's own normalised coordinates; with the same offset and scale the
// mesh takes the place of the swept surface.
void AxisSection::finishSweptMesh(Mesh& mesh) const
{
    mesh.changed(0);
    mesh.normOffset = normOffset;
    mesh.normScale = normScale;
}

// Places all ring vertices first, then joins them into faces. Every exit with null comes before
// the mesh is allocated, so nothing has to be released.
Mesh* AxisSection::sweptFaces()
{
    if (!axis || !section)
        return nullptr;
    Curve& axisCurve = *axis;
    Curve& sectionCurve = *section;
    if (axisCurve.needsCompaction)
        axisCurve.compact(false);
    if (sectionCurve.needsCompaction)
        sectionCurve.compact(false);
    touch();
    if (axisCurve.segments.empty() || sectionCurve.segments.empty() || axisCurve.invalid || sectionCurve.invalid)
        return nullptr;
    if (!surfaceFitsOrWarn())
        return nullptr;

    // Materials on either curve are enough for the mesh to carry them at its corners.
    SweptMaterialSources sources;
    sources.axis = axisCurve.isDataType1();
    sources.section = sectionCurve.isDataType1();
    Mesh* mesh = new Mesh(sources.any() ? 1 : 0);
    if (needsAxisFrames())
        axisCurve.computeFrames(false);

    const int A = int(axisCurve.points.size());
    const int S = int(sectionCurve.points.size());
    std::vector<dvec3> q(static_cast<size_t>(S));
    for (int j = 0; j < S; ++j)
        q[size_t(j)] = dvec3(sectionPoint(sectionCurve.points[size_t(j)].position));

    // Upper bounds: a face has at most four corners, and triangles or skipped faces leave some of
    // the room unused. 10 by 8 segments reserve 320 and 80.
    mesh->reserveRecords(size_t(A) * size_t(S), 4 * axisCurve.segments.size() * sectionCurve.segments.size(),
                         axisCurve.segments.size() * sectionCurve.segments.size());
    mesh->resizeVerts(A * S);
    for (int i = 0; i < A; ++i) {
        bool collapsed = false;
        const mat34 F = axisFrame(i, collapsed);
        for (int j = 0; j < S; ++j) {
            MeshVertex& v = mesh->verts[size_t(i) * size_t(S) + size_t(j)];
            v.pos = vec3(transformPoint(F, q[size_t(j)]));
            v.e = -1;
            // On a collapsed ring the vertices after the first stay in the array but inactive, so
            // that vertex j of ring i is still found at i * S + j.
            v.flags = !collapsed || j == 0 ? MeshFlags::ACTIVE : 0;
        }
    }

    // Reads the collapse back from the flag of the ring's second vertex. A section with one point
    // has no second vertex, hence the test of S first.
    const auto ringOf = [&](int point) {
        const int base = point * S;
        return SweptMeshRing{base, S > 1 && !mesh->verts[size_t(base) + 1].active()};
    };
    // On a collapsed ring all section points map to the first vertex, so no face refers to an
    // inactive one.
    const auto corner = [&](const SweptMeshRing& ring, int p) { return ring.collapsed ? ring.base : ring.base + p; };

    // While a paint stroke has switched a curve to materials, its pairs are the stroke's.
    const SweptSegmentPairs axisPairs(axisCurve, sources.axis, axisCurve.paintSwitchedType);
    const SweptSegmentPairs sectionPairs(sectionCurve, sources.section, sectionCurve.paintSwitchedType);
    std::vector<bool> sharp;
    std::vector<MaterialWords> attributes;
    for (size_t ei = 0; ei < axisCurve.segments.size(); ++ei) {
        const CurveSegment& e = axisCurve.segments[ei];
        const SweptMeshRing ra = ringOf(e.a), rb = ringOf(e.b);
        // With both rings collapsed a face would have two distinct vertices at most.
        if (ra.collapsed && rb.collapsed)
            continue;
        const CurveSegmentMaterials& axisPair = axisPairs[ei];
        for (size_t hi = 0; hi < sectionCurve.segments.size(); ++hi) {
            const CurveSegment& h = sectionCurve.segments[hi];
            const CurveSegmentMaterials& sectionPair = sectionPairs[hi];
            const int c0 = corner(ra, h.a), c1 = corner(ra, h.b), c2 = corner(rb, h.a), c3 = corner(rb, h.b);
            // Corners with their (axis end, section end) pairs, in face order.
            int corners[4];
            // Kept beside corners because a triangle leaves out one corner, and the materials
            // still need to know which ends the others came from.
            int ends[4][2];
            int count = 0;
            const auto add = [&](int c, int x, int y) {
                corners[count] = c;
                ends[count][0] = x;
                ends[count][1] = y;
                ++count;
            };
            if (!ra.collapsed && !rb.collapsed) {
                // The order c0, c2, c3, c1 walks round the quad, and sharp[k] belongs to the side
                // from corner k to the next. The side c0 c2 runs along the axis at the section
                // segment's a end, so that end of h decides it.
                add(c0, 0, 0), add(c2, 1, 0), add(c3, 1, 1), add(c1, 0, 1);
                sharp = {sharpAtA(h), sharpAtB(e), sharpAtB(h), sharpAtA(e)};
            } else if (ra.collapsed) {
                // c0 and c1 are the same vertex here, so c1 and the side between them are left
                // out, along with the sharpness at the a end of e.
                add(c0, 0, 0), add(c2, 1, 0), add(c3, 1, 1);
                sharp = {sharpAtA(h), sharpAtB(e), sharpAtB(h)};
            } else {
                // c2 and c3 coincide, so c3 and the side at the b end of e are left out.
                add(c0, 0, 0), add(c2, 1, 0), add(c1, 0, 1);
                sharp = {sharpAtA(h), sharpAtB(h), sharpAtA(e)};
            }
            const CornerSpan span(corners, size_t(count));
            if (!sources.any()) {
                mesh->addFaceWithSharpEdges(span, sharp);
                continue;
            }
            attributes.resize(size_t(count));
            // Corners of one vertex can get different materials in neighbouring faces, so they are
            // worked out per face corner rather than per vertex.
            for (int k = 0; k < count; ++k)
                attributes[size_t(k)] = sweptCornerMaterial(sources, axisPair, sectionPair, ends[k][0], ends[k][1]);
            mesh->addFaceWithEdgeAttributes(span, sharp, attributes);
        }
    }
    return mesh;
}

} // namespace tav
