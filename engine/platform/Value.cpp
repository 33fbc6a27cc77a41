/*
 * Implements a variant value: type_ says which member is live, with strings, vectors and maps held
 * through owning pointers. Copying duplicates the whole tree, while moving takes the pointer and
 * leaves the source Null. The as... readers convert between scalar types and fall back to zero,
 * false or empty where no conversion exists, so callers need not test the type first. Text goes
 * through parseInt64 and parseDouble, which the property list reader also uses.
 */
#include "platform/Value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace fw {

namespace {

// The const accessors return references, so a value of another type needs a lasting empty object
// to refer to.
const ValueVector& emptyVector() {
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyMap() {
    static const ValueMap empty;
    return empty;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The text between leading and trailing blanks, with one leading '+' dropped when a digit or a
// point follows (from_chars takes no '+').
std::pair<const char*, const char*> numberSpan(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && isBlank(*first)) ++first;
    while (last > first && isBlank(last[-1])) --last;
    // The check on the next character keeps "+-5" invalid: dropping its plus would turn it into
    // -5. "+5" becomes "5" and "+.5" becomes ".5".
    if (last - first >= 2 && *first == '+' && (std::isdigit(static_cast<unsigned char>(first[1])) || first[1] == '.')) {
        ++first;
    }
    return {first, last};
}

std::string lowercase(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Drops the fraction towards zero, so -3.9 gives -3. The limits are tested first because casting a
// double outside the int64 range is undefined; 1e300 gives the largest int64 and NaN gives 0.
int64_t saturatingDoubleToInt64(double v) {
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable; every double below it (and at or above -2^63) converts.
    constexpr double kLimit = 9223372036854775808.0;
    // The comparisons differ on purpose: 2^63 is one past the largest int64 and must be clamped,
    // while -2^63 is itself a valid int64 and goes through the cast.
    if (v >= kLimit) return std::numeric_limits<int64_t>::max();
    if (v < -kLimit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// The whole span must be a decimal number in range: "12abc", "1.5" and "99999999999999999999" all
// fail. `out` is left alone on failure.
bool parseInt64(const std::string& text, int64_t& out) {
    auto [first, last] = numberSpan(text);
    if (first == last) return false;
    int64_t value = 0;
    auto result = std::from_chars(first, last, value, 10);
    if (result.ec != std::errc() || result.ptr != last) return false;
    out = value;
    return true;
}

bool parseDouble(const std::string& text, double& out) {
    auto [first, last] = numberSpan(text);
    if (first == last) return false;
    double value = 0.0;
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars reports the same error for too small and too large and stores no value, so the
    // sign of the exponent tells them apart: "1e-400" reads as 0, "-1e-400" as -0 and "1e400" is
    // refused.
    if (result.ec == std::errc::result_out_of_range && result.ptr == last) {
        // Too small in magnitude reads as a signed zero; too large is not a usable number.
        std::string body(first, last);
        size_t e = body.find_first_of("eE");
        if (e != std::string::npos && e + 1 < body.size() && body[e + 1] == '-') {
            out = (body[0] == '-') ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    if (result.ec != std::errc() || result.ptr != last) return false;
    out = value;
    return true;
}

std::string formatDouble(double v) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

Value::Value(bool v) : type_(Type::Bool) { bool_ = v; }
Value::Value(int v) : type_(Type::Integer) { int_ = v; }
Value::Value(unsigned v) : type_(Type::Integer) { int_ = v; }
Value::Value(long v) : type_(Type::Integer) { int_ = v; }
Value::Value(long long v) : type_(Type::Integer) { int_ = v; }
Value::Value(unsigned long v) : Value(static_cast<unsigned long long>(v)) {}
// Values above the int64 maximum are clamped, since a plain cast would turn them negative: 2^64 -
// 1 is stored as 2^63 - 1. The unsigned long constructor delegates here for the same treatment.
Value::Value(unsigned long long v) : type_(Type::Integer) {
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<int64_t>::max());
    int_ = static_cast<int64_t>(v > kMax ? kMax : v);
}
Value::Value(double v) : type_(Type::Double) { double_ = v; }
Value::Value(float v) : type_(Type::Double) { double_ = v; }
Value::Value(const char* v) : type_(Type::String), string_(std::make_unique<std::string>(v ? v : "")) {}
Value::Value(std::string v) : type_(Type::String), string_(std::make_unique<std::string>(std::move(v))) {}
Value::Value(ValueVector v) : type_(Type::Vector), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::Map), map_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other) { copyFrom(other); }
Value::Value(Value&& other) noexcept { moveFrom(other); }

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copying before destroy also means that an allocation failure leaves this value
        // unchanged.
        Value copy(other);  // copy first: `other` may live inside this value
        destroy();
        moveFrom(copy);
    }
    return *this;
}

// In `v = std::move(v.asValueVector()[0])`, destroy frees the vector that holds the source, so the
// element is first taken out into a local.
Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        Value taken(std::move(other));  // `other` may live inside this value
        destroy();
        moveFrom(taken);
    }
    return *this;
}

Value::~Value() = default;

// Returns the value to Null. The assignments call it before moveFrom, which overwrites only the
// member of the new type and would leave an old string or container allocated.
void Value::destroy() {
    string_.reset();
    vector_.reset();
    map_.reset();
    type_ = Type::Null;
    int_ = 0;
}

// Expects a value that owns nothing yet. Containers are copied element by element through the
// Value copy constructor, so the result shares no data with the source.
void Value::copyFrom(const Value& other) {
    type_ = other.type_;
    switch (other.type_) {
        case Type::Null: int_ = 0; break;
        case Type::Bool: bool_ = other.bool_; break;
        case Type::Integer: int_ = other.int_; break;
        case Type::Double: double_ = other.double_; break;
        case Type::String: string_ = std::make_unique<std::string>(*other.string_); break;
        case Type::Vector: vector_ = std::make_unique<ValueVector>(*other.vector_); break;
        case Type::Map: map_ = std::make_unique<ValueMap>(*other.map_); break;
    }
}

// The source must end as Null: its pointer is empty after the move, and a type_ still saying
// String would make the next reader dereference it. Being noexcept also lets std::vector move its
// elements when it grows.
void Value::moveFrom(Value& other) noexcept {
    type_ = other.type_;
    int_ = 0;
    switch (other.type_) {
        case Type::Null: break;
        case Type::Bool: bool_ = other.bool_; break;
        case Type::Integer: int_ = other.int_; break;
        case Type::Double: double_ = other.double_; break;
        case Type::String: string_ = std::move(other.string_); break;
        case Type::Vector: vector_ = std::move(other.vector_); break;
        case Type::Map: map_ = std::move(other.map_); break;
    }
    other.type_ = Type::Null;
    other.int_ = 0;
}

// Text is true for "true" and "yes" in either case and for non-zero numbers, so "0.5" is true. The
// words are compared without trimming, so " true " is false, while " 1 " is true because number
// parsing skips blanks.
bool Value::asBool() const {
    switch (type_) {
        case Type::Bool: return bool_;
        case Type::Integer: return int_ != 0;
        case Type::Double: return double_ != 0.0 && !std::isnan(double_);
        case Type::String: {
            std::string lower = lowercase(*string_);
            if (lower == "true" || lower == "yes") return true;
            double d = 0.0;
            return parseDouble(*string_, d) && d != 0.0 && !std::isnan(d);
        }
        default: return false;
    }
}

int64_t Value::asInt64() const {
    switch (type_) {
        case Type::Bool: return bool_ ? 1 : 0;
        case Type::Integer: return int_;
        case Type::Double: return saturatingDoubleToInt64(double_);
        case Type::String: {
            int64_t i = 0;
            // Integers are tried first because a double can't hold all of them: "9007199254740993"
            // stays exact here but would end in 2 as a double. The second attempt handles "2.7",
            // which gives 2, and integers too long for int64, which saturate.
            if (parseInt64(*string_, i)) return i;
            double d = 0.0;
            if (parseDouble(*string_, d)) return saturatingDoubleToInt64(d);
            return 0;
        }
        default: return 0;
    }
}

// Clamps instead of cutting off high bits: with a 32-bit int, 3000000000 gives 2147483647.
int Value::asInt() const {
    int64_t v = asInt64();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (type_) {
        case Type::Bool: return bool_ ? 1.0 : 0.0;
        case Type::Integer: return static_cast<double>(int_);
        case Type::Double: return double_;
        case Type::String: {
            double d = 0.0;
            return parseDouble(*string_, d) ? d : 0.0;
        }
        default: return 0.0;
    }
}

// The range is checked before the cast, because converting a double beyond float's range is
// undefined. Such values become infinity with their sign kept.
float Value::asFloat() const {
    double d = asDouble();
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

std::string Value::asString() const {
    switch (type_) {
        case Type::Bool: return bool_ ? "true" : "false";
        case Type::Integer: return std::to_string(int_);
        case Type::Double: return formatDouble(double_);
        case Type::String: return *string_;
        default: return std::string();
    }
}

const ValueVector& Value::asValueVector() const { return type_ == Type::Vector ? *vector_ : emptyVector(); }
const ValueMap& Value::asValueMap() const { return type_ == Type::Map ? *map_ : emptyMap(); }

// A Null value turns into an empty vector, so a caller can start filling a new value directly.
// Other types keep their content and hand out a scratch vector: writes to it don't reach this
// value, and the next such call on the same thread clears it, so don't keep the reference.
ValueVector& Value::asValueVector() {
    if (type_ == Type::Null) {
        type_ = Type::Vector;
        vector_ = std::make_unique<ValueVector>();
    }
    if (type_ == Type::Vector) return *vector_;
    static thread_local ValueVector scratch;
    scratch.clear();
    return scratch;
}

// Works like the vector form, with its own scratch map: on a Null value, `v.asValueMap()["a"] = 1`
// creates the map and the entry.
ValueMap& Value::asValueMap() {
    if (type_ == Type::Null) {
        type_ = Type::Map;
        map_ = std::make_unique<ValueMap>();
    }
    if (type_ == Type::Map) return *map_;
    static thread_local ValueMap scratch;
    scratch.clear();
    return scratch;
}

// Null means that the key is missing or this is not a map; a key stored with a Null value gives a
// valid pointer. The pointer refers into the map and ends with its entry.
const Value* Value::find(const std::string& key) const {
    if (type_ != Type::Map) return nullptr;
    auto it = map_->find(key);
    return it == map_->end() ? nullptr : &it->second;
}

// Unlike std::map's operator, this does not insert. A miss gives the shared Null, so `v["a"]["b"]`
// works even when "a" is missing.
const Value& Value::operator[](const std::string& key) const {
    const Value* found = find(key);
    return found ? *found : null();
}

const Value& Value::at(size_t index) const {
    if (type_ != Type::Vector || index >= vector_->size()) return null();
    return (*vector_)[index];
}

size_t Value::size() const {
    if (type_ == Type::Vector) return vector_->size();
    if (type_ == Type::Map) return map_->size();
    return 0;
}

// Types must match before contents are compared, so Integer 1 and Double 1.0 differ. Containers
// compare their elements through this same operator.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::Null: return true;
        case Type::Bool: return bool_ == other.bool_;
        case Type::Integer: return int_ == other.int_;
        // NaN counts as equal to NaN here, unlike in plain double comparison, so a copied tree
        // that contains one still equals its source.
        case Type::Double: return double_ == other.double_ || (std::isnan(double_) && std::isnan(other.double_));
        case Type::String: return *string_ == *other.string_;
        case Type::Vector: return *vector_ == *other.vector_;
        case Type::Map: return *map_ == *other.map_;
    }
    return false;
}

const Value& Value::null() {
    static const Value value{};
    return value;
}

}  // namespace fw
