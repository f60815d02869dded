/*
 * Checks that an Id behaves like the text it holds, however it stores it. One test takes lengths
 * around Id::kInline through copying, moving and assignment; the other compares ids with plain
 * strings and uses them as set and map keys and as a JSON value. The tests share no state.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>
#include <utility>

#include "models/id.h"
#include "models/record.h"

using namespace scrubline;

// Lengths on both sides of what an id keeps inline; each value is copied,
// moved and assigned every way and must read back unchanged.
TEST(Id, HoldsAnyTextInlineOrOnTheHeap)
{
    for (const std::size_t n : std::initializer_list<std::size_t>{
             0, 1, 36, Id::kInline - 1, Id::kInline, Id::kInline + 1, 200}) {
        std::string text;
        // The letters cycle, so a shifted or lost byte shows: a text of 28 ends in "zab".
        for (std::size_t i = 0; i < n; ++i)
            text.push_back(static_cast<char>('a' + i % 26));
        SCOPED_TRACE(n);
        const Id id(text);
        EXPECT_EQ(id.size(), n);
        EXPECT_EQ(id.empty(), n == 0);
        EXPECT_EQ(id.view(), text);
        EXPECT_EQ(id.c_str()[n], '\0');
        EXPECT_EQ(std::string(id), text);

        Id copy = id;
        EXPECT_EQ(copy, id);
        Id moved = std::move(copy);
        EXPECT_EQ(moved, text);
        EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): a moved-from id is empty

        Id assigned("x");
        assigned = id;
        EXPECT_EQ(assigned, text);
        assigned = std::move(moved);
        EXPECT_EQ(assigned, text);
        // The source points into the target itself, so an assignment that released or overwrote
        // its bytes first would read damaged text.
        assigned = assigned.view().substr(n / 2); // from its own bytes
        EXPECT_EQ(assigned, text.substr(n / 2));
        const Id &self = assigned;
        assigned = self;
        EXPECT_EQ(assigned, text.substr(n / 2));
    }
}

TEST(Id, ComparesAndHashesLikeItsText)
{
    const Id a("a-1"), b("b-0");
    EXPECT_TRUE(a == std::string("a-1"));
    EXPECT_TRUE(std::string("a-1") == a);
    EXPECT_TRUE(a == "a-1");
    EXPECT_TRUE(std::string_view("a-1") == a);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a < std::string("a-2"));
    // The third id repeats the first, so a size of 2 needs equal ids to hash alike.
    std::unordered_set<Id> set{a, b, Id("a-1")};
    EXPECT_EQ(set.size(), 2u);
    std::map<Id, int> ordered{{b, 2}, {a, 1}};
    EXPECT_EQ(ordered.begin()->second, 1);
    Json j = Json::object();
    j["id"] = a;
    EXPECT_EQ(j.dump(), R"({"id":"a-1"})");
}
