/*
 * Checks an index that numbers texts from 0 in the order they first arrive, reports through a flag
 * whether the call added the text, and answers -1 for one it has never seen.
 */
#include "charts/key_index.h"

#include <gtest/gtest.h>

#include <string>

namespace spintallies {
namespace {

TEST(KeyIndex, NumbersKeysInOrderOfFirstAddition) {
    KeyIndex index(2);
    bool added = false;
    EXPECT_EQ(index.FindOrAdd("abba", added), 0);
    EXPECT_TRUE(added);
    EXPECT_EQ(index.FindOrAdd("", added), 1);
    EXPECT_TRUE(added);
    EXPECT_EQ(index.FindOrAdd("abba", added), 0);
    EXPECT_FALSE(added);
    EXPECT_EQ(index.FindOrAdd("ABBA", added), 2);  // exact texts: the caller lower-cases
    EXPECT_EQ(index.Find(""), 1);
    EXPECT_EQ(index.Find("abb"), -1);
    EXPECT_EQ(index.Count(), 3);
}

TEST(KeyIndex, KeepsEveryKeyWhileGrowing) {
    KeyIndex index(1);
    bool added = false;
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(index.FindOrAdd("key " + std::to_string(i), added), i);
        ASSERT_TRUE(added);
    }
    // The second pass runs after the last addition, so it shows that growth neither lost a key nor
    // changed an earlier number.
    for (int i = 0; i < 5000; ++i) {
        ASSERT_EQ(index.Find("key " + std::to_string(i)), i);
        ASSERT_EQ(index.FindOrAdd("key " + std::to_string(i), added), i);
        ASSERT_FALSE(added);
    }
    EXPECT_EQ(index.Find("key 5000"), -1);
}

}  // namespace
}  // namespace spintallies
