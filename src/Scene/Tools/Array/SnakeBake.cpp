// The snake's bending run on the CPU: bake makes one mesh of all instances, explode an object per
// instance. Both bend positions only, as the vertex programs do, instance by instance.

#include "Scene/Tools/Array/Snake.h"

#include "Assert.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/GroupedEdits.h"

#include <memory>

namespace tav {

namespace {

// The item element's mesh form: the element itself for a plain mesh, else a new mesh (null for
// kinds without mesh geometry). Deleted again by the holder unless it is the element.
class ItemMeshForm {
public:
    explicit ItemMeshForm(Element* element)
        : element(element), mesh(element && element->hasMeshGeometry() ? meshOfElement(element) : nullptr)
    {
    }
    ~ItemMeshForm()
    {
        if (mesh != element)
            delete mesh;
    }
    ItemMeshForm(const ItemMeshForm&) = delete;
    ItemMeshForm& operator=(const ItemMeshForm&) = delete;

    Element* element;
    Mesh* mesh;
};

// A plain mesh copy of the form, positions and all.
Mesh* meshCopy(Mesh& form) { return static_cast<Mesh*>(form.Mesh::clone()); }

void skinVertices(const SnakeSkin& skin, const Mesh& source, Mesh& target, int instance)
{
    for (size_t v = 0; v < source.verts.size(); ++v)
        target.verts[v].pos = skinSnakePoint(skin, source.verts[v].pos, instance);
}

} // namespace

Tool* Snake::emptyBake() const { return new Tool(Shared<Element>(), transform, pivot, material); }

Tool* Snake::bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh)
{
    outMesh = nullptr;
    if (withChildren && !children.empty())
        return Tool::bakeChildren(asGroup, withChildren, outMesh);
    Curve* curve = axis();
    if (!curve || !curve->updateFrames())
        return emptyBake();
    // Only items with mesh geometry bake; a curve, sprite or decal item (or none) bakes empty.
    const ItemMeshForm form(item ? item->element() : nullptr);
    if (!form.mesh)
        return emptyBake();

    auto* mesh = new Mesh(0);
    mesh->normOffset = curve->normOffset;
    mesh->normScale = curve->normScale;
    const SnakeSkin skin = skinFor(form.mesh->normalizationMatrix(1.0f));
    const std::unique_ptr<Mesh> work(meshCopy(*form.mesh));
    work->normOffset = vec3();
    work->normScale = 1.0f;
    for (int i = 0; i < skin.instances.drawn; ++i) {
        skinVertices(skin, *form.mesh, *work, i);
        mesh->append(work.get(), mat34());
    }

    Tool* result = new Tool(Shared<Element>(mesh), transform, pivot, material);
    copyAttributesTo(isSelected(), *result, false);
    outMesh = mesh;
    return result;
}

std::deque<Tool*> Snake::explode()
{
    Curve* curve = axis();
    Element* itemElement = item ? item->element() : nullptr;
    if (!curve || !itemElement || !curve->updateFrames())
        return {};
    const ItemMeshForm form(itemElement);
    if (!form.mesh && !isCurveKind(itemElement->Type()))
        return {};

    const SnakeSkin skin = skinFor((form.mesh ? form.mesh : itemElement)->normalizationMatrix(1.0f));
    auto* group = new Tool(Shared<Element>(), transform, mat34(), material);
    copyAttributesTo(isSelected(), *group, false);
    const mat34 axisNormalization = curve->normalizationMatrix(1.0f);
    for (int i = 0; i < skin.instances.drawn; ++i) {
        Element* piece;
        if (form.mesh) {
            Mesh* bent = meshCopy(*form.mesh);
            skinVertices(skin, *form.mesh, *bent, i);
            // Refits the bounds and normalisation around the bent positions, fresh buffers.
            bent->changed(1);
            piece = bent;
        } else {
            auto* bent = new Curve(*static_cast<Curve*>(itemElement));
            for (CurvePoint& point : bent->points)
                point.position = skinSnakePoint(skin, point.position, i);
            bent->changed(1);
            piece = bent;
        }
        auto* tool = new Tool(Shared<Element>(piece), mat34(),
                              composeTransforms(piece->denormalizationMatrix(), axisNormalization), material);
        group->addChild(tool);
        if (group->children.size() > 1)
            group->children.front()->link(tool);
    }
    if (!children.empty())
        moveChildrenToParent(this, group);
    TAV_ASSERT(group->isGroup());
    return {group};
}

} // namespace tav
