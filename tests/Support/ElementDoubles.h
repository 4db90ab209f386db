#pragma once

// Test doubles for the element layers: concrete elements, a composite of sub-elements, an element
// that records its strokes, GL atoms that count their calls, and a fixture that checks no element
// outlives its test.

#include "OpenGL/Device/GLAtom.h"
#include "OpenGL/Input/Gesture.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/ElementVBO.h"
#include "Scene/File/Records/ElementChunkTag.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {

// The plainest concrete element.
class PlainElement : public Element {
public:
    int Type() const override { return ElementKindMesh; }
    Shader* shaderFor(const TRenderState&) override { return nullptr; }
    uint32_t chunkTag() const override { return ElementTagMesh; }
};

// An element holding sub-elements it does not own; reports a time change when told to.
class CompositeElement : public PlainElement {
public:
    void collectElements(std::vector<Element*>& elements) override
    {
        PlainElement::collectElements(elements);
        for (Element* part : parts)
            part->collectElements(elements);
    }

    std::vector<Element*> parts;
};

class TimedElement : public PlainElement {
public:
    bool setTime(double time) override
    {
        receivedTime = time;
        return changesWithTime;
    }

    bool changesWithTime = false;
    double receivedTime = -1.0;
};

// Keeps a copy of the sculptors of every stroke call, which the caller may delete afterwards.
class StrokeRecordingElement : public PlainElement {
public:
    void stroke(const std::deque<Sculptor*>& strokes) override
    {
        std::vector<Sculptor>& call = strokeCalls.emplace_back();
        for (const Sculptor* sculptor : strokes)
            call.push_back(*sculptor);
    }

    std::vector<std::vector<Sculptor>> strokeCalls;
};

// Records every call in a shared journal as "<name>.<call>".
class CountingAtom : public GLAtom {
public:
    CountingAtom(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}

    bool compile() override { return note("compile", compiles); }
    bool enable() override { return note("enable", enables); }
    void disable() override { journal.push_back(name + ".disable"); }

    bool compiles = true;
    bool enables = true;

private:
    bool note(const char* call, bool answer)
    {
        journal.push_back(name + "." + call);
        return answer;
    }

    std::string name;
    std::vector<std::string>& journal;
};

// An element whose render pass needs the given atoms; its buffers build when `buildsBuffers`.
class RenderedElement : public PlainElement {
public:
    bool buildBuffers(const TRenderState&, bool) override { return buildsBuffers; }
    void bindTextures(const TRenderState&) override
    {
        for (GLAtom* atom : passObjects)
            glObjects.add(atom);
    }

    bool buildsBuffers = true;
    std::vector<GLAtom*> passObjects;
};

// An element of a chosen kind that records what a tool asks of it while drawing.
class DrawnElement : public RenderedElement {
public:
    explicit DrawnElement(int kind = ElementKindMesh, int dataType = 0) : kind(kind), dataType(dataType) {}
    // Kinds that tools never share are cloned by them.
    Element* clone() override { return new DrawnElement(*this); }
    int Type() const override { return kind; }
    int getDataType() const override { return dataType; }
    Shader* shaderFor(const TRenderState& pass) override
    {
        passes.push_back(pass);
        return ownProgram;
    }
    bool beginRender(const TRenderState& pass, bool objectShader) override
    {
        calls.push_back(objectShader ? "beginRender object" : "beginRender");
        passes.push_back(pass);
        return RenderedElement::beginRender(pass, objectShader);
    }
    void endRender(const TRenderState& pass, bool objectShader) override
    {
        calls.push_back(objectShader ? "endRender object" : "endRender");
        RenderedElement::endRender(pass, objectShader);
    }
    void render(const TRenderState& pass, const mat34& M, const InstanceIds& drawIds, const Material& drawMaterial, int,
                float drawTime) override
    {
        calls.push_back("render");
        passes.push_back(pass);
        note(M, drawIds, drawMaterial, drawTime);
    }
    void renderInstanced(const TRenderState& pass, const mat34& M, const InstanceIds& drawIds,
                         const Material& drawMaterial, int, float drawTime, int instances) override
    {
        calls.push_back("renderInstanced " + std::to_string(instances));
        passes.push_back(pass);
        note(M, drawIds, drawMaterial, drawTime);
    }
    bool rebuildIfNeeded() override
    {
        calls.push_back("rebuildIfNeeded");
        return true;
    }
    void drawExtra(const mat34& M, int value) override
    {
        calls.push_back("drawExtra " + std::to_string(value));
        matrix = M;
    }
    bool meshBufferQuery() const override { return true; }
    bool hasAxisCurve() const override { return axisCurve; }
    void drawCurve(const mat34& M, const ColourBytes& colour) override
    {
        calls.push_back("drawCurve " + std::to_string(colour[0]));
        matrix = M;
    }
    bool releaseTemporary() override
    {
        calls.push_back("releaseTemporary");
        return true;
    }

    int kind;
    int dataType;
    bool axisCurve = false;
    Shader* ownProgram = nullptr;
    std::vector<std::string> calls;
    std::vector<TRenderState> passes;
    mat34 matrix;
    InstanceIds ids = {};
    Material material;
    float time = -1.0f;
    size_t objectsAtDraw = 0; // GL objects the pass held when it drew

private:
    void note(const mat34& M, const InstanceIds& drawIds, const Material& drawMaterial, float drawTime)
    {
        objectsAtDraw = glObjects.objects.size();
        matrix = M;
        ids = drawIds;
        material = drawMaterial;
        time = drawTime;
    }
};

class TestMesh : public MeshVBO {
public:
    explicit TestMesh(int initialDataType = 0) : MeshVBO(initialDataType) {}
    int Type() const override { return ElementKindMesh; }
    uint32_t chunkTag() const override { return ElementTagMesh; }
};

// A curve-like element whose geometry is the given segment end points (two per segment).
class SegmentCurve : public CurveVBO {
public:
    explicit SegmentCurve(std::vector<vec3> ends = {}) : CurveVBO(0), ends(std::move(ends)) {}
    int Type() const override { return ElementKindCurve; }
    uint32_t chunkTag() const override { return ElementTagCurve; }
    int geometryCount() const override { return int(ends.size()); }
    bool buildGeometry() override
    {
        if (ends.size() < 2)
            return false;
        if (!buffersDirty())
            return true;
        buffers[0]->upload(ends.data(), int(ends.size() * sizeof(vec3)));
        setDrawVertexCount(int(ends.size()));
        arraysReady = false;
        return true;
    }

    std::vector<vec3> ends;
};

// Every test that makes elements ends with as many live elements as it began with.
template <class Base>
class ElementCountFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        liveElementsAtStart = Element::COUNT;
    }
    void TearDown() override
    {
        EXPECT_EQ(Element::COUNT, liveElementsAtStart) << "an element outlived the test";
        Base::TearDown();
    }

private:
    int32_t liveElementsAtStart = 0;
};

} // namespace tav::test
