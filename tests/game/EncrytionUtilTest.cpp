/*
 * Checks XORM, which combines a stretch of a string in place with a repeating key text and returns
 * 0, or -1 for arguments it cannot use. A refused call leaves the text as it was, and repeating a
 * successful call restores the original.
 */
#include <gtest/gtest.h>

#include <string>

#include "EncrytionUtil.h"

TEST(EncrytionUtilTest, rangeAndSecretAreChecked) {
    struct Case {
        std::string text;
        int first;
        int last;
        const char* secret;
        int result;
    };
    // Both ends of the range are inclusive: for "abc" the last valid index is 2, so 3 is refused.
    // An empty text has no valid index, so even 0..0 fails.
    const Case cases[] = {
        {"abc", 0, 2, "k", 0}, {"abc", -1, 2, "k", -1},    {"abc", 0, 3, "k", -1}, {"abc", 2, 1, "k", -1},
        {"abc", 0, 2, "", -1}, {"abc", 0, 2, nullptr, -1}, {"", 0, 0, "k", -1},    {"abc", 1, 1, "k", 0},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(EncrytionUtil::XORM(text, c.first, c.last, c.secret), c.result)
            << c.text << " " << c.first << ".." << c.last;
        if (c.result != 0) {
            EXPECT_EQ(text, c.text);
        }
    }
}

TEST(EncrytionUtilTest, scrambleWalksTheSecretAndNeverWritesZero) {
    std::string text = "policyKey";
    const char* secret = "pk";
    std::string scrambled = text;
    ASSERT_EQ(EncrytionUtil::XORM(scrambled, 0, static_cast<int>(text.size()) - 1, secret), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        char s = secret[i % 2];
        // A byte equal to its key byte would XOR to 0, so it is kept unchanged.
        char expected = text[i] == s ? s : static_cast<char>(text[i] ^ s);
        EXPECT_EQ(scrambled[i], expected) << "at " << i;
        EXPECT_NE(scrambled[i], '\0');
    }
    // 'p' meets the secret's 'p' at index 0 and stays as it was.
    EXPECT_EQ(scrambled[0], 'p');
    ASSERT_EQ(EncrytionUtil::XORM(scrambled, 0, static_cast<int>(text.size()) - 1, secret), 0);
    EXPECT_EQ(scrambled, text);
}

TEST(EncrytionUtilTest, onlyTheRangeChangesAndTheSecretRestartsAtIt) {
    std::string text = "abcdef";
    ASSERT_EQ(EncrytionUtil::XORM(text, 2, 4, "\x01\x02"), 0);
    // The key starts over at the range's first index, so 'c' at index 2 meets byte 1, 'd' byte 2
    // and 'e' byte 1 again.
    EXPECT_EQ(text, std::string("ab") + char('c' ^ 1) + char('d' ^ 2) + char('e' ^ 1) + "f");
    ASSERT_EQ(EncrytionUtil::XORM(text, 2, 4, "\x01\x02"), 0);
    EXPECT_EQ(text, "abcdef");
}
