#pragma once

// tav::Cloth: a clay whose surface keeps its shape like cloth while it is sculpted (kind 4). It
// holds distance constraints between vertex pairs with their rest lengths and mirrors them into
// textures beside the clay's (ClothPacking.h); while a stroke sculpts it with simulate on, a GPU
// step of ten relaxation iterations pulls every pair back towards its rest length after each
// brush event and once a frame.
//
// Index of the sources:
//   Cloth.cpp           - construction, copies, record
//   ClothSimulation.cpp - the cloth textures' upload and release, the stroke hooks, the GPU step

#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/ClothPacking.h"

#include <deque>
#include <memory>
#include <utility>

namespace tav {

class Cloth : public Clay {
public:
    // An empty mesh for the scene reader, simulated, without constraints.
    Cloth() = default;
    // The clay of the mesh, simulated, without constraints (they are built at the first upload).
    explicit Cloth(const Mesh& mesh);
    // Copies go through clone, which makes a new cloth of the mesh.
    Cloth(const Cloth&) = delete;
    ~Cloth() override;

    int Type() const override;
    // The GPU state read back, then a new cloth of the mesh: simulated, its constraints built
    // anew at its first upload.
    Element* clone() override;
    // The clay's subdivision; the constraints name the old vertices, so they are built anew.
    void updateGeometry(int mode) override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // Files older than the constraints' record skip the old table and start without constraints;
    // pairs naming vertices the mesh does not have are dropped with all the others, and the
    // constraints are then rebuilt at the first upload.
    void load(FileInput& in) override;

    // ---- GPU (ClothSimulation.cpp) ---------------------------------------------------------------
    // The clay's mirror, then the cloth textures; constraints are built when missing. False, with
    // nothing built, for a cloth whose tables exceed the scratch pads or 16-bit texel coordinates
    // (warned once), or on a GL failure.
    bool buildGeometry() override;
    // Releases the cloth textures, then the clay's mirror.
    void prepareGpuData() override;
    // Sculpting-active from the first sculptor, then the clay's stroke.
    void stroke(const std::deque<Sculptor*>& strokes) override;
    // The clay's brush step, then one cloth step unless simulate is off or the action paints.
    bool brushStroke(const std::deque<Sculptor*>& strokes, int lastIndex, int phase) override;
    // Ten relaxation iterations on the current positions; nothing while a stroke from the
    // stroke's start (Move and the like) is running, or without the textures.
    virtual void clothStep();
    // Builds the constraints from the current shape (replacing both lists).
    void buildConstraints();

    bool simulate = true;
    uint8_t sculptingActive = 0; // 1 while a stroke sculpts the cloth
    ClothPairs constraintPairs;
    std::deque<float> restLengths;

    // ---- the cloth textures --------------------------------------------------------------------
    // The constraint framebuffer owns "iElongations" and "iLengths".
    std::unique_ptr<FBO> constraintTargets;
    Texture2D* elongations = nullptr;
    Texture2D* lengths = nullptr;
    std::unique_ptr<Texture2D> constraintEnds, vertexListStarts, vertexLists;
    ClothLayout clothLayout;

private:
    bool uploadCloth();
    void releaseCloth();
    void elongationPass();
    void simulationPass();
    // Set when the cloth was refused as too large, so that the refusal is reported once.
    bool clothRefused = false;
};

} // namespace tav
