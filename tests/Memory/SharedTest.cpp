/*
 * Checks a reference-counted handle through its public object and count fields. A handle made from
 * a plain pointer starts a count at one, copies and conversions share both pointers, and the last
 * counted handle to go deletes the object. Null and weak handles carry a null count and delete
 * nothing. The static counters in Counted record what was built and destroyed, and the fixture
 * zeroes them before each test, so the expected numbers are totals for that test alone.
 */
#include "Memory/Shared.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Counts constructions and destructions; deleted through the virtual destructor of the base.
struct Counted {
    static int constructed;
    static int destroyed;
    // Raised by ~Derived only, so it shows whether deleting through a Counted pointer reached the
    // derived destructor.
    static int derivedDestroyed;

    Counted() { ++constructed; }
    // Also runs as the base part of a Derived, so destroyed goes up once per object whatever its
    // type.
    virtual ~Counted() { ++destroyed; }
    virtual int kind() const { return 0; }

    static void resetCounts() { constructed = destroyed = derivedDestroyed = 0; }
};
int Counted::constructed = 0;
int Counted::destroyed = 0;
int Counted::derivedDestroyed = 0;

struct Derived : Counted {
    ~Derived() override { ++derivedDestroyed; }
    int kind() const override { return 2; }
    // Read through a handle converted back to Derived, to show that it reaches the whole object.
    int extra = 42;
};

class SharedTest : public ::testing::Test {
protected:
    void SetUp() override { Counted::resetCounts(); }
};

TEST_F(SharedTest, NullPointerOwnsNoCount)
{
    Shared<Counted> empty(nullptr);
    EXPECT_EQ(empty.object, nullptr);
    EXPECT_EQ(empty.count, nullptr);
    {
        Shared<Counted> copy(empty);
        EXPECT_EQ(copy.object, nullptr);
        EXPECT_EQ(copy.count, nullptr);
    }
    Shared<Counted> defaulted;
    EXPECT_EQ(defaulted.count, nullptr);
    EXPECT_FALSE(defaulted);
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(SharedTest, CountedHandleStartsAtOneAndCopiesIncrement)
{
    Shared<Counted> a(new Counted);
    ASSERT_NE(a.count, nullptr);
    EXPECT_EQ(*a.count, 1);
    {
        Shared<Counted> b(a);
        EXPECT_EQ(b.object, a.object);
        EXPECT_EQ(b.count, a.count);
        EXPECT_EQ(*a.count, 2);
        Shared<Counted> c = b;
        EXPECT_EQ(*a.count, 3);
    }
    EXPECT_EQ(*a.count, 1);
    EXPECT_EQ(Counted::destroyed, 0);
}

// The handles live on the heap so that the test chooses the order of their deaths: first, third,
// then second. The object must outlive the handle that first took it, since ownership rests with
// the count and not with any one handle.
TEST_F(SharedTest, LastOfThreeHandlesDeletesOnce)
{
    auto* a = new Shared<Counted>(new Counted);
    auto* b = new Shared<Counted>(*a);
    auto* c = new Shared<Counted>(*b);
    EXPECT_EQ(*a->count, 3);
    delete a;
    delete c;
    EXPECT_EQ(Counted::destroyed, 0);
    EXPECT_EQ(*b->count, 1);
    delete b; // the count is freed too: the leak checker would report it otherwise
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(SharedTest, WeakHandleNeverDeletes)
{
    // The object is on the stack, so a handle that deleted it would be freeing memory that never
    // came from new. The counter is read while the object is still alive, hence the expected 0.
    Counted object;
    {
        Shared<Counted> weak(&object, true);
        EXPECT_EQ(weak.object, &object);
        EXPECT_EQ(weak.count, nullptr);
        std::vector<Shared<Counted>> copies(5, weak);
        for (const auto& copy : copies) {
            EXPECT_EQ(copy.object, &object);
            EXPECT_EQ(copy.count, nullptr);
        }
        Shared<Counted> assigned;
        assigned = weak;
        EXPECT_EQ(assigned.object, &object);
        EXPECT_EQ(assigned.count, nullptr);
    }
    EXPECT_EQ(Counted::destroyed, 0);
}

// With a count of 1, releasing the old reference before taking the new one would reach 0 and
// delete the very object being assigned.
TEST_F(SharedTest, SelfAssignmentChangesNothing)
{
    Shared<Counted> a(new Counted);
    Counted* object = a.object;
    int* count = a.count;
    Shared<Counted>& alias = a;
    a = alias;
    EXPECT_EQ(a.object, object);
    EXPECT_EQ(a.count, count);
    EXPECT_EQ(*a.count, 1);
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(SharedTest, AssigningBetweenHandlesOfTheSameObjectKeepsTheCount)
{
    Shared<Counted> a(new Counted);
    Shared<Counted> b(a);
    // One reference to the object is given up and another taken, so the count is still 2
    // afterwards.
    a = b;
    EXPECT_EQ(*a.count, 2);
    b = a;
    EXPECT_EQ(*b.count, 2);
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST_F(SharedTest, AssignmentReleasesTheOldObject)
{
    Shared<Counted> a(new Counted);
    Shared<Counted> b(new Counted);
    // This second handle keeps the object alive through the steps below: the count goes from 2 to
    // 3 with a, back to 2 when a is emptied, to 1 after b.reset() and to 0 after keep.reset().
    Shared<Counted> keep(b);
    a = b; // a's object had one handle: deleted
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(*b.count, 3);
    a = Shared<Counted>();
    EXPECT_EQ(a.object, nullptr);
    EXPECT_EQ(*b.count, 2);
    b.reset();
    EXPECT_EQ(b.object, nullptr);
    EXPECT_EQ(b.count, nullptr);
    // Read through keep, because reset() has cleared b's own pointer to the count.
    EXPECT_EQ(*keep.count, 1);
    keep.reset();
    EXPECT_EQ(Counted::destroyed, 2);
    keep.reset(); // resetting an empty handle does nothing
    EXPECT_EQ(Counted::destroyed, 2);
}

TEST_F(SharedTest, MoveTransfersTheReference)
{
    Shared<Counted> a(new Counted);
    int* count = a.count;
    Shared<Counted> b(std::move(a));
    // The source must end up empty, or its destructor would give up a reference that now belongs
    // to b.
    EXPECT_EQ(a.object, nullptr);
    EXPECT_EQ(a.count, nullptr);
    EXPECT_EQ(b.count, count);
    EXPECT_EQ(*b.count, 1);

    Shared<Counted> c(new Counted);
    c = std::move(b); // c's old object is released
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(*c.count, 1);
    EXPECT_EQ(b.object, nullptr);
    // A self-move must leave the handle as it was; clearing the source after the transfer would
    // empty c.
    Shared<Counted>& alias = c;
    c = std::move(alias);
    EXPECT_EQ(*c.count, 1);

    std::vector<Shared<Counted>> handles;
    for (int i = 0; i < 20; ++i)
        handles.push_back(c); // growth moves the stored handles
    // Twenty stored copies plus c itself.
    EXPECT_EQ(*c.count, 21);
    handles.clear();
    EXPECT_EQ(*c.count, 1);
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(SharedTest, DeletionGoesThroughTheVirtualDestructorOnce)
{
    {
        Shared<Counted> base(new Derived);
        Shared<Counted> copy(base);
    }
    // Two handles, one object: ~Derived runs once and then ~Counted once, so both counters stand
    // at 1.
    EXPECT_EQ(Counted::derivedDestroyed, 1);
    EXPECT_EQ(Counted::destroyed, 1);
}

TEST_F(SharedTest, ConvertsBetweenRelatedTypesSharingObjectAndCount)
{
    Shared<Derived> derived(new Derived);
    Shared<Counted> base = derived; // upward: implicit
    EXPECT_EQ(base.object, derived.object);
    EXPECT_EQ(base.count, derived.count);
    EXPECT_EQ(*derived.count, 2);

    Shared<Derived> back(base); // downward: explicit, for an object known to be a Derived
    EXPECT_EQ(back.object, derived.object);
    EXPECT_EQ(back->extra, 42);
    EXPECT_EQ(*derived.count, 3);

    // The handles go in the order they were made, and the object lasts until back, the one
    // converted downward, lets go.
    derived.reset();
    base.reset();
    EXPECT_EQ(Counted::destroyed, 0);
    back.reset();
    EXPECT_EQ(Counted::derivedDestroyed, 1);
    EXPECT_EQ(Counted::destroyed, 1);

    Derived object;
    // Weakness survives conversion: the new handle has no count either, so the stack object is
    // left alone.
    Shared<Derived> weak(&object, true);
    Shared<Counted> weakBase(weak);
    EXPECT_EQ(weakBase.count, nullptr);
    EXPECT_EQ(weakBase.object, &object);
}

// is_convertible_v accepts implicit conversions only, while is_constructible_v accepts explicit
// ones too. The pair of checks on the downward direction thus pins it as available but explicit.
static_assert(std::is_convertible_v<Shared<Derived>, Shared<Counted>>, "upward conversion is implicit");
static_assert(!std::is_convertible_v<Shared<Counted>, Shared<Derived>>, "downward conversion is explicit");
static_assert(std::is_constructible_v<Shared<Derived>, const Shared<Counted>&>, "downward conversion exists");
static_assert(!std::is_constructible_v<Shared<int>, const Shared<Counted>&>, "unrelated types do not convert");

// A chain whose nodes own the next one: walking it with head = head->next releases each node while
// the handle being assigned lives inside it.
struct ChainNode : Counted {
    // Destroying a node releases the following one, which dies too unless another handle holds it.
    Shared<ChainNode> next;
};

// The right-hand side sits inside the node that the assignment releases. The next node's count
// must rise from 1 to 2 before the old node is destroyed; the old node's own handle then drops it
// back to 1. In the other order the whole chain would be deleted while it is being read.
TEST_F(SharedTest, AssigningAHandleOwnedByTheReleasedObject)
{
    Shared<ChainNode> head(new ChainNode);
    head->next = Shared<ChainNode>(new ChainNode);
    head->next->next = Shared<ChainNode>(new ChainNode);
    ChainNode* last = head->next->next.object;
    head = head->next;
    EXPECT_EQ(Counted::destroyed, 1);
    head = head->next;
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_EQ(head.object, last);
    EXPECT_EQ(*head.count, 1);
    head = head->next; // the last node's empty handle
    EXPECT_EQ(Counted::destroyed, 3);
    EXPECT_EQ(head.object, nullptr);
}

TEST_F(SharedTest, ReachesTheObjectThroughTheHandle)
{
    // The object is a Derived behind a Counted handle, so kind() gives 2 by virtual dispatch,
    // where the base would give 0.
    Shared<Counted> d(new Derived);
    EXPECT_TRUE(d);
    EXPECT_EQ(d->kind(), 2);
    EXPECT_EQ((*d).kind(), 2);
    EXPECT_FALSE(Shared<Counted>());
}

} // namespace
