/*
 * Checks the text form that player records travel in, from the small helpers up to a whole scores
 * string. A scores string is a run of records, each made of six fields joined by the field
 * separator and closed by the record separator, with the mode number after the last one. A reader
 * calls getModeFromScoresString first, which cuts the mode off the string in place, and then
 * passes the remaining records to convertStringToPlayers. What gets logged is part of the expected
 * behaviour, so several tables name it beside the value.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "_Player.h"
#include "core/Log.h"

namespace {

const std::string F = kPlayerDataSplitString;
const std::string R = kPlayerInfoSplitString;

// Joins raw field texts without going through PlayerToString, so a test can hold a form the writer
// would not produce, such as " 7" or "1.5e3". The title is followed directly by the record
// separator, with no field separator in between.
std::string record(const std::string& photo, const std::string& level, const std::string& score,
                   const std::string& alias, const std::string& id, const std::string& title) {
    return photo + F + level + F + score + F + alias + F + id + F + title + R;
}

}  // namespace

TEST(PlayerTextFormatTest, separatorsAreTheHostsOwn) {
    // The literal texts are pinned here because the other tests build their input from the
    // constants and would still pass if a constant changed.
    EXPECT_STREQ(kPlayerDataSplitString, "#@@#*&!&*");
    EXPECT_STREQ(kPlayerInfoSplitString, "-:rippleSplit:-");
}

TEST(PlayerTextFormatTest, splittingKeepsInnerEmptyPiecesAndDropsOnlyAnEmptyTail) {
    struct Case {
        std::string text;
        std::string separator;
        std::vector<std::string> pieces;
    };
    // Position decides whether an empty piece survives: "a,b," loses its empty tail, while ",a"
    // keeps its empty head. In "a--b----c" the four dashes are two separators in a row, which
    // gives an empty piece between b and c.
    const Case cases[] = {
        {"a,b,", ",", {"a", "b"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"abc", ",", {"abc"}},
        {"", ",", {}},
        {",a", ",", {"", "a"}},
        {"a--b----c", "--", {"a", "b", "", "c"}},
        {"a" + R + "b" + R, R, {"a", "b"}},
        // An empty separator is no separator: one piece, and no endless search.
        {"a,b", "", {"a,b"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        // The entry already in the vector must still be there afterwards: pieces are appended, and
        // the vector is not cleared.
        std::vector<std::string> out{"kept"};
        stringToVectorWithChar(out, c.text, c.separator);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << "text \"" << c.text << "\" separator \"" << c.separator << "\"";
    }
}

TEST(PlayerTextFormatTest, integersReadLikeAtoiWithoutOverflow) {
    struct Case {
        std::string text;
        int value;
        bool logged;
    };
    // Leading spaces and a sign are accepted, and reading stops at the first character that is not
    // a digit. Text without digits gives 0 silently. A value past either limit is clamped to that
    // limit and logged, while the limits themselves, such as 2147483647, pass without a log line.
    const Case cases[] = {
        {"42", 42, false},
        {"  -17xyz", -17, false},
        {"+8", 8, false},
        {"", 0, false},
        {"abc", 0, false},
        {"2147483647", INT_MAX, false},
        {"-2147483648", INT_MIN, false},
        {"2147483648", INT_MAX, true},
        {"-99999999999999999999999", INT_MIN, true},
        {"99999999999999999999999999999", INT_MAX, true},
    };
    for (const Case& c : cases) {
        fw::LogCapture capture;
        EXPECT_EQ(cppStringToInt(c.text), c.value) << c.text;
        EXPECT_EQ(capture.contains("out of range"), c.logged) << c.text;
    }
    EXPECT_EQ(cppStringToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(cppStringToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(cppStringToInt64("9223372036854775808"), INT64_MAX);
    EXPECT_EQ(intToCppString(-305), "-305");
    // INT_MIN has no positive counterpart in an int, so a conversion that negated the value first
    // would overflow here.
    EXPECT_EQ(intToCppString(INT_MIN), "-2147483648");
}

TEST(PlayerTextFormatTest, scoresReadInFullPrecisionAndTruncated) {
    struct Case {
        std::string text;
        int64_t score;
        const char* logFragment;  // null: nothing logged
    };
    // Fractions are cut toward zero, so -99.9 gives -99 and not -100. Empty or unreadable text is
    // a silent 0, but "nan" and "inf" are logged, and values beyond 64 bits are clamped to the
    // nearer limit and logged.
    const Case cases[] = {
        {"20000001", 20000001, nullptr},  // beyond single precision's exact range
        {"12345", 12345, nullptr},
        {"12345.0", 12345, nullptr},
        {"1.2345E4", 12345, nullptr},
        {"20000001.0", 20000001, nullptr},
        {"9007199254740993", 9007199254740993LL, nullptr},  // 2^53 + 1: exact through the integer reading
        {"99.9", 99, nullptr},
        {"-99.9", -99, nullptr},
        {"", 0, nullptr},
        {"junk", 0, nullptr},
        {"nan", 0, "not a finite number"},
        {"inf", 0, "not a finite number"},
        {"1e300", INT64_MAX, "out of range"},
        {"-1e300", INT64_MIN, "out of range"},
        {"99999999999999999999", INT64_MAX, "out of range"},
    };
    for (const Case& c : cases) {
        fw::LogCapture capture;
        EXPECT_EQ(scoreFromText(c.text), c.score) << c.text;
        if (c.logFragment != nullptr) {
            EXPECT_TRUE(capture.contains(c.logFragment)) << c.text << ": " << capture.text();
        } else {
            EXPECT_EQ(capture.count(), 0) << c.text << ": " << capture.text();
        }
    }
    // A 32-bit float would round 20000001 to 20000000, so this holds just as long as the result
    // keeps double precision.
    EXPECT_DOUBLE_EQ(cppStringToFloat("20000001"), 20000001.0);
}

TEST(PlayerTextFormatTest, recordRoundTripsThroughTheScoresString) {
    _Player ann;
    ann.photo = 3;
    ann.level = 5;
    ann.scores = 120000;
    ann.alias = "Ann";
    ann.playerID = "abc";
    ann.title = "T";
    std::string text = PlayerToString(ann) + "1";
    EXPECT_EQ(text, record("3", "5", "120000", "Ann", "abc", "T") + "1");

    EXPECT_EQ(getModeFromScoresString(text), 1);
    EXPECT_EQ(text, PlayerToString(ann));
    std::vector<_Player> players;
    convertStringToPlayers(players, text);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].photo, 3);
    EXPECT_EQ(players[0].level, 5);
    EXPECT_EQ(players[0].scores, 120000);
    EXPECT_EQ(players[0].alias, "Ann");
    EXPECT_EQ(players[0].playerID, "abc");
    EXPECT_EQ(players[0].title, "T");

    // A 64-bit best score is written in full and read back exactly.
    ann.scores = 5000000000123LL;
    std::string big = PlayerToString(ann);
    players.clear();
    convertStringToPlayers(players, big);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].scores, 5000000000123LL);
}

TEST(PlayerTextFormatTest, modeTypeIsTheTextAfterTheLastRecord) {
    struct Case {
        std::string text;
        int mode;
        std::string rest;
    };
    const std::string one = record("1", "2", "3", "a", "b", "c");
    // Whatever follows the last record separator is removed even when it is no number: the "x" is
    // gone from the text although the mode comes back as -1.
    const Case cases[] = {
        {one + one + "2", 2, one + one},
        {one + "4", 4, one},
        {"3", 3, ""},          // no records at all, just the mode
        {one, -1, one},        // the mode is missing
        {one + "x", -1, one},  // not a number
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        // The call shortens its argument, so it gets a copy and the case's own text stays whole
        // for the failure messages.
        std::string text = c.text;
        fw::LogCapture capture;
        EXPECT_EQ(getModeFromScoresString(text), c.mode) << c.text;
        EXPECT_EQ(text, c.rest) << c.text;
        EXPECT_EQ(capture.contains("without a mode type"), c.mode == -1) << c.text;
    }
}

TEST(PlayerTextFormatTest, incompleteRecordsYieldNothingAndAreLogged) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> aliases;  // of the records read
        int loggedLines;
    };
    // A broken record costs one log line and does not stop the records after it. "five fields" and
    // "empty title kept" differ by a single field separator before the record's end: with it the
    // title is present but empty and the record counts, without it the record is dropped. A
    // seventh field is logged and ignored.
    const Case cases[] = {
        {"no record separator", "1" + F + "2" + F + "3" + F + "a" + F + "b" + F + "c", {}, 1},
        {"empty text", "", {}, 0},
        {"five fields", "1" + F + "2" + F + "3" + F + "a" + F + "b" + R, {}, 1},
        {"one field", "junk" + R, {}, 1},
        {"bad then good", "junk" + R + record("1", "2", "3", "good", "id", "t"), {"good"}, 1},
        {"empty record between",
         record("1", "2", "3", "x", "i", "t") + R + record("1", "2", "3", "y", "j", "t"),
         {"x", "y"},
         1},
        {"empty title kept", record("1", "2", "3", "z", "k", ""), {"z"}, 0},
        {"seven fields", "1" + F + "2" + F + "3" + F + "w" + F + "i" + F + "t" + F + "extra" + R, {"w"}, 1},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::vector<_Player> players;
        fw::LogCapture capture;
        convertStringToPlayers(players, text);
        std::vector<std::string> aliases;
        for (const _Player& p : players) aliases.push_back(p.alias);
        EXPECT_EQ(aliases, c.aliases) << c.name;
        EXPECT_EQ(capture.count(), c.loggedLines) << c.name << ": " << capture.text();
    }
}

TEST(PlayerTextFormatTest, fieldsAreReadAsTheyStand) {
    std::string text = record(" 7", "-3", "1.5e3", "  spaced  ", "g:123", "Title one") +
                       record("11", "99999999999", "0", "", "", "x");
    std::vector<_Player> players;
    convertStringToPlayers(players, text);
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].photo, 7);
    EXPECT_EQ(players[0].level, -3);  // checked later, when the merge takes the record
    EXPECT_EQ(players[0].scores, 1500);
    EXPECT_EQ(players[0].alias, "  spaced  ");
    EXPECT_EQ(players[0].playerID, "g:123");
    EXPECT_EQ(players[0].title, "Title one");
    // Photo 11 lies outside 1-10 and is still returned as read; range checks are not part of the
    // conversion. The level 99999999999 has already been clamped to INT_MAX by the integer
    // reading.
    EXPECT_EQ(players[1].photo, 11);
    EXPECT_EQ(players[1].level, INT_MAX);
    EXPECT_EQ(players[1].alias, "");
}
