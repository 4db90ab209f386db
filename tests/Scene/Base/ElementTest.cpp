/*
 * Exercises the scene element base class through small test doubles: ids and live counting, the
 * mapping between stored and element coordinates, change stamps taken from a global frame number,
 * and the bracket that compiles, enables and disables render objects. ElementTest restores the
 * frame number after a test, because the stamp tests overwrite it. RenderBracketTest adds two
 * recording atoms that write to one journal, so tests can compare the exact order of calls. After
 * a successful beginRender, either endRender or the destruction of the element disables the
 * objects.
 */
#include "Scene/Base/Element.h"

#include "Scene/Base/FrameNumber.h"
#include "Support/ElementDoubles.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

class ElementTest : public ElementCountFixture<::testing::Test> {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its bracket encloses what this
        // class saves and restores.
        ElementCountFixture::SetUp();
        savedFrame = gFrameNumber;
    }
    void TearDown() override
    {
        gFrameNumber = savedFrame;
        ElementCountFixture::TearDown();
    }

    int64_t savedFrame = 0;
};

void expectPoint(const vec3& actual, const vec3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

mat34 diagonal(double d, const dvec3& t)
{
    // A default mat34 is the identity, so setting the three diagonal entries is enough; the other
    // entries of the 3x3 part stay zero.
    mat34 m;
    m.m[0] = m.m[4] = m.m[8] = d;
    m.setTranslation(t);
    return m;
}

TEST_F(ElementTest, DefaultElementTakesTheNextIdAndHasEmptyBoundsAndIdentityNormalisation)
{
    const int32_t expectedId = Element::NEXT_ID;
    const int32_t liveBefore = Element::COUNT;
    PlainElement element;

    EXPECT_EQ(element.id, expectedId);
    EXPECT_EQ(Element::NEXT_ID, expectedId + 1);
    EXPECT_EQ(Element::COUNT, liveBefore + 1);
    EXPECT_TRUE(element.bounds.isEmpty());
    // An empty box is inverted: min starts at the largest finite float and max at its negative,
    // both compared here as doubles.
    EXPECT_EQ(element.bounds.min.x, 3.4028234663852886e38);
    EXPECT_EQ(element.bounds.max.z, -3.4028234663852886e38);
    expectPoint(element.normalizePoint(vec3(1.5f, -2.0f, 7.0f)), vec3(1.5f, -2.0f, 7.0f));
    expectPoint(element.denormalizePoint(vec3(1.5f, -2.0f, 7.0f)), vec3(1.5f, -2.0f, 7.0f));
    EXPECT_EQ(element.normalizationMatrix(1.0f), mat34());
    EXPECT_EQ(element.changeStamp, 0);
    EXPECT_FALSE(element.invalid);
}

TEST_F(ElementTest, NormalisationWithScaleAndOffset)
{
    PlainElement element;
    element.setScale(2.0f);
    element.normOffset = vec3(1.0f, 2.0f, 3.0f);

    struct PointCase {
        vec3 stored, element;
    };
    // The element point is stored * scale + offset: (-0.5, 0.25, 2) * 2 + (1, 2, 3) gives (0, 2.5,
    // 7). Normalising subtracts the offset first and then divides by the scale.
    const PointCase points[] = {
        {vec3(1, 1, 1), vec3(3, 4, 5)},
        {vec3(0, 0, 0), vec3(1, 2, 3)},
        {vec3(-0.5f, 0.25f, 2), vec3(0, 2.5f, 7)},
    };
    for (const PointCase& c : points) {
        expectPoint(element.denormalizePoint(c.stored), c.element);
        expectPoint(element.normalizePoint(c.element), c.stored);
    }
    // Lengths take the scale but not the offset: 3 * 2 = 6 and 3 / 2 = 1.5.
    EXPECT_FLOAT_EQ(element.denormalizeLength(3.0f), 6.0f);
    EXPECT_FLOAT_EQ(element.normalizeLength(3.0f), 1.5f);

    // The argument is an extra factor on the normalisation: 4 / 2 = 2 on the diagonal, and the
    // negated offset is scaled with it to (-2, -4, -6). With 1 the factor is 0.5, which halves the
    // offset too.
    EXPECT_EQ(element.normalizationMatrix(4.0f), diagonal(2.0, dvec3(-2, -4, -6)));
    EXPECT_EQ(element.normalizationMatrix(1.0f), diagonal(0.5, dvec3(-0.5, -1, -1.5)));
    EXPECT_EQ(element.denormalizationMatrix(), diagonal(2.0, dvec3(1, 2, 3)));
    dvec3 picked(1, 2, 3);
    // Holds only the inverse scale, without the offset, and the point passed in must come back
    // unchanged.
    EXPECT_EQ(element.inverseScaleMatrix(picked, 0, 0), diagonal(0.5, dvec3()));
    EXPECT_EQ(picked, dvec3(1, 2, 3));
    EXPECT_EQ(composeTransforms(element.denormalizationMatrix(), element.normalizationMatrix(1.0f)), mat34());
}

TEST_F(ElementTest, NormalizedBoundingBoxMapsTheBoundsAndKeepsAnEmptyBoxEmpty)
{
    PlainElement element;
    element.setScale(2.0f);
    element.normOffset = vec3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(element.normalizedBoundingBox().isEmpty());

    element.bounds = Box(dvec3(1, 2, 3), dvec3(5, 4, 7));
    // Both corners go through the point mapping: (5, 4, 7) - (1, 2, 3) = (4, 2, 4), halved to (2,
    // 1, 2), while the min corner equals the offset and lands on zero.
    EXPECT_EQ(element.normalizedBoundingBox(), Box(dvec3(0, 0, 0), dvec3(2, 1, 2)));
}

TEST_F(ElementTest, CopyGetsAFreshIdAndCountsAsLiveAssignmentCopiesTheId)
{
    PlainElement source;
    source.normScale = 3.0f;
    source.changeStamp = 42;
    const int32_t liveBefore = Element::COUNT;

    auto copy = std::make_unique<PlainElement>(source);
    EXPECT_EQ(Element::COUNT, liveBefore + 1);
    EXPECT_NE(copy->id, source.id);
    EXPECT_EQ(copy->normScale, 3.0f);
    EXPECT_EQ(copy->changeStamp, 42);

    PlainElement assigned;
    // Assignment overwrites the id as well, so two live elements can share one; an id is therefore
    // not a unique key after an assignment.
    assigned = source;
    EXPECT_EQ(assigned.id, source.id);

    copy.reset();
    // liveBefore counted source. The copy added one and has been destroyed, while assigned added
    // one and still lives, which leaves one more.
    EXPECT_EQ(Element::COUNT, liveBefore + 1);
}

TEST_F(ElementTest, BaseAnswersOfTheOperationTable)
{
    PlainElement element;
    EXPECT_EQ(element.getDataType(), -1);
    EXPECT_EQ(element.renderType(), ElementKindMesh);
    EXPECT_TRUE(element.isMesh());
    EXPECT_FALSE(element.isSpriteDecalOrSimCloth());
    // The base ignores the transform: even with a scale of 9 and a shift of 5 the answer is the
    // unit cube around the origin.
    EXPECT_EQ(element.boundingBox(diagonal(9, dvec3(5, 5, 5))), Box(dvec3(-0.5, -0.5, -0.5), dvec3(0.5, 0.5, 0.5)));
    // The base clone returns the element itself, so the result is no second object that a caller
    // could own or delete.
    EXPECT_EQ(element.clone(), &element);
    EXPECT_EQ(element.resolveElementMode3(nullptr, nullptr), &element);
    EXPECT_EQ(element.toMesh(), nullptr);
    EXPECT_TRUE(element.rebuildIfNeeded());

    std::vector<ElementInstance> instances;
    element.renderList(instances);
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0].element, &element);
    EXPECT_EQ(instances[0].transform, mat34());
    EXPECT_EQ(instances[0].material, Material::DEFAULT_WORDS);
}

TEST_F(ElementTest, TouchAndChangedStampTheCurrentFrame)
{
    PlainElement element;
    // The frame number moves on before each of the three calls, so a stamp left by the previous
    // call cannot satisfy the next check.
    gFrameNumber = 17;
    element.touch();
    EXPECT_EQ(element.changeStamp, 17);
    gFrameNumber = 18;
    element.changed(0);
    EXPECT_EQ(element.changeStamp, 18);
    gFrameNumber = 19;
    element.invalidate();
    EXPECT_EQ(element.changeStamp, 19);
}

TEST_F(ElementTest, SyncWithoutSubElementsKeepsTheStampUnlessBelowOne)
{
    struct Case {
        int64_t stamp, frame, expected;
    };
    // Stamps 0 and -3 are below one and are replaced by frame 9; 5 stays although the frame has
    // moved on, since nothing newer lies beneath it.
    const Case cases[] = {{5, 9, 5}, {0, 9, 9}, {9, 9, 9}, {-3, 9, 9}};
    for (const Case& c : cases) {
        PlainElement element;
        element.changeStamp = c.stamp;
        gFrameNumber = c.frame;
        EXPECT_EQ(element.syncSubElements(), c.expected) << "stamp " << c.stamp;
        EXPECT_EQ(element.changeStamp, c.expected);
    }
}

TEST_F(ElementTest, SyncTouchesACompositeBehindItsNewestSubElement)
{
    CompositeElement composite;
    PlainElement older, newer;
    composite.parts = {&older, &newer};
    composite.changeStamp = 4;
    older.changeStamp = 3;
    newer.changeStamp = 6;
    gFrameNumber = 10;

    // The newest part has stamp 6, ahead of the composite's 4, so the composite is touched. It
    // takes the current frame 10, not the 6 of the part.
    EXPECT_EQ(composite.syncSubElements(), 10);
    EXPECT_EQ(older.changeStamp, 3);

    composite.changeStamp = 8;
    EXPECT_EQ(composite.syncSubElements(), 8) << "not behind its sub-elements";
}

TEST_F(ElementTest, SyncOfAnElementStampedThisFrameAsksNoSubElement)
{
    CompositeElement composite;
    CompositeElement inner;
    composite.parts = {&inner};
    gFrameNumber = 12;
    composite.changeStamp = 12;
    // Syncing inner would raise its stamp from 0 to 12, so a stamp that stays 0 shows that the
    // composite returned before asking its parts.
    inner.changeStamp = 0;

    EXPECT_EQ(composite.syncSubElements(), 12);
    EXPECT_EQ(inner.changeStamp, 0);
}

TEST_F(ElementTest, SetTimeReachesEverySubElementAndReportsAnyChange)
{
    CompositeElement composite;
    TimedElement still, moving;
    moving.changesWithTime = true;
    // The part that reports a change comes first: a loop that stopped at the first true would
    // never pass the time on to still.
    composite.parts = {&moving, &still};

    EXPECT_TRUE(composite.setTime(2.5));
    EXPECT_EQ(still.receivedTime, 2.5);
    EXPECT_EQ(moving.receivedTime, 2.5);

    moving.changesWithTime = false;
    EXPECT_FALSE(composite.setTime(3.0));
    EXPECT_FALSE(PlainElement().setTime(1.0));
}

class RenderBracketTest : public ElementTest {
protected:
    // Must be declared before the atoms: members are initialised in declaration order, and both
    // atoms are given the journal.
    std::vector<std::string> journal;
    CountingAtom program{"program", journal};
    CountingAtom texture{"texture", journal};
    const TRenderState pass{rtSIMPLE};
};

TEST_F(RenderBracketTest, BeginCompilesThenEnablesInOrderAndEndDisablesLastFirst)
{
    RenderedElement element;
    element.passObjects = {&program, &texture};

    ASSERT_TRUE(element.beginRender(pass, false));
    EXPECT_TRUE(element.glObjects.active);
    // Both objects compile before either is enabled, so a failing compile can be handled while
    // nothing is enabled yet.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"program.compile", "texture.compile", "program.enable", "texture.enable"}));

    journal.clear();
    element.endRender(pass, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"texture.disable", "program.disable"}));
    EXPECT_TRUE(element.glObjects.objects.empty());
    EXPECT_FALSE(element.glObjects.active);
}

TEST_F(RenderBracketTest, BeginOnAnActiveListCompilesNothingAgain)
{
    RenderedElement element;
    element.passObjects = {&program};
    ASSERT_TRUE(element.beginRender(pass, false));
    // With the source list and the journal emptied, a second begin that collected or compiled
    // again would no longer match; the active list must be reused as it is.
    element.passObjects.clear();
    journal.clear();

    EXPECT_TRUE(element.beginRender(pass, false));
    EXPECT_TRUE(journal.empty());
    element.endRender(pass, false);
}

TEST_F(RenderBracketTest, UnbuildableBuffersSkipTheDraw)
{
    RenderedElement element;
    element.buildsBuffers = false;
    element.passObjects = {&program};

    // Buffers are tried before the objects are compiled, so a failure here leaves neither journal
    // calls nor list entries to undo.
    EXPECT_FALSE(element.beginRender(pass, false));
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(element.glObjects.objects.empty());
}

TEST_F(RenderBracketTest, FailedCompileEnablesNothingAndLeavesNoEntriesBehind)
{
    RenderedElement element;
    texture.compiles = false;
    element.passObjects = {&program, &texture};

    // Repeated as over several frames, since entries left by a failed attempt would pile up with
    // each try.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FALSE(element.beginRender(pass, false));
    EXPECT_FALSE(element.glObjects.active);
    EXPECT_TRUE(element.glObjects.objects.empty());
    // Compile calls are allowed in the journal. The check is that program, which did compile, is
    // not enabled when texture fails.
    for (const std::string& call : journal)
        EXPECT_EQ(call.find(".enable"), std::string::npos) << call;
}

TEST_F(RenderBracketTest, FailedEnableReleasesTheList)
{
    RenderedElement element;
    texture.enables = false;
    element.passObjects = {&program, &texture};

    EXPECT_FALSE(element.beginRender(pass, false));
    // The object whose enable failed is disabled as well, before the one enabled ahead of it, so
    // the unwinding covers the whole list.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"program.compile", "texture.compile", "program.enable", "texture.enable",
                                        "texture.disable", "program.disable"}));
    EXPECT_TRUE(element.glObjects.objects.empty());
    EXPECT_FALSE(element.glObjects.active);
}

TEST_F(RenderBracketTest, DestructionDisablesOnlyAnActiveList)
{
    {
        RenderedElement inactive;
        inactive.glObjects.add(&program);
        // Destroying an inactive list makes no calls on its entries, so even a null entry must be
        // harmless there.
        inactive.glObjects.add(nullptr);
    }
    EXPECT_TRUE(journal.empty());

    {
        RenderedElement active;
        active.passObjects = {&program, &texture};
        ASSERT_TRUE(active.beginRender(pass, false));
        // Cleared inside the scope, so that the journal holds only what the destructor does when
        // the block ends.
        journal.clear();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"texture.disable", "program.disable"}));
}

} // namespace
} // namespace tav::test
