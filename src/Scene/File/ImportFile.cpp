/*
 * Builds tools from a model file, choosing the reader by extension. An OBJ file is read into
 * meshes, the unusable ones are dropped, and the number left decides the result: one mesh becomes
 * a single tool, several become children of a group scaled to the unit box. Each mesh is owned by
 * a unique_ptr until a Shared handle takes it over.
 */
#include "Scene/File/ImportFile.h"

#include "Communicate.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Obj/ObjReader.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "TextHelpers.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tav {

namespace {

Material importedMaterial()
{
    Material material;
    material.value = 1.0f;
    material.flags = Material::DEFAULT_FLAGS;
    return material;
}

// A tool carrying the element at the origin; an invalid element is refused and deleted.
Tool* toolOf(Element* element)
{
    if (element->invalid) {
        delete element;
        Communicate::instance().log("Cannot import non-manifold mesh.", Communicate::Error);
        return nullptr;
    }
    return new Tool(Shared<Element>(element), mat34(), mat34(), importedMaterial());
}

// Scaled by the inverse of the box's largest extent and centred, so the group fits the unit box at
// the origin; a box without extent is only centred.
mat34 unitBoxTransform(const Box& box)
{
    // A box from (0, 0, 0) to (4, 2, 2) gives u = 0.25 and the offset (-0.5, -0.25, -0.25), so x
    // runs from -0.5 to 0.5.
    const dvec3 size = box.size();
    const double largest = std::max({size.x, size.y, size.z});
    const double u = largest > 0.0 && std::isfinite(largest) ? 1.0 / largest : 1.0;
    return diagonalTransform(u, (box.min + box.max) * (-0.5 * u));
}

Tool* groupOf(std::vector<std::unique_ptr<Mesh>>& meshes, const Box& box)
{
    Tool* group = new Tool(Shared<Element>(), unitBoxTransform(box), mat34(), importedMaterial());
    for (std::unique_ptr<Mesh>& mesh : meshes) {
        // Read before release(), which leaves the pointer null.
        const mat34 pivot = mesh->denormalizationMatrix();
        group->addChild(new Tool(Shared<Element>(mesh.release()), mat34(), pivot, importedMaterial()));
    }
    return group;
}

Tool* importObj(const std::string& path)
{
    Box box;
    std::vector<std::unique_ptr<Mesh>> meshes = readObjMeshes(path, box, false);
    // Filtering comes before the count, so a file with one usable mesh among several gives a
    // single tool, not a group.
    meshes.erase(std::remove_if(meshes.begin(), meshes.end(),
                                [](const std::unique_ptr<Mesh>& mesh) { return mesh->invalid || mesh->isEmpty(); }),
                 meshes.end());
    if (meshes.empty()) {
        Communicate::instance().log("No mesh to import in " + QFileInfo(QString::fromStdString(path)).fileName(),
                                    Communicate::Error);
        return nullptr;
    }
    // A single mesh is not scaled by the box; its tool keeps the identity transform.
    if (meshes.size() == 1)
        return toolOf(meshes.front().release());
    return groupOf(meshes, box);
}

} // namespace

Tool* importFile(const std::string& path)
{
    if (!Scene::fileExists(path))
        return nullptr;
    if (upperExtension(path) == ".OBJ")
        return importObj(path);
    return nullptr;
}

} // namespace tav
