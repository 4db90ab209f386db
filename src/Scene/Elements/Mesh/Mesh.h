#pragma once

// tav::Mesh: the half-edge polygon mesh element (element kind 1) and base of every mesh-like
// element. Every face is a closed loop of half-edges of three or more sides; a half-edge knows its
// twin in the neighbouring face, a vertex one half-edge that ends at it.
//
// Building: the adders first (vertices before the faces that name them), then `changed`, which
// repairs and finishes the topology. Between the two only the adders are valid: twins, vertex
// half-edges, components, patches and derived flags are not. Every operation that edits topology
// ends with `changed` or one of the rebuilds. `check` verifies the invariants of a finished mesh.
//
// Index of the sections below, with the source that implements each:
//   element slots        - Mesh.cpp; updateGeometry (MeshSubdivide.cpp); stroke (MeshStroke.cpp);
//                          smoothedPosition (MeshSmooth.cpp)
//   adders and resizing  - MeshBuild.cpp
//   finishing            - changed, flipFace, markDirty (MeshBuild.cpp); repair (MeshRepair.cpp);
//                          vertex start and classification (MeshVertexFlags.cpp); compact
//                          (MeshCompact.cpp); components and patches (MeshComponents.cpp);
//                          relinkEdges and rebuildFaces (MeshRebuild.cpp); check (MeshCheck.cpp)
//   traversal queries    - MeshQueries.cpp
//   normals, sharp edges - MeshNormals.cpp
//   triangulation        - MeshTriangulate.cpp
//   shape                - smooth (MeshSmooth.cpp); spherify, subdivideToSphere, signedVolumeTimes6
//                          (MeshShape.cpp); setTriangulatedPolygon (MeshPolygonFill.cpp)
//   subdivision          - MeshSubdivide.cpp
//   developer edits      - MeshTopologyEdits.cpp
//   stroke               - MeshStroke.cpp; its undo commands are in MeshCommands.h
//   draw buffers         - MeshDrawBuffers.cpp (the streams, MeshDrawBuffers.h)
//   combining            - MeshAppend.cpp
//   extraction           - MeshExtract.cpp
//   scene-stream record  - MeshFile.cpp
//   OBJ files            - MeshObjWrite.cpp, MeshObjRead.cpp (the parser is ObjReader.h)
//   data                 - containers and scalar members
//
// The walks these sources share are in MeshWalks.h.

#include "Math/Box.h"
#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Memory/ChunkedArray.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/ElementVBO.h"
#include "Scene/Elements/Mesh/MeshRecords.h"
#include "Scene/File/Records/ElementChunkTag.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

class NormalPairMap;

// The corners of one polygon as vertex indices: a view of the caller's list for the length of a
// call, so that builders hand over polygons without making a list per face. A braced list goes to
// the adders' own overloads instead: its array lives only until the call returns, so a span made
// from it could outlive it.
class CornerSpan {
public:
    CornerSpan(const int* corners, size_t count) : corners(corners), count(count) {}
    CornerSpan(const std::vector<int>& list) : corners(list.data()), count(list.size()) {}

    size_t size() const { return count; }
    int operator[](size_t k) const { return corners[k]; }
    const int* begin() const { return corners; }
    const int* end() const { return corners + count; }

private:
    const int* corners;
    size_t count;
};

class Mesh : public MeshVBO {
public:
    // Directed vertex pair as one key: v0 in the low, v1 in the high 32 bits.
    static uint64_t edgeKey(int v0, int v1) { return uint64_t(uint32_t(v0)) | uint64_t(uint32_t(v1)) << 32; }
    // The edge map of addPolygon: key -> half-edge index, or its complement for a sharp one.
    using EdgeMap = std::unordered_map<uint64_t, int>;

    explicit Mesh(int initialDataType = 0);
    Mesh(const Mesh& other) = default;
    Mesh& operator=(const Mesh& other) = default;
    ~Mesh() override = default;

    // ---- element slots ---------------------------------------------------------------------------
    int Type() const override { return ElementKindMesh; }
    // No vertex, no half-edge or no face.
    bool isEmpty() const override;
    // Box of every stored position (inactive records too), mapped through T unless it is exactly
    // the identity.
    Box boundingBox(const mat34& T) const override;
    // Repair and refresh; mode is the bounding-sphere mode (0 keeps the normalisation, 1 and 2 refit
    // it). Does nothing at all with fewer than three vertices.
    void changed(int mode) override;
    // A plain tav::Mesh copy with this normalisation, also when called on a subclass.
    Element* clone() override;
    // A copy of a mesh kind as that kind, with the source's normalisation (fresh buffers).
    template <class Kind>
    static Element* cloneAs(const Kind& source)
    {
        Kind* copy = new Kind(source);
        copy->copyNormalization(source);
        return copy;
    }
    // Every stored position normalised, then mapped through T unless it is exactly the identity.
    std::vector<vec3> pointList(const mat34& T) const override;
    bool hasMeshGeometry() const override { return true; }
    Mesh* toMesh() override { return this; }
    uint32_t chunkTag() const override { return ElementTagMesh; }
    int geometryCount() const override { return int(verts.size()); }
    // Also sizes the per-half-edge lists to the new type: attributes for 1, words for 2, new
    // entries default; the list the type does not use is emptied.
    void setDataType(int type) override;
    // Refreshes the normals when their buffer is dirty, then uploads the dirty draw streams: while
    // a stroke runs only the stream it changes, from the working copy. False when the mesh has
    // fewer than three vertices, no half-edge or no face.
    bool buildGeometry() override;
    // One subdivision step for data types 0 and 1 (smooth != 0 moves the old vertices), then touch.
    void updateGeometry(int smooth) override;
    // One step of a sculpt or paint stroke; the last step turns its effect into undo commands.
    void stroke(const std::deque<Sculptor*>& strokes) override;
    // The smoothing brush's target for a vertex: smoothedPosition over the working positions.
    vec3 smoothedPosition(int index) const override;

    // ---- adders and resizing ---------------------------------------------------------------------
    // Each returns the index of the new record. Edge adders keep the per-half-edge list of the data
    // type in step: a default attribute (type 1) or a zero word (type 2) per new half-edge.
    int addVertex(const vec3& position);
    int addVertexWithFlags(const vec3& position, int e, bool sharp, bool corner);
    int addEdge(int v0, int v1, int e0, int e1, int h, int f);
    // As addEdge plus the sharp flag; counts the half-edge in edgeCount.
    int addEdgeSharp(int v0, int v1, int e0, int e1, int h, int f, bool sharp);
    // As addEdge with the given attribute in place of the default (type 1).
    int addEdgeWithAttribute(int v0, int v1, int e0, int e1, int h, int f, const MaterialWords& attribute);
    // As addEdgeSharp with the given attribute, without counting in edgeCount.
    int addEdgeSharpWithAttribute(int v0, int v1, int e0, int e1, int h, int f, bool sharp,
                                  const MaterialWords& attribute);
    int addFaceRecord(int e, int c, int p);

    // Polygon adders: a face and one half-edge per side. Half-edge k of the face ends at corner k, so
    // the first one runs from the last corner to the first. These take polygons from files as they
    // are: a corner repeating the one before it is dropped (its side has no length), and a polygon
    // left with fewer than three corners, or naming a vertex that does not exist, adds nothing,
    // returns -1 and is counted in the repair message.
    int addFace(CornerSpan indices);
    // Side k (corner k to corner k+1) is sharp when bit k is set; counts each side in edgeCount.
    int addFaceWithSharpEdges(CornerSpan indices, const std::vector<bool>& sharpSides);
    // As addFaceWithSharpEdges; attribute k becomes that of the half-edge ending at corner k (type 1).
    int addFaceWithEdgeAttributes(CornerSpan indices, const std::vector<bool>& sharpSides,
                                  const std::vector<MaterialWords>& attributes);
    // A face reusing the half-edges the edge map lists for its sides (the boolean operations build
    // shared sides this way); needs at least three indices. Returns the face index.
    int addPolygon(CornerSpan indices, EdgeMap& edgeMap);
    // The same adders for a braced list of corners.
    int addFace(std::initializer_list<int> indices) { return addFace(CornerSpan(indices.begin(), indices.size())); }
    int addFaceWithSharpEdges(std::initializer_list<int> indices, const std::vector<bool>& sharpSides)
    {
        return addFaceWithSharpEdges(CornerSpan(indices.begin(), indices.size()), sharpSides);
    }
    int addFaceWithEdgeAttributes(std::initializer_list<int> indices, const std::vector<bool>& sharpSides,
                                  const std::vector<MaterialWords>& attributes)
    {
        return addFaceWithEdgeAttributes(CornerSpan(indices.begin(), indices.size()), sharpSides, attributes);
    }
    int addPolygon(std::initializer_list<int> indices, EdgeMap& edgeMap)
    {
        return addPolygon(CornerSpan(indices.begin(), indices.size()), edgeMap);
    }
    // Makes room for this many records in all (half-edges with their per-half-edge list), so that a
    // builder that knows its counts up front takes memory once.
    void reserveRecords(size_t vertexRecords, size_t halfEdgeRecords, size_t faceRecords);

    // Set the container size; appended records are blank for the caller to fill. resizeEdges also
    // sizes the list of the data type.
    void resizeVerts(int n);
    void resizeEdges(int n);
    void resizeFaces(int n);
    // Empties every record list (with the per-half-edge list of the data type) and zeroes the
    // counters, for a builder that replaces the whole geometry.
    void clearGeometry();

    // ---- finishing -------------------------------------------------------------------------------
    // Finishes the topology the adders left (MeshRepair.cpp): pairs twins (the half-edges of a pair
    // met a third time stay borders), makes the faces of each connected piece agree in orientation
    // (a piece that cannot be oriented gets borders where it contradicts itself), gives every vertex
    // an incoming half-edge, deactivates the vertices no half-edge reaches, classifies vertices,
    // makes twins agree on sharpness, compacts (also without waiting records when vertices were
    // deactivated or pairs found non-manifold), splits non-manifold vertices and sets vertexCount.
    // Logs one warning (Communicate::Warning) for what it fixed, the polygons the adders refused and the
    // half-edges rebuildFaces dropped, whose counts it then resets. Refuses nothing: answers true.
    bool repair();
    // Moves the last active records into the lowest gaps and renumbers every reference; runs when
    // inactive records wait (needsCompaction) or when forced. Always refreshes the counters.
    void compact(bool force);
    // classifyVertex for every active vertex.
    void classifyVertices();
    // updateVertexStart, then marks the vertex a corner when it is sharp and more than two sharp or
    // border edges meet there. Answers how many incoming half-edges the fan of its new e holds.
    size_t classifyVertex(int vertex);
    // Puts the vertex's e at the border of its open fan, else at the last sharp half-edge met walking
    // backwards, and refreshes its sharp and border flags. Returns the new e.
    int updateVertexStart(int vertex);
    // Numbers connected components (across twins) and patches (across twins of non-sharp sides).
    void updateComponentsAndPatches();
    // Rebuild the loops from the previous-half-edge links (v0 and e1 follow from e0). relinkEdges keeps
    // the face records; rebuildFaces makes one face per loop of the half-edges without a face, and
    // drops (and counts in the repair message) half-edges that name no existing record or close no
    // loop of three or more sides, since those links come from files. Both then repair and refresh.
    void relinkEdges();
    void rebuildFaces();
    // Reverses one loop; twins are not touched. Corner normals and attributes stay with their corners.
    void flipFace(int face);
    // Every GPU buffer dirty, and touch.
    void markDirty();
    // Verifies the invariants of a finished mesh. Returns the first condition that fails after the
    // record it concerns ("face 3: ...", "half-edge 12: ...", "vertex 0: ..."), empty when all hold.
    std::string check() const;

    // ---- traversal queries (finished meshes) -----------------------------------------------------
    std::vector<int> faceEdges(const MeshFace& face) const;
    // The v0 of each half-edge of the loop: the first entry is the start of the face's first half-edge.
    std::vector<int> faceVertices(const MeshFace& face) const;
    // Per half-edge of the loop its v0 followed by its index.
    std::vector<int> faceVertexEdgePairs(const MeshFace& face) const;
    int faceSideCount(const MeshFace& face) const;
    vec3 faceCentroid(const MeshFace& face) const;
    // The incoming half-edges of the fan walked forwards from the vertex's e.
    std::vector<int> vertexEdges(const MeshVertex& vertex) const;
    // The v0 of each of those half-edges: the one ring in fan order.
    std::vector<int> vertexNeighbours(const MeshVertex& vertex) const;
    // The half-edge a -> b found in b's fan, or -1.
    int findEdge(int a, int b) const;
    // The face of that half-edge, or -1.
    int findEdgeFace(int a, int b) const;
    // Faces across the twins of the loop's sides; smoothAdjacentFaces only across non-sharp sides.
    std::set<int> adjacentFaces(const MeshFace& face) const;
    std::set<int> smoothAdjacentFaces(const MeshFace& face) const;

    // The summed lengths of the cross products of the fan from the first vertex: twice the area of a
    // convex polygon. Products and lengths in float, the sum in double; 0 below three vertices.
    double polygonDoubleArea(const std::vector<int>& indices) const;

    // ---- normals and sharp edges (MeshNormals.cpp) -----------------------------------------------
    // While geometryChanged is set: face centres, face normals and the corner normals of every
    // wedge (kept as stored, once, when keepNormals is set), and the element bounds.
    void updateNormals();
    // The corner normals around one vertex from the face normals (one per face record).
    void updateVertexNormals(const MeshVertex& vertex, const vec3* faceNormals);
    // The normal packed into every incoming half-edge of the vertex (builders with own normals).
    void setVertexNormal(const MeshVertex& vertex, const vec3& normal);
    // One entry per face record: entry k is the normal of the k-th active face.
    std::deque<dvec3> computeFaceNormals() const;
    dvec3 faceNormal(const MeshFace& face) const;
    // Marks sharp every pair whose faces meet at more than the angle (degrees), and every border;
    // 0 makes every vertex and half-edge sharp.
    void markSharpEdgesByAngle(float angle);
    // No half-edge stays sharp, and only border vertices stay sharp.
    void clearSharpEdges();
    // The half-edge that names the wedge of half-edge k at its end vertex.
    int sharpStartEdge(int k) const;
    // Every value sharpStartEdge can answer for the half-edges ending at the vertex.
    std::vector<int> vertexNormalEdges(const MeshVertex& vertex) const;

    // ---- triangulation (MeshTriangulate.cpp) -----------------------------------------------------
    // Fans every face into triangles; with patchIsFaceIndex each face's patch becomes its index
    // first, so every triangle remembers the face it came from.
    void updateAllFaces(bool patchIsFaceIndex);
    void triangulateFace(MeshFace& face, int index, bool patchIsFaceIndex);

    // ---- shape (MeshSmooth.cpp, MeshShape.cpp) ---------------------------------------------------
    // The target of smoothing: corners stay, sharp vertices follow their sharp neighbours (at most
    // two), others go to the mean of their one ring.
    vec3 smoothedPosition(const MeshVertex& vertex) const;
    // Every vertex moves the fraction factor toward its smoothedPosition; nothing is marked dirty.
    void smooth(float factor);
    // Every vertex onto the sphere of the element's normalisation (radius normScale / 2).
    void spherify();
    // A new mesh, owned by the caller: a copy of this one subdivided (updateGeometry with the flag)
    // and spherified `levels` times, its sharp edges cleared unless keepSharp. With deleteSource this
    // mesh is deleted first, so the caller must not touch it again.
    Mesh* subdivideToSphere(int levels, bool keepSharp, bool subdivisionFlag, bool deleteSource);
    // Replaces the contents by the triangulation of the planar polygon (PlanarTriangulation.h, the
    // options as its three switches) after points closer than 1e-4 to an earlier one are dropped,
    // then `changed`(0). False, with the mesh left exactly as it was, when the triangulation fails
    // (fewer than three distinct points among them).
    bool setTriangulatedPolygon(std::deque<dvec3> points, int quality, int boundaryFlag, int pointsOnly);
    // Six times the enclosed volume, positive for outward loops.
    double signedVolumeTimes6() const;

    // ---- subdivision (MeshSubdivide.cpp) ---------------------------------------------------------
    // One step; refused with a message, the mesh unchanged, when the result would not fit the
    // records' index fields. subdivideWithMaterials carries the corner materials along.
    void subdivideGeometry(int smooth);
    void subdivideWithMaterials(int smooth);
    // Splits half-edge index and its twin at the vertex (a new midpoint when -1); returns it.
    int splitEdge(int index, int vertex);
    // As splitEdge; the corners ending at the new vertex take the material (a sharp edge's twin
    // side the midpoint of its own corners).
    int splitEdgeWithMaterials(int index, int vertex, const MaterialWords& material);
    MaterialWords faceAverageMaterial(const MeshFace& face) const;

    // ---- developer edits (MeshTopologyEdits.cpp) -------------------------------------------------
    // Ten times: removes the triangle of the shortest border half-edge, checks and compacts.
    void collapseShortestEdges();
    // The walk that cuts the mesh open along its sharp edges, one edge per step.
    void beginSharpEdgeWalk();
    void stepSharpEdgeWalk();
    int cutAlongSharpEdge(int vertex, int in, int out);
    int cutEdge(int index);
    void relinkVertexRing(int vertex, int halfEdge);
    // Removes the face of a border half-edge as a triangle; answers -1.
    int removeBorderTriangle(int index);

    // ---- stroke working copies (MeshStroke.cpp) --------------------------------------------------
    // The running stroke's working positions (one per vertex) and materials (one per half-edge),
    // or null when no stroke of this mesh owns them (ended, interrupted, or the mesh changed size).
    const vec3* workingPositions() const;
    const MaterialWords* workingMaterials() const;

    // ---- combining (MeshAppend.cpp) --------------------------------------------------------------
    // Appends copies of other's records (other may be this mesh) after this mesh's, their indices
    // renumbered to follow, positions and half-edge normals mapped through M unless it is exactly the
    // identity; components, patches and counters add up. Normals map by the cofactor matrix and are
    // renormalised; a mirroring M also reverses the copied faces, so a closed mesh stays closed and
    // outward. The topology is not finished: the caller runs `changed` once everything is appended.
    // Nothing for a null mesh, or when the records would no longer fit the 27-bit index fields.
    void append(const Mesh* other, const mat34& M);
    // Adds other's half-edges and faces on vertices the caller has already added: other's vertex i
    // becomes vertexBase + vertexMap[i] (a vertex missing from the map counts as 0 and is entered).
    // Each border half-edge of other is welded, as twin and sharp on both sides, to this mesh's
    // half-edge between the same two vertices, which the caller guarantees; then `changed`(0). M is
    // not applied. With an empty map this is append(other, M).
    void appendMerged(const Mesh* other, std::unordered_map<int, int>& vertexMap, int vertexBase, const mat34& M);

    // ---- extraction (MeshExtract.cpp) ------------------------------------------------------------
    // A new mesh, owned by the caller, of the active faces with that component or patch id, with this
    // mesh's data type; its borders come out sharp, its ids are numbered anew, and it is finished by
    // `changed`(1). The attribute variants also copy each corner's attribute (data type 1). An id no
    // face carries gives an empty mesh.
    Mesh* extractComponent(int component) const;
    Mesh* extractPatch(int patch) const;
    Mesh* extractComponentWithAttributes(int component) const;
    Mesh* extractPatchWithAttributes(int patch) const;

    // ---- scene-stream record (MeshFile.cpp) ------------------------------------------------------
    // Vertices and half-edges are stored; faces are rebuilt from the half-edge loops on reading.
    int32_t recordSize() const override;
    // The record under this mesh's tag.
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // The record in the current layout under the given tag; mesh-like kinds append their own
    // fields after it.
    void saveWithTag(std::ostream& out, uint32_t tag) const;
    // Reads a record's body (the factory has read tag and size) by the version of the file being
    // read, then rebuilds the faces. Counts that the record cannot hold, indices out of range and
    // previous-half-edge links that do not form loops of three or more mark the mesh invalid.
    void load(FileInput& in) override;
    // The triangle list that files before 20180605 store in place of the half-edges.
    void loadFaceList(FileInput& in);

    // ---- OBJ files (MeshObjWrite.cpp, MeshObjRead.cpp) -------------------------------------------
    // Appends this finished mesh as one OBJ object: "o Object" with the next object number, its
    // vertices mapped through T, its corner normals ("vn", only when a vertex inside the surface is
    // sharp) mapped through the inverse transpose of T's 3x3 part, normalised and negated with flip,
    // and its faces, wound as stored unless exactly one of flip and a mirroring T holds. Vertex and
    // normal numbers continue after vertexBase and normalBase, which grow by what was written.
    void writeObj(std::ostream& out, int& objects, int& vertexBase, int& normalBase, const mat34& T, bool flip) const;
    // The mesh alone, untransformed, replacing the file only once it is complete. False, with an
    // error in the log and an existing file left as it was, when it cannot be written.
    bool exportObj(const std::string& path) const;
    // Replaces the contents by every "v" and "f" line of the file, then finishes the mesh
    // (finishImport with bounding-sphere mode 2); with ignoreNormals the normal numbers of the faces
    // make no edge sharp. False, with the mesh left empty, when the file cannot be opened.
    bool readObj(const std::string& path, bool ignoreNormals);
    // The change notification for a mesh just read from a file: repair, then the edges whose faces
    // give different normal numbers at its ends become sharp (entries of faces the repair turned
    // round are turned with them), then vertices, components and patches follow.
    void finishImport(NormalPairMap& normals, int mode);
    // For every pair of twins that both have an entry: sharp unless the two faces give the same
    // numbers at both shared corners, else smooth. Edges without entries keep their flags.
    void markSharpEdgesFromNormalIndices(const NormalPairMap& normals);

    // ---- data ------------------------------------------------------------------------------------
    // Records are addressed by index and never move while a container grows.
    ChunkedArray<MeshVertex> verts;
    ChunkedArray<MeshEdge> edges;
    ChunkedArray<MaterialWords> edgeAttributes; // data type 1: one per half-edge, the corner at its v1
    ChunkedArray<uint32_t> edgeWords;           // data type 2: one per half-edge, not interpreted here
    ChunkedArray<MeshFace> faces;

    uint8_t geometryChanged = 1; // positions or topology changed since the normals were built
    uint8_t keepNormals = 0;     // the next normal update keeps the stored normals, once
    int vertexCount = 0;         // vertex records; what the draw calls pass is drawVertexCount
    int edgeCount = 0;
    int faceCount = 0;
    int triangleCount = 0; // sum over the faces of sides - 2
    int appendCount0 = 0;  // carried along and summed by append
    int appendCount1 = 0;
    int componentCount = 0;
    int patchCount = 0;
    uint8_t needsCompaction = 0; // inactive records wait for compact
    int sharpWalkStartVertex = -1;
    int sharpWalkVertex = -1;
    int sharpWalkEdge = -1;
    uint8_t sharpWalkRunning = 0;
    int skippedPolygons = 0;  // polygons the adders refused since the last repair
    int droppedHalfEdges = 0; // half-edges rebuildFaces dropped since the last repair

private:
    // Stores the box of the positions as `bounds`; mode 1 refits the normalisation to the centroid
    // and twice the largest distance from it, mode 2 to the box centre and its largest extent (a
    // scale of 0 becomes 1); other modes keep it. Positions are not moved.
    void computeBoundingSphere(int mode);
    int addFaceCorners(CornerSpan indices, const std::vector<bool>* sharpSides,
                       const std::vector<MaterialWords>* attributes);
    void addCleanFace(CornerSpan indices);
    // updateVertexStart; walked counts the half-edges its walk met (the whole fan when closed).
    int startFan(int vertex, size_t& walked);
    void appendEdgeData(const MaterialWords& attribute);
    // The per-half-edge list of the data type after otherEdges half-edges of other were appended.
    void appendEdgeDataOf(const Mesh& other, size_t otherEdges);
    // Maps the records from the given indices on through M (append's transform step).
    void transformAppended(int firstVertex, int firstEdge, int firstFace, const mat34& M);
    void weldBorder(int borderEdge);
    Mesh* extractFaces(bool byPatch, int groupId, bool withAttributes) const;
    void relinkFromPrevious();
    void finishRebuild();
    // rebuildFaces for records that are all active, without faces, and whose e0 links form a
    // permutation of the half-edges over existing vertices (as reading a stored mesh checks): the
    // same mesh, on the worker threads. False, with only v0 and e1 written, when a loop has fewer
    // than three sides.
    bool rebuildFacesOfLoops();

    void writeWedgeNormal(int first, int last, uint32_t normal);

    // The face point of a face (-1 for a triangle) and, for data type 1, its material.
    struct FacePoint {
        int vertex;
        MaterialWords material;
    };
    void subdivide(int smooth, bool withMaterials);
    void addEdgePoint(int i, const FacePoint* facePoints, bool withMaterials);
    int splitPair(int i, int vertex, const MaterialWords* material);
    int gatherRing(int face, int oldVertices, int* ring) const;
    void splitTriangle(int face, int oldVertices, int* ring, bool withMaterials);
    void splitIntoQuads(int face, int oldVertices, const FacePoint& centre, int* ring, bool withMaterials);
    void smoothOldVertex(int index);

    int firstSharpAround(int incoming) const;
    void moveTowardOffset(int vertex);

    // Stroke steps (MeshStroke.cpp).
    bool ownsWorkspace() const;
    bool startStroke(bool paint);
    void abandonStroke();
    MaterialWords strokeStartMaterial(size_t halfEdge) const;
    void paintStep(int code, bool starting);
    void blendWorkingMaterials(int code, MaterialWords* working);
    void smoothWorkingMaterials(MaterialWords* working);
    void commitPaint();
    void commitSculpt();
};

} // namespace tav
