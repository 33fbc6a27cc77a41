/*
 * Checks a value type that holds null, scalars, text, maps or vectors, along with the functions
 * that turn text into numbers and back. The scalar tests are tables in which one row pairs a value
 * with the result expected from the accessors. The container tests build nested values, read them
 * by chained lookups, and change a copy to see that the source stays as it was. The last test
 * calls the number parsers and the formatter directly, without a value in between.
 */
#include "platform/Value.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using fw::Value;
using fw::ValueMap;
using fw::ValueVector;

TEST(ValueTest, conversionsBetweenScalarTypes) {
    struct Case {
        const char* what;
        Value value;
        bool asBool;
        int64_t asInt64;
        double asDouble;
        std::string asString;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // int64_t is long on some platforms and long long on others, so the row built from this limit
    // casts to long long to name one constructor everywhere.
    const int64_t maxI = std::numeric_limits<int64_t>::max();
    const int64_t minI = std::numeric_limits<int64_t>::min();
    // Text counts as a number when the whole of it is one apart from outer spaces, so "12abc"
    // gives 0 rather than 12. Truth follows a different rule for words: "yes" and "TRUE" are true
    // although their numeric value is 0. The unsigned maximum is clamped when the value is built,
    // which is why its text also reads 9223372036854775807.
    const Case cases[] = {
        {"null", Value(), false, 0, 0.0, ""},
        {"true", Value(true), true, 1, 1.0, "true"},
        {"false", Value(false), false, 0, 0.0, "false"},
        {"int", Value(-42), true, -42, -42.0, "-42"},
        {"int64 max", Value(static_cast<long long>(maxI)), true, maxI, 9223372036854775807.0, "9223372036854775807"},
        {"double truncates toward zero", Value(-2.75), true, -2, -2.75, "-2.75"},
        {"double shortest text", Value(0.1), true, 0, 0.1, "0.1"},
        {"double beyond int64 saturates", Value(1e300), true, maxI, 1e300, "1e+300"},
        {"negative beyond int64 saturates", Value(-1e300), true, minI, -1e300, "-1e+300"},
        {"infinity saturates", Value(inf), true, maxI, inf, "inf"},
        {"string integer", Value("  17 "), true, 17, 17.0, "  17 "},
        {"string plus sign", Value("+5"), true, 5, 5.0, "+5"},
        {"string real", Value("2.5e1"), true, 25, 25.0, "2.5e1"},
        {"string huge integer", Value("99999999999999999999999"), true, maxI, 1e23, "99999999999999999999999"},
        {"string word", Value("yes"), true, 0, 0.0, "yes"},
        {"string TRUE", Value("TRUE"), true, 0, 0.0, "TRUE"},
        {"string zero", Value("0"), false, 0, 0.0, "0"},
        {"string not a number", Value("12abc"), false, 0, 0.0, "12abc"},
        {"unsigned above int64", Value(18446744073709551615ull), true, maxI, 9223372036854775807.0, "9223372036854775807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt64(), c.asInt64);
        EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(ValueTest, narrowConversionsSaturateAndNaNIsHarmless) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(Value(1e12).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(-1e12).asInt(), std::numeric_limits<int>::min());
    // Keeping just the low 32 bits of 5000000000 would give 705032704; the conversion must clamp
    // to the int limit instead.
    EXPECT_EQ(Value(static_cast<long long>(5000000000LL)).asInt(), std::numeric_limits<int>::max());
    // NaN compares false with both limits, so a clamp made of comparisons does not catch it, and
    // casting it to an integer is undefined in C++. It needs its own path to 0.
    EXPECT_EQ(Value(nan).asInt64(), 0);
    EXPECT_EQ(Value(nan).asInt(), 0);
    EXPECT_FALSE(Value(nan).asBool());
    EXPECT_TRUE(std::isnan(Value(nan).asFloat()));
    // Narrowing to float overflows to infinity, unlike the integer conversions, which stop at the
    // largest finite number.
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(-1e300).asFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(Value(0.25).asFloat(), 0.25f);
    EXPECT_FLOAT_EQ(Value("{1.5}").asFloat(), 0.0f);
}

TEST(ValueTest, containersAndLookups) {
    ValueMap inner{{"x", Value(1)}, {"y", Value("two")}};
    Value v(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value(1), Value(2.5), Value(true)})}});

    EXPECT_TRUE(v.isMap());
    EXPECT_EQ(v.size(), 2u);
    EXPECT_EQ(v["inner"]["y"].asString(), "two");
    EXPECT_EQ(v["list"].at(1).asDouble(), 2.5);
    // A missing key yields a null value that can itself be indexed, so a chain of lookups needs no
    // check at each step. The same holds for index 7 in a list of three.
    EXPECT_TRUE(v["missing"]["deeper"].isNull());
    EXPECT_TRUE(v["list"].at(7).isNull());
    // find reports absence as a null pointer, where operator[] gives a null value.
    EXPECT_EQ(v.find("nope"), nullptr);
    EXPECT_TRUE(v["list"].asValueMap().empty());
    EXPECT_TRUE(Value(3).asValueVector().empty());
    EXPECT_EQ(Value(3).size(), 0u);

    // Copies are deep: changing one leaves the other.
    Value copy = v;
    copy.asValueMap()["inner"].asValueMap()["x"] = Value(99);
    EXPECT_EQ(v["inner"]["x"].asInt(), 1);
    EXPECT_EQ(copy["inner"]["x"].asInt(), 99);
    EXPECT_NE(copy, v);
    // Equality compares nested contents, so putting x back to 1 makes the two trees equal again.
    copy.asValueMap()["inner"].asValueMap()["x"] = Value(1);
    EXPECT_EQ(copy, v);

    // A null value becomes a container on first mutable use; other scalars stay what they are.
    Value built;
    built.asValueVector().push_back(Value("a"));
    EXPECT_TRUE(built.isVector());
    EXPECT_EQ(built.size(), 1u);
    Value scalar(5);
    scalar.asValueMap()["k"] = Value(1);
    EXPECT_TRUE(scalar.isInteger());
    EXPECT_EQ(scalar.asInt(), 5);
}

TEST(ValueTest, assigningAChildToItsParentIsSafe) {
    Value tree(ValueMap{{"child", Value(ValueVector{Value("leaf")})}});
    // The source lives inside the target. Freeing the old map before the child is copied would
    // destroy the vector being read.
    tree = tree["child"];
    ASSERT_TRUE(tree.isVector());
    EXPECT_EQ(tree.at(0).asString(), "leaf");

    Value moved(ValueMap{{"child", Value(7)}});
    Value& child = moved.asValueMap()["child"];
    // Here the child is a reference into the map that the assignment replaces, so its content must
    // be taken out before that map is released.
    moved = std::move(child);
    EXPECT_EQ(moved.asInt(), 7);
}

TEST(ValueTest, equalityIsTypeStrict) {
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(), Value());
    // The explicit length 3 keeps the bytes after the zero; built from a plain C string, each of
    // these would be just "a" and the next check would fail.
    EXPECT_EQ(Value(std::string("a\0b", 3)), Value(std::string("a\0b", 3)));
    EXPECT_NE(Value(std::string("a\0b", 3)), Value(std::string("a\0c", 3)));
}

TEST(ValueTest, numberTextHelpers) {
    struct Case {
        const char* text;
        bool isInt;
        int64_t intValue;
        bool isReal;
        double realValue;
    };
    // An integer has no point or exponent and must fit 64 bits: 9223372036854775808 is one too
    // large, yet still parses as a real. For reals, underflow is accepted as 0 (1e-400) while
    // overflow is refused (1e400).
    const Case cases[] = {
        {"0", true, 0, true, 0.0},
        {"-9223372036854775808", true, std::numeric_limits<int64_t>::min(), true, -9223372036854775808.0},
        {"9223372036854775808", false, 0, true, 9223372036854775808.0},
        {"\t12\n", true, 12, true, 12.0},
        {"1.", false, 0, true, 1.0},
        {".5", false, 0, true, 0.5},
        {"-.5e-1", false, 0, true, -0.05},
        {"1e-400", false, 0, true, 0.0},
        {"1e400", false, 0, false, 0.0},
        {"", false, 0, false, 0.0},
        {"+", false, 0, false, 0.0},
        {"+-1", false, 0, false, 0.0},
        {"1 2", false, 0, false, 0.0},
        {"0x10", false, 0, false, 0.0},
        {"1,5", false, 0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -1, so a parser that reports success without writing its output is
        // noticed.
        int64_t i = -1;
        EXPECT_EQ(fw::parseInt64(c.text, i), c.isInt);
        if (c.isInt) {
            EXPECT_EQ(i, c.intValue);
        }
        double d = -1.0;
        EXPECT_EQ(fw::parseDouble(c.text, d), c.isReal);
        if (c.isReal) {
            EXPECT_DOUBLE_EQ(d, c.realValue);
        }
    }
    // The list includes the negative subnormal nearest zero and the largest finite double. The
    // comparison is exact, since the formatted text must lead back to the same number.
    for (double d : {0.1, 1.0 / 3.0, 123456789.125, -5e-324, 1.7976931348623157e308}) {
        double back = 0.0;
        ASSERT_TRUE(fw::parseDouble(fw::formatDouble(d), back));
        EXPECT_EQ(back, d) << fw::formatDouble(d);
    }
}
