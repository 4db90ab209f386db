// The list of GL objects a pass makes ready together: every object compiled before any is enabled,
// a ready list left alone, and a failure leaving nothing enabled. The objects are counting atoms.

#include "OpenGL/Device/GLObjectList.h"
#include "OpenGL/Device/GLAtom.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tav::test {
namespace {

// An atom that logs its calls to a shared journal and can refuse to compile or enable.
class JournalAtom : public GLAtom {
public:
    JournalAtom(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}
    bool compile() override
    {
        journal.push_back("compile " + name);
        return compiles;
    }
    bool enable() override
    {
        journal.push_back("enable " + name);
        return enables;
    }
    void disable() override { journal.push_back("disable " + name); }

    std::string name;
    std::vector<std::string>& journal;
    bool compiles = true, enables = true;
};

TEST(GLObjectListTest, CompilesEverythingBeforeEnablingInOrderAndReleasesLastFirst)
{
    std::vector<std::string> journal;
    JournalAtom a("a", journal), b("b", journal);
    GLObjectList list;
    list.add(&a);
    list.add(nullptr);
    list.add(&b);
    ASSERT_TRUE(list.enable());
    EXPECT_TRUE(list.active);
    list.clear();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"compile a", "compile b", "enable a", "enable b", "disable b", "disable a"}));
    EXPECT_TRUE(list.objects.empty());
}

TEST(GLObjectListTest, AReadyListAndAListOfNullsAnswerReadyAtOnce)
{
    std::vector<std::string> journal;
    JournalAtom a("a", journal);
    GLObjectList nulls;
    nulls.add(nullptr);
    EXPECT_TRUE(nulls.enable());
    EXPECT_TRUE(nulls.active);

    GLObjectList list;
    list.add(&a);
    ASSERT_TRUE(list.enable());
    journal.clear();
    EXPECT_TRUE(list.enable());
    EXPECT_TRUE(journal.empty()) << "a ready list touches none of its atoms";
    list.clear();
}

TEST(GLObjectListTest, AFailureLeavesNothingEnabled)
{
    std::vector<std::string> journal;
    JournalAtom a("a", journal), b("b", journal);
    b.compiles = false;
    GLObjectList list;
    list.add(&a);
    list.add(&b);
    EXPECT_FALSE(list.enable());
    EXPECT_EQ(journal, (std::vector<std::string>{"compile a", "compile b"})) << "nothing enabled";
    EXPECT_TRUE(list.objects.empty());

    journal.clear();
    b.compiles = true;
    b.enables = false;
    list.add(&a);
    list.add(&b);
    EXPECT_FALSE(list.enable());
    EXPECT_FALSE(list.active);
    EXPECT_EQ(journal.back(), "disable a") << "what was enabled is disabled again";
}

} // namespace
} // namespace tav::test
