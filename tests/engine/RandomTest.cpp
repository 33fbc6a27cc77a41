/*
 * Checks that the shared random generator repeats its sequence for a given seed and spreads its
 * values evenly, and that log captures can be nested.
 */
#include "core/Log.h"
#include "core/Random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RandomTest, sameSeedGivesSameSequence) {
    fw::seedRandom(42);
    std::vector<uint32_t> first;
    for (int i = 0; i < 16; ++i) first.push_back(fw::random32());
    fw::seedRandom(42);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(first[i], fw::random32()) << "draw " << i;
    fw::seedRandom(43);
    EXPECT_NE(first[0], fw::random32());
}

TEST(RandomTest, moduloChoicesCoverEveryCandidate) {
    fw::seedRandom(7);
    int seen[13] = {};
    // Each remainder is expected about 1000 times with a standard deviation near 30, so the bounds
    // of 800 and 1200 are wide, and the fixed seed makes the result repeatable.
    for (int i = 0; i < 13000; ++i) ++seen[fw::random32() % 13];
    for (int k = 0; k < 13; ++k) {
        EXPECT_GT(seen[k], 800) << "candidate " << k;
        EXPECT_LT(seen[k], 1200) << "candidate " << k;
    }
    for (int i = 0; i < 1000; ++i) {
        float u = fw::randomUnit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST(LogTest, captureSeesFormattedLinesAndRestores) {
    {
        fw::LogCapture capture;
        fw::log("get tile from swap.tiles error:the index:%d not in(0-63).", 64);
        EXPECT_EQ(capture.count(), 1);
        EXPECT_TRUE(capture.contains("the index:64 not in(0-63)."));
        {
            // The newer capture takes the lines while it exists; its destruction gives them back
            // to the outer one.
            fw::LogCapture inner;
            fw::log("inner");
            EXPECT_TRUE(inner.contains("inner"));
        }
        fw::log("outer again");
        EXPECT_TRUE(capture.contains("outer again"));
        EXPECT_FALSE(capture.contains("inner"));
    }
}
