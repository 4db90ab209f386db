// Reading OBJ files.
//
// Contents
//   1. Numbers: whole-token integers and coordinates
//   2. Lines: kinds and the walk over a range of text
//   3. Parsing one part of a block (runs in parallel)
//   4. Building meshes from the parsed parts, in file order
//   5. The file: blocks, parts and messages
//
// A block is split into parts at line breaks, parsed in parallel and handed, in order, to the one
// builder, which checks every vertex number against the vertices read before its face. A part that
// meets a relative number before it knows how many vertex and normal lines precede it is parsed
// once more when the parts before it have been counted.

#include "Scene/Elements/Mesh/Obj/ObjReader.h"

#include "Communicate.h"
#include "Scene/Base/ParallelRanges.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Obj/NormalPairMap.h"
#include "Scene/File/Records/LoadProgress.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace tav {

namespace {

// Text parsed at once; a block ends at the first line break after this many bytes.
constexpr int64_t BLOCK_BYTES = int64_t(64) << 20;
// Smallest part worth a thread of its own.
constexpr size_t MIN_PART_BYTES = size_t(1) << 20;
// Vertex numbers are kept in 32 bits.
constexpr int64_t MAX_FILE_VERTICES = std::numeric_limits<int32_t>::max();
// Faces with more corners look for repeated ones through a hash set instead of a scan.
constexpr size_t SCANNED_CORNERS = 32;

bool isBreak(char c) { return c == '\n' || c == '\r'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- 1. Numbers -------------------------------------------------------------------------------

// The whole token as a decimal integer with an optional sign; 0 when it is not one or does not fit
// 32 bits.
int64_t readInteger(const char* p, const char* end)
{
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (p == end)
        return 0;
    int64_t value = 0;
    for (; p < end; ++p) {
        if (!isDigit(*p))
            return 0;
        value = value * 10 + (*p - '0');
        if (value > MAX_FILE_VERTICES + 1)
            return 0;
    }
    value = negative ? -value : value;
    return value < std::numeric_limits<int32_t>::min() || value > MAX_FILE_VERTICES ? 0 : value;
}

// Powers of ten that doubles hold exactly.
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MAX_EXACT_POWER = 22;
constexpr uint64_t MAX_EXACT_MANTISSA = uint64_t(1) << 53;

// Digits, fraction and exponent of a decimal number, when they make the whole token. A mantissa of
// up to 19 significant digits is kept exactly; `exact` is cleared when more were dropped.
struct Decimal {
    uint64_t mantissa = 0;
    int exponent = 0;
    bool exact = true;
};

bool readDecimal(const char* p, const char* end, Decimal& d)
{
    int significant = 0;
    bool digits = false;
    auto digit = [&](char c, bool fraction) {
        digits = true;
        if (d.mantissa == 0 && c == '0') {
            d.exponent -= fraction ? 1 : 0;
            return;
        }
        if (significant < 19) {
            d.mantissa = d.mantissa * 10 + uint64_t(c - '0');
            ++significant;
            d.exponent -= fraction ? 1 : 0;
        } else {
            d.exact = false;
            d.exponent += fraction ? 0 : 1;
        }
    };
    for (; p < end && isDigit(*p); ++p)
        digit(*p, false);
    if (p < end && *p == '.')
        for (++p; p < end && isDigit(*p); ++p)
            digit(*p, true);
    if (!digits)
        return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        if (p == end)
            return false;
        int exponent = 0;
        for (; p < end && isDigit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 100000);
        d.exponent += negative ? -exponent : exponent;
    }
    return p == end;
}

// The whole token as a number, read in double precision and then narrowed, as the program's text
// conversions do; 0 when it is not a number or lies outside the float range.
float readCoordinate(const char* p, const char* end)
{
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (p < end && (*p == '+' || *p == '-'))
        return 0.0f;
    double value = 0.0;
    Decimal d;
    if (readDecimal(p, end, d) && d.exact && d.mantissa <= MAX_EXACT_MANTISSA
        && std::abs(d.exponent) <= MAX_EXACT_POWER) {
        // Both operands are exact, so the one rounding gives the nearest double.
        value = d.exponent < 0 ? double(d.mantissa) / EXACT_POWERS[-d.exponent]
                               : double(d.mantissa) * EXACT_POWERS[d.exponent];
    } else {
        const std::from_chars_result result = std::from_chars(p, end, value);
        if (result.ec != std::errc() || result.ptr != end)
            return 0.0f;
    }
    if (!std::isfinite(value) || std::abs(value) > double(FLT_MAX))
        return 0.0f;
    return float(negative ? -value : value);
}

// ---- 2. Lines ---------------------------------------------------------------------------------

enum class LineKind { Other, Vertex, Normal, Face };

// The kind of the line; `data` moves past its keyword.
LineKind lineKind(const char*& data, const char* end)
{
    while (data < end && isBlank(*data))
        ++data;
    auto keyword = [&](const char* word, size_t length) {
        if (size_t(end - data) <= length || std::memcmp(data, word, length) != 0 || !isBlank(data[length]))
            return false;
        data += length;
        return true;
    };
    if (keyword("v", 1))
        return LineKind::Vertex;
    if (keyword("f", 1))
        return LineKind::Face;
    if (keyword("vn", 2))
        return LineKind::Normal;
    return LineKind::Other;
}

// Calls visit(kind, data, lineEnd) for every line of the range; a carriage return ends a line too.
template <class Visit>
void forEachLine(const char* p, const char* end, Visit visit)
{
    while (p < end) {
        if (isBreak(*p)) {
            ++p;
            continue;
        }
        const char* lineEnd = p;
        while (lineEnd < end && !isBreak(*lineEnd))
            ++lineEnd;
        const LineKind kind = lineKind(p, lineEnd);
        visit(kind, p, lineEnd);
        p = lineEnd;
    }
}

// Where the next token of the line starts and ends; begin == end at the end of the line.
struct Token {
    const char* begin;
    const char* end;
};

Token nextToken(const char*& p, const char* end)
{
    while (p < end && isBlank(*p))
        ++p;
    const char* begin = p;
    while (p < end && !isBlank(*p))
        ++p;
    return {begin, p};
}

// The first position after a line break at or after p (or the end).
const char* afterLineBreak(const char* p, const char* end)
{
    while (p < end && !isBreak(*p))
        ++p;
    return p < end ? p + 1 : end;
}

// ---- 3. Parsing one part ----------------------------------------------------------------------

struct LineCounts {
    int64_t vertices = 0;
    int64_t normals = 0;

    LineCounts& operator+=(const LineCounts& more)
    {
        vertices += more.vertices;
        normals += more.normals;
        return *this;
    }
};

// Consecutive vertex lines, or consecutive face lines (count: the faces kept, possibly none).
struct Run {
    bool faces;
    uint32_t count;
};

// What one part of a block holds, ready for the builder. Corners are file-wide vertex numbers
// (from 1), distinct within each face; `normals` has one number per corner (NormalPairMap::MISSING
// where a corner names none) unless normals are ignored. With `needsBase` the part met a relative
// number it could not resolve, and what it holds is to be parsed again.
struct ParsedPart {
    std::vector<vec3> positions;
    std::vector<int32_t> corners;
    std::vector<int32_t> normals;
    std::vector<uint32_t> faceSizes;
    std::vector<Run> runs;
    Box box;
    int64_t skippedFaces = 0;
    LineCounts lines;
    bool needsBase = false;

    // Keeps the capacity for the next block, and reserves what text of this length can hold at
    // most (only what is filled is ever touched).
    void clear(size_t textBytes)
    {
        positions.clear();
        corners.clear();
        normals.clear();
        faceSizes.clear();
        runs.clear();
        box = Box();
        skippedFaces = 0;
        lines = LineCounts();
        needsBase = false;
        positions.reserve(textBytes / 8);
        corners.reserve(textBytes / 2);
        faceSizes.reserve(textBytes / 8);
    }
};

class PartParser {
public:
    // `before`: the vertex and normal lines before the part, null when not known yet.
    PartParser(ParsedPart& out, const LineCounts* before, bool ignoreNormals)
        : out(out), before(before), ignoreNormals(ignoreNormals)
    {
    }

    void parse(const char* begin, const char* end)
    {
        forEachLine(begin, end, [&](LineKind kind, const char* data, const char* lineEnd) {
            if (kind == LineKind::Vertex)
                vertexLine(data, lineEnd);
            else if (kind == LineKind::Face)
                faceLine(data, lineEnd);
            else if (kind == LineKind::Normal)
                ++out.lines.normals;
        });
    }

private:
    void countInRun(bool face, bool kept)
    {
        if (out.runs.empty() || out.runs.back().faces != face)
            out.runs.push_back({face, 0});
        out.runs.back().count += kept ? 1 : 0;
    }

    void vertexLine(const char* p, const char* end)
    {
        float coordinates[3] = {0.0f, 0.0f, 0.0f};
        for (float& c : coordinates) {
            const Token token = nextToken(p, end);
            if (token.begin != token.end)
                c = readCoordinate(token.begin, token.end);
        }
        const vec3 position(coordinates[0], coordinates[1], coordinates[2]);
        out.positions.push_back(position);
        out.box.extend(dvec3(position));
        ++out.lines.vertices;
        countInRun(false, true);
    }

    void faceLine(const char* p, const char* end)
    {
        const size_t first = out.corners.size();
        bool inRange = true;
        for (Token token = nextToken(p, end); token.begin != token.end; token = nextToken(p, end)) {
            const char* slash = std::find(token.begin, token.end, '/');
            int64_t vertex = readInteger(token.begin, slash);
            if (vertex == 0)
                continue;
            if (vertex < 0)
                vertex = resolve(vertex, out.lines.vertices, &LineCounts::vertices);
            if (vertex < 1 || vertex > MAX_FILE_VERTICES) {
                inRange = false;
                continue;
            }
            if (isListed(first, int32_t(vertex)))
                continue;
            out.corners.push_back(int32_t(vertex));
            if (!ignoreNormals)
                out.normals.push_back(normalNumber(slash, token.end));
        }
        const size_t count = out.corners.size() - first;
        const bool kept = inRange && count >= 3;
        if (kept) {
            out.faceSizes.push_back(uint32_t(count));
        } else {
            out.corners.resize(first);
            out.normals.resize(ignoreNormals ? 0 : first);
            ++out.skippedFaces;
        }
        // Clearing empties every bucket: only a face that filled the set pays for it.
        if (!listed.empty())
            listed.clear();
        countInRun(true, kept);
    }

    // The third sub-part of a part with exactly three, from the first slash on.
    int32_t normalNumber(const char* slash, const char* end)
    {
        if (slash == end)
            return NormalPairMap::MISSING;
        const char* second = std::find(slash + 1, end, '/');
        if (second == end || std::find(second + 1, end, '/') != end)
            return NormalPairMap::MISSING;
        int64_t number = readInteger(second + 1, end);
        if (number < 0)
            number = resolve(number, out.lines.normals, &LineCounts::normals);
        return int32_t(std::clamp<int64_t>(number, NormalPairMap::MISSING + 1, MAX_FILE_VERTICES));
    }

    // A relative number counts back from the line: the lines of its kind before it, in the file.
    int64_t resolve(int64_t relative, int64_t inPart, int64_t LineCounts::*kind)
    {
        if (!before) {
            out.needsBase = true;
            return 0;
        }
        return before->*kind + inPart + relative + 1;
    }

    bool isListed(size_t first, int32_t vertex)
    {
        const int32_t* begin = out.corners.data() + first;
        const int32_t* end = out.corners.data() + out.corners.size();
        if (size_t(end - begin) <= SCANNED_CORNERS)
            return std::find(begin, end, vertex) != end;
        if (listed.empty())
            listed.insert(begin, end);
        return !listed.insert(vertex).second;
    }

    ParsedPart& out;
    const LineCounts* before;
    bool ignoreNormals;
    std::unordered_set<int32_t> listed;
};

// ---- 4. Building meshes -----------------------------------------------------------------------

class MeshBuilder {
public:
    MeshBuilder(bool ignoreNormals, Mesh* target, std::vector<std::unique_ptr<Mesh>>& meshes)
        : ignoreNormals(ignoreNormals), target(target), meshes(meshes), current(target)
    {
    }

    // False once an object needs more vertices than a mesh can index: that mesh is abandoned and
    // nothing more is taken.
    bool take(const ParsedPart& part)
    {
        size_t vertex = 0;
        size_t face = 0;
        size_t corner = 0;
        for (const Run& run : part.runs) {
            if (!run.faces) {
                if (!addVertices(part, vertex, run.count)) {
                    abandon();
                    return false;
                }
            } else {
                faceSinceVertex = true;
                addFaces(part, face, corner, run.count);
            }
        }
        return true;
    }

    // Finishes the last mesh.
    void finish()
    {
        if (current && !current->invalid)
            current->finishImport(normals, 2);
    }

    // The mesh being filled stays unfinished and invalid: the rest of the file was not read.
    void abandon()
    {
        if (current)
            current->invalid = true;
    }

    int64_t skippedFaces = 0;

private:
    bool addVertices(const ParsedPart& part, size_t& next, uint32_t count)
    {
        if (!current || (!target && faceSinceVertex))
            startMesh();
        faceSinceVertex = false;
        if (!fitsRecordIndex(current->verts.size() + count))
            return false;
        for (uint32_t i = 0; i < count; ++i)
            current->addVertex(part.positions[next++]);
        verticesRead += count;
        return true;
    }

    void startMesh()
    {
        if (current)
            current->finishImport(normals, 2);
        offset = verticesRead;
        normals.clear();
        meshes.push_back(std::make_unique<Mesh>(0));
        current = meshes.back().get();
    }

    void addFaces(const ParsedPart& part, size_t& nextFace, size_t& nextCorner, uint32_t count)
    {
        for (uint32_t k = 0; k < count; ++k) {
            const size_t size = part.faceSizes[nextFace++];
            const size_t first = nextCorner;
            nextCorner += size;
            // A face before any vertex has no mesh.
            if (!current || !localCorners(part, first, size)) {
                ++skippedFaces;
                continue;
            }
            const int firstEdge = int(current->edges.size());
            if (current->addFace(corners) >= 0 && !ignoreNormals)
                addNormalPairs(part, first, size, firstEdge);
        }
    }

    // Only vertices read before the face (and in its own object) can be named.
    bool localCorners(const ParsedPart& part, size_t first, size_t size)
    {
        corners.clear();
        for (size_t j = first; j < first + size; ++j) {
            const int64_t local = int64_t(part.corners[j]) - 1 - offset;
            if (local < 0 || part.corners[j] > verticesRead)
                return false;
            corners.push_back(int(local));
        }
        return true;
    }

    // Half-edge j of the new face ends at corner j and starts at the corner before it.
    void addNormalPairs(const ParsedPart& part, size_t first, size_t size, int firstEdge)
    {
        const int32_t* numbers = part.normals.data() + first;
        if (std::find(numbers, numbers + size, NormalPairMap::MISSING) != numbers + size)
            return;
        for (size_t j = 0; j < size; ++j)
            normals.set(firstEdge + int(j), numbers[(j + size - 1) % size], numbers[j]);
    }

    bool ignoreNormals;
    Mesh* target;
    std::vector<std::unique_ptr<Mesh>>& meshes;
    Mesh* current;
    int64_t verticesRead = 0;
    // File-wide vertices before the current mesh's first.
    int64_t offset = 0;
    bool faceSinceVertex = false;
    NormalPairMap normals;
    std::vector<int> corners;
};

// ---- 5. The file ------------------------------------------------------------------------------

// The file's bytes: mapped when the system allows it, else read whole.
class FileBytes {
public:
    explicit FileBytes(const QString& path) : file(path)
    {
        if (!file.open(QIODevice::ReadOnly))
            return;
        opened = true;
        const qint64 size = file.size();
        if (size > 0 && (mapped = file.map(0, size)) != nullptr) {
            bytes = reinterpret_cast<const char*>(mapped);
            length = size;
            return;
        }
        copy = file.readAll();
        bytes = copy.constData();
        length = copy.size();
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes()
    {
        if (mapped)
            file.unmap(mapped);
    }

    bool opened = false;
    const char* bytes = nullptr;
    int64_t length = 0;

private:
    QFile file;
    uchar* mapped = nullptr;
    QByteArray copy;
};

// Splits the block into parts at line breaks and parses them in parallel into `parts`, numbers
// resolved from `before` on. Answers the counts after the block.
LineCounts parseBlock(const char* begin, const char* end, LineCounts before, bool ignoreNormals,
                      std::vector<ParsedPart>& parts)
{
    const size_t count = parallelPartCount(size_t(end - begin), MIN_PART_BYTES);
    std::vector<const char*> bounds(count + 1, end);
    bounds[0] = begin;
    for (size_t i = 1; i < count; ++i)
        bounds[i] = afterLineBreak(std::max(bounds[i - 1], begin + partBegin(size_t(end - begin), count, i)), end);
    parts.resize(count);
    auto parse = [&](size_t i, const LineCounts* start) {
        parts[i].clear(size_t(bounds[i + 1] - bounds[i]));
        PartParser(parts[i], start, ignoreNormals).parse(bounds[i], bounds[i + 1]);
    };
    runParts(count, [&](size_t i) { parse(i, i == 0 ? &before : nullptr); });
    std::vector<LineCounts> starts(count);
    std::vector<size_t> again;
    for (size_t i = 0; i < count; ++i) {
        starts[i] = before;
        before += parts[i].lines;
        if (parts[i].needsBase)
            again.push_back(i);
    }
    if (before.vertices <= MAX_FILE_VERTICES)
        runParts(again.size(), [&](size_t k) { parse(again[k], &starts[again[k]]); });
    return before;
}

QString fileName(const std::string& path) { return QFileInfo(QString::fromStdString(path)).fileName(); }

} // namespace

ObjReader::ObjReader(bool ignoreNormals, Mesh* target) : ignoreNormals(ignoreNormals), target(target) {}

bool ObjReader::read(const std::string& path)
{
    FileBytes file(QString::fromStdString(path));
    if (!file.opened)
        return false;
    fileLoadPercent.store(0);
    MeshBuilder builder(ignoreNormals, target, meshes);
    std::vector<ParsedPart> parts;
    LineCounts counts;
    bool complete = true;
    int64_t skippedFaces = 0;
    for (int64_t begin = 0; begin < file.length && complete;) {
        const char* blockBegin = file.bytes + begin;
        const char* fileEnd = file.bytes + file.length;
        const char* blockEnd = afterLineBreak(blockBegin + std::min(BLOCK_BYTES, file.length - begin), fileEnd);
        counts = parseBlock(blockBegin, blockEnd, counts, ignoreNormals, parts);
        if (counts.vertices > MAX_FILE_VERTICES) {
            builder.abandon();
            complete = false;
            break;
        }
        const int64_t blockBytes = blockEnd - blockBegin;
        for (size_t k = 0; k < parts.size(); ++k) {
            const ParsedPart& part = parts[k];
            if (!part.box.isEmpty())
                box.extend(part.box);
            skippedFaces += part.skippedFaces;
            if (complete && !builder.take(part))
                complete = false;
            // Building the meshes takes the time: each part counts as an equal share of its block.
            const int64_t done = begin + blockBytes * int64_t(k + 1) / int64_t(parts.size());
            fileLoadPercent.store(int(done * 100 / file.length));
        }
        begin = blockEnd - file.bytes;
    }
    builder.finish();
    fileLoadPercent.store(-1);
    Communicate& bus = Communicate::instance();
    if (!complete) {
        bus.log("Cannot read all of " + fileName(path) + ": it holds more vertices than a mesh can index.",
                Communicate::Error);
    } else if (skippedFaces + builder.skippedFaces > 0) {
        bus.log(QString("Skipped %1 faces of %2 that name a vertex out of range or have fewer than 3 distinct "
                        "corners.")
                    .arg(skippedFaces + builder.skippedFaces)
                    .arg(fileName(path)),
                Communicate::Warning);
    }
    return true;
}

std::vector<std::unique_ptr<Mesh>> readObjMeshes(const std::string& path, Box& box, bool ignoreNormals)
{
    ObjReader reader(ignoreNormals, nullptr);
    reader.read(path);
    if (!reader.box.isEmpty())
        box.extend(reader.box);
    return std::move(reader.meshes);
}

} // namespace tav
