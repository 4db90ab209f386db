// Writing a mesh as an OBJ object, and the export of one mesh to a file.
//
// Numbers are written as a text stream writes them by default: floats with six significant digits
// in the shorter of fixed and exponent form, integers in decimal. Vertex and face lines are
// formatted on every core, a round of records at a time, and written in order.

#include "Scene/Elements/Mesh/Mesh.h"

#include "Communicate.h"
#include "Scene/Base/ParallelRanges.h"
#include "Scene/Elements/Mesh/MeshWalks.h"
#include "Scene/Elements/Mesh/PackedNormal.h"
#include "Scene/File/Records/ReplacingFileStream.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <ostream>

namespace tav {

using mesh_walks::forEachLoopEdge;

namespace {

// Records one part formats per round; bounds the text held at once.
constexpr size_t RECORDS_PER_PART = size_t(1) << 16;
constexpr size_t MIN_RECORDS_PER_PART = 4096;
// Room for one formatted number.
constexpr size_t NUMBER_BYTES = 32;

// Text formatted by one part, kept from round to round.
class ObjText {
public:
    void clear() { used = 0; }

    void put(char c)
    {
        room(1);
        bytes[used++] = c;
    }

    void put(const char* text)
    {
        const size_t length = std::char_traits<char>::length(text);
        room(length);
        std::copy(text, text + length, bytes.data() + used);
        used += length;
    }

    void put(float value)
    {
        room(NUMBER_BYTES);
        char* at = bytes.data() + used;
        used = size_t(std::to_chars(at, at + NUMBER_BYTES, value, std::chars_format::general, 6).ptr - bytes.data());
    }

    void put(int64_t value)
    {
        room(NUMBER_BYTES);
        char* at = bytes.data() + used;
        used = size_t(std::to_chars(at, at + NUMBER_BYTES, value).ptr - bytes.data());
    }

    // Adding 0 turns a negative zero into a plain one.
    void putTriple(const char* keyword, const dvec3& v)
    {
        put(keyword);
        put(float(v.x) + 0.0f);
        put(' ');
        put(float(v.y) + 0.0f);
        put(' ');
        put(float(v.z) + 0.0f);
        put('\n');
    }

    void writeTo(std::ostream& out) const { out.write(bytes.data(), std::streamsize(used)); }
    size_t size() const { return used; }

    // The half-edges of the face being written.
    std::vector<int> loop;

private:
    void room(size_t length)
    {
        if (used + length > bytes.size())
            bytes.resize(std::max(2 * bytes.size(), used + length + 4096));
    }

    std::vector<char> bytes;
    size_t used = 0;
};

// format(text, i) for every record i of [0, count), in parallel rounds, written in order.
template <class Format>
void writeRecords(std::ostream& out, size_t count, Format format)
{
    const size_t parts = parallelPartCount(count, MIN_RECORDS_PER_PART);
    std::vector<ObjText> texts(parts);
    for (size_t first = 0; first < count && out; first += parts * RECORDS_PER_PART) {
        const size_t round = std::min(count - first, parts * RECORDS_PER_PART);
        runParts(parts, [&](size_t part) {
            ObjText& text = texts[part];
            text.clear();
            const size_t end = first + partBegin(round, parts, part + 1);
            for (size_t i = first + partBegin(round, parts, part); i < end; ++i)
                format(text, i);
        });
        for (const ObjText& text : texts)
            text.writeTo(out);
    }
}

// Normals map through the inverse transpose, so that they stay perpendicular to the surface under
// scaling and shear; a singular map keeps the 3x3 part itself.
dmat3 normalMatrix(const mat34& T)
{
    const dmat3 linear = T.linear();
    return isInvertible(linear) ? dmat3Transpose(dmat3Inverse(linear)) : linear;
}

} // namespace

void Mesh::writeObj(std::ostream& out, int& objects, int& vertexBase, int& normalBase, const mat34& T, bool flip) const
{
    ++objects;
    out << "\no Object" << objects << "\n# " << verts.size() << " verts, " << faces.size() << " faces\n\n";
    writeRecords(out, verts.size(),
                 [&](ObjText& text, size_t i) { text.putTriple("v ", transformPoint(T, dvec3(verts[i].pos))); });

    const bool interiorSharp =
        std::any_of(verts.begin(), verts.end(), [](const MeshVertex& v) { return v.sharp() && !v.border(); });
    // Wedge half-edge -> normal number, in the order the "vn" lines are written.
    std::vector<int> normalNumbers;
    int normals = 0;
    if (interiorSharp) {
        normalNumbers.assign(edges.size(), -1);
        const dmat3 N = normalMatrix(T);
        const double sign = flip ? -1.0 : 1.0;
        ObjText text;
        for (const MeshVertex& vertex : verts) {
            std::vector<int> wedges = vertexNormalEdges(vertex);
            // A sharp vertex without a sharp edge is one wedge, named by its e (sharpStartEdge).
            if (wedges.empty())
                wedges.push_back(vertex.e);
            for (int k : wedges) {
                if (k < 0 || normalNumbers[size_t(k)] >= 0)
                    continue;
                normalNumbers[size_t(k)] = normals++;
                const dvec3 n = normalizedVec3d(transformVector(N, dvec3(unpackNormal(edges[size_t(k)].normal))));
                text.putTriple("vn ", n * sign);
            }
            if (text.size() > RECORDS_PER_PART * NUMBER_BYTES) {
                text.writeTo(out);
                text.clear();
            }
        }
        text.writeTo(out);
    }

    // A mirroring transform turns the faces round once, a flipped material once more.
    const bool stored = flip == (dmat3Determinant(T.linear()) < 0.0);
    writeRecords(out, faces.size(), [&](ObjText& text, size_t f) {
        if (!faces[f].active())
            return;
        text.loop.clear();
        forEachLoopEdge(*this, faces[f].e, [&](int k) { text.loop.push_back(k); });
        if (!stored)
            std::reverse(text.loop.begin(), text.loop.end());
        text.put('f');
        for (int k : text.loop) {
            text.put(' ');
            text.put(int64_t(edges[size_t(k)].v1) + vertexBase + 1);
            if (interiorSharp) {
                text.put("//");
                text.put(int64_t(normalNumbers[size_t(sharpStartEdge(k))]) + normalBase + 1);
            }
        }
        text.put('\n');
    });
    vertexBase += int(verts.size());
    normalBase += normals;
}

bool Mesh::exportObj(const std::string& path) const
{
    ReplacingFileStream file(path);
    file.stream() << "# Tarvisel OBJ export\n";
    int objects = 0;
    int vertexBase = 0;
    int normalBase = 0;
    writeObj(file.stream(), objects, vertexBase, normalBase, mat34(), false);
    if (file.commit())
        return true;
    Communicate::instance().log(QString::fromStdString("Cannot save " + path), Communicate::Error);
    return false;
}

} // namespace tav
