#pragma once

// Test doubles for the element layers: concrete elements, a composite of sub-elements, GL atoms
// that count their calls, and a fixture that checks no element outlives its test.

#include "OpenGL/GLAtom.h"
#include "Scene/Element.h"
#include "Scene/Elements/ElementVBO.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tav::test {

// The plainest concrete element.
class PlainElement : public Element {
public:
    int Type() const override { return 1; }
    Shader* shaderFor(const TRenderState&) override { return nullptr; }
    uint32_t chunkTag() const override { return 0xE0000001u; }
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

class TestMesh : public MeshVBO {
public:
    explicit TestMesh(int dataType = 0) : MeshVBO(dataType) {}
    int Type() const override { return 1; }
    uint32_t chunkTag() const override { return 0xE0000001u; }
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
