/*
 * Records what a clay stroke changed and exchanges it with the live GPU textures on undo and redo.
 * A constructor compares the spare texture with the current one, so it must run once the stroke's
 * result is in the current texture and while the spare still holds the state before it. The
 * exchange needs the mirror, which is built from the mesh first if it was released. Because both
 * directions exchange, undo and redo must alternate to keep entries and texture in step.
 */
#include "Scene/Elements/Mesh/Clay/ClayCommands.h"

#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"

#include <cstring>
#include <vector>

namespace tav {

namespace {

// The clay's mirror, built again from the mesh when it was released since the stroke.
bool mirrorReady(Clay& clay) { return clay.mirrored() || clay.buildGeometry(); }

bool positionDiffers(const float* a, const float* b)
{
    for (int k = 0; k < 3; ++k)
        if (!(a[k] == b[k]))
            return true;
    return false;
}

} // namespace

CommandSculptClay::CommandSculptClay(Clay* clay) : Command(0), clay(clay)
{
    const size_t texels = clay->layout.vertices.texels();
    // Sized for the whole texture, padding included, because the read-back fills every texel; the
    // comparison below stops at the last vertex.
    std::vector<float> snapshot(texels * 3), current(texels * 3);
    clay->readPositions(clay->positionsIndex.spare, snapshot.data());
    clay->readPositions(clay->positionsIndex.current, current.data());
    for (size_t i = 0; i < clay->verts.size(); ++i)
        if (positionDiffers(&snapshot[3 * i], &current[3 * i]))
            entries.emplace(int32_t(i), vec3(snapshot[3 * i], snapshot[3 * i + 1], snapshot[3 * i + 2]));
}

void CommandSculptClay::swap()
{
    if (!mirrorReady(*clay))
        return;
    const ClayPassScope scope;
    Texture2D* target = clay->positions[size_t(clay->positionsIndex.current)];
    std::vector<float> texels(clay->layout.vertices.texels() * 3);
    readWholeTexture(target, texels.data());
    for (auto& [index, value] : entries) {
        // An index past the present vertex count would address padding or lie outside the buffer.
        if (size_t(index) >= clay->verts.size())
            continue;
        float* texel = &texels[3 * size_t(index)];
        const vec3 live(texel[0], texel[1], texel[2]);
        texel[0] = value.x;
        texel[1] = value.y;
        texel[2] = value.z;
        // The entry now holds what the texture held, so the next call reverses this one.
        value = live;
    }
    writeWholeTexture(target, texels.data());
    // The face pass comes first, since the vertex pass reads the face normals it writes.
    clay->faceNormalsPass();
    clay->vertexNormalsPass();
}

void CommandSculptClay::undo()
{
    swap();
    Command::undo();
}

void CommandSculptClay::redo()
{
    swap();
    Command::redo();
}

std::string CommandSculptClay::name() const { return "Sculpt Clay"; }

CommandPaintClay::CommandPaintClay(Clay* clay) : Command(0), clay(clay)
{
    const size_t texels = clay->layout.halfEdges.texels();
    std::vector<MaterialWords> snapshot(texels), current(texels);
    clay->readMaterials(clay->materialsIndex.spare, &snapshot[0][0]);
    clay->readMaterials(clay->materialsIndex.current, &current[0][0]);
    for (size_t i = 0; i < clay->edges.size(); ++i)
        if (snapshot[i] != current[i])
            entries.emplace(int32_t(i), snapshot[i]);
}

// Works like the sculpt exchange, but makes no draw of its own and so needs no ClayPassScope; the
// normal passes take no material as input.
void CommandPaintClay::swap()
{
    if (!mirrorReady(*clay))
        return;
    Texture2D* target = clay->materials[size_t(clay->materialsIndex.current)];
    std::vector<MaterialWords> texels(clay->layout.halfEdges.texels());
    readWholeTexture(target, &texels[0][0]);
    for (auto& [index, value] : entries)
        if (size_t(index) < clay->edges.size())
            std::swap(texels[size_t(index)], value);
    writeWholeTexture(target, &texels[0][0]);
}

void CommandPaintClay::undo()
{
    swap();
    Command::undo();
}

void CommandPaintClay::redo()
{
    swap();
    Command::redo();
}

std::string CommandPaintClay::name() const { return "Paint Clay"; }

} // namespace tav
