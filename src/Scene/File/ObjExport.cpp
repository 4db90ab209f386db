/*
 * Writes the tools under the given roots to one OBJ file, moved and scaled so that the scene's
 * centre and radius become the origin and 1. ExportObjects gathers a mesh and a placement for each
 * tool that yields one, baking bones, snakes and tools with a special shader. writeObjects then
 * prints the totals and the meshes, and the result of the commit decides success. ExportObjects
 * has to live until the writing ends, since its objects hold plain mesh pointers.
 */
#include "Scene/File/ObjExport.h"

#include "Communicate.h"
#include "Scene/Elements/ElementMeshCache.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/Records/ReplacingFileStream.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <QFileInfo>
#include <QString>

#include <cmath>
#include <memory>

namespace tav {

namespace {

// One object of the file.
struct ObjObject {
    Mesh* mesh;
    mat34 transform;
    bool flip;
};

bool bakesItself(const Tool& tool) { return tool.isBone() || tool.isSnake() || tool.hasSpecialShader(); }

std::string exportPath(const std::string& path)
{
    // Only the last suffix is replaced: dir/part.v2.abc becomes dir/part.v2.obj.
    const QFileInfo info(QString::fromStdString(path));
    return (info.path() + "/" + info.completeBaseName() + ".obj").toStdString();
}

// p -> (p - centre) / radius; a sphere without radius only moves.
mat34 sceneNormalization(const Scene& scene)
{
    // With centre (2, 0, 0) and radius 4, k is 0.25 and the offset in x is -0.5, so x = 6 lands on
    // 1.
    const double k = scene.radius > 0.0 && std::isfinite(scene.radius) ? 1.0 / scene.radius : 1.0;
    return diagonalTransform(k, -scene.centre * k);
}

// What the export writes, and what it made to write it: the meshes of the bakes it owns, the tools
// the bakes left for removal.
class ExportObjects {
public:
    ExportObjects(Scene& scene, const std::vector<Tool*>& roots)
    {
        std::vector<Tool*> tools;
        std::vector<mat34> frames;
        std::vector<int32_t> parentIndices;
        std::vector<int32_t> extras;
        // The lists are shared by all roots, and frames[j] belongs to tools[j].
        for (Tool* root : roots) {
            mat34 W;
            root->update(tools, frames, parentIndices, extras, true, W, 0, -1);
        }
        const mat34 X = sceneNormalization(scene);
        for (size_t j = 0; j < tools.size(); ++j) {
            Tool& tool = *tools[j];
            if (tool.isGroup())
                continue;
            if (Mesh* mesh = meshOf(tool)) {
                // Composed from the inside out: the mesh's normalization, the tool's local matrix,
                // its frame from update, then the scene normalization.
                const mat34 placement = composeTransforms(
                    composeTransforms(composeTransforms(mesh->normalizationMatrix(1.0f), tool.localMatrix()),
                                      frames[j]),
                    X);
                objects.push_back({mesh, placement, tool.material.hasFlag(Material::FlagFlipped)});
            }
        }
    }
    ExportObjects(const ExportObjects&) = delete;
    ExportObjects& operator=(const ExportObjects&) = delete;
    // The bakes' tools leave the scene once the file is written.
    ~ExportObjects()
    {
        // This body runs before the members are destroyed, so the baked tools go while the meshes
        // in bakedMeshes still exist.
        for (Tool* baked : bakedTools)
            removeBakedTool(baked);
    }

    std::vector<ObjObject> objects;

private:
    Mesh* meshOf(Tool& tool)
    {
        if (bakesItself(tool)) {
            Mesh* mesh = nullptr;
            Tool* baked = tool.bakeChildren(false, false, mesh);
            if (baked)
                bakedTools.push_back(baked);
            // A mesh the baked tool does not hold is ours to free.
            if (mesh && (!baked || baked->element() != mesh))
                bakedMeshes.emplace_back(mesh);
            return mesh;
        }
        if (!tool.element())
            return nullptr;
        std::vector<Element*> carried;
        tool.element()->collectElements(carried);
        for (Element* element : carried)
            cache.meshOf(element);
        return cache.meshOf(tool.element());
    }

    ElementMeshCache cache;
    std::vector<std::unique_ptr<Mesh>> bakedMeshes;
    std::vector<Tool*> bakedTools;
};

void writeObjects(std::ostream& out, const std::vector<ObjObject>& objects)
{
    // The totals need a pass of their own because the header is written before the objects.
    size_t vertices = 0;
    size_t faces = 0;
    for (const ObjObject& object : objects) {
        vertices += object.mesh->verts.size();
        faces += object.mesh->faces.size();
    }
    out << "# Vandrelis OBJ export\n\n# Global: " << objects.size() << " objects, " << vertices << " vertices, "
        << faces << " faces\n";
    // OBJ numbers vertices and normals through the whole file, so these counters are kept across
    // the objects.
    int counter = 0;
    int vertexBase = 0;
    int normalBase = 0;
    for (const ObjObject& object : objects)
        object.mesh->writeObj(out, counter, vertexBase, normalBase, object.transform, object.flip);
}

} // namespace

bool exportObj(Scene& scene, const std::vector<Tool*>& roots, const std::string& path, int)
{
    const std::string target = exportPath(path);
    bool saved = false;
    {
        // Leaving this block destroys the file stream first and then content, so the baked tools
        // are removed before an error is logged.
        ExportObjects content(scene, roots);
        ReplacingFileStream file(target);
        writeObjects(file.stream(), content.objects);
        saved = file.commit();
    }
    if (!saved)
        Communicate::instance().log(QString::fromStdString("Cannot save " + target), Communicate::Error);
    return saved;
}

} // namespace tav
