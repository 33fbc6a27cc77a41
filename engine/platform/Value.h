// A dynamically typed value tree (null, bool, 64-bit integer, double, string, vector, map): what
// property lists and other data files are read into.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class Value;
using ValueVector = std::vector<Value>;
// Ordered by key so that iteration (and anything derived from it) is deterministic.
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Double, String, Vector, Map };

    Value() = default;  // null
    Value(bool v);
    Value(int v);
    Value(unsigned v);
    Value(long v);
    Value(long long v);
    // Unsigned values above the int64 range saturate at its maximum.
    Value(unsigned long v);
    Value(unsigned long long v);
    Value(double v);
    Value(float v);
    Value(const char* v);  // null pointer gives the empty string
    Value(std::string v);
    Value(ValueVector v);
    Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isDouble() const { return type_ == Type::Double; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Double; }
    bool isString() const { return type_ == Type::String; }
    bool isVector() const { return type_ == Type::Vector; }
    bool isMap() const { return type_ == Type::Map; }

    // Conversions never fail and never overflow: out-of-range numbers saturate, NaN gives 0 for
    // integers and false for bools, text that is not a number gives 0. Containers convert to
    // false / 0 / the empty string.
    //
    // bool: numbers are true when non-zero; strings are true for "true", "yes" and non-zero numbers
    // (case-insensitive), false otherwise.
    bool asBool() const;
    // Truncates toward zero and saturates at the int range.
    int asInt() const;
    // Truncates toward zero and saturates at the int64 range.
    int64_t asInt64() const;
    // Doubles beyond the float range become ±infinity; NaN stays NaN.
    float asFloat() const;
    double asDouble() const;
    // Numbers in shortest round-trip decimal form; bools as "true"/"false"; null as "".
    std::string asString() const;

    // The held container; an empty one for any other type. The mutable forms turn a null value
    // into an empty container first (so `v.asValueMap()["k"] = 1` builds a map), and return a
    // scratch container for other types, leaving the value untouched.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    // Map lookup: the value under `key`, or null when this is not a map or the key is missing.
    const Value* find(const std::string& key) const;
    // Map lookup returning a shared null value when missing (convenient for chained reads).
    const Value& operator[](const std::string& key) const;
    // Vector element, or a shared null value when out of range or not a vector.
    const Value& at(size_t index) const;
    // Number of elements of a vector or map; 0 otherwise.
    size_t size() const;

    // Deep equality: same type and same contents (an Integer 1 is not equal to a Double 1.0).
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value& null();

private:
    void destroy();
    void copyFrom(const Value& other);
    void moveFrom(Value& other) noexcept;

    Type type_ = Type::Null;
    union {
        int64_t int_ = 0;
        bool bool_;
        double double_;
    };
    // Strings and containers live out of line so that Value stays small and can hold itself.
    std::unique_ptr<std::string> string_;
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

// Converts a double to int64 without undefined behaviour: truncation toward zero, saturation at the
// range limits, NaN → 0.
int64_t saturatingDoubleToInt64(double v);
// Parses a whole decimal integer (optional sign, surrounding blanks ignored). False when the text is
// not one or does not fit int64.
bool parseInt64(const std::string& text, int64_t& out);
// Parses a whole decimal real ("1", "-2.5", ".5", "1e3"; surrounding blanks ignored), independent of
// the C locale. False when the text is not a number; "nan"/"inf" are accepted and give non-finite
// results, so callers that need a finite number check for it.
bool parseDouble(const std::string& text, double& out);
// Shortest decimal text that reads back as the same double ("0.1", "1e+100", "nan", "inf").
std::string formatDouble(double v);

}  // namespace fw
