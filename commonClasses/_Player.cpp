/*
 * Turns players into leaderboard text and back, with number readers that clamp and log instead of
 * overflowing. For a text that ends in a mode type, getModeFromScoresString comes first: it cuts
 * the mode off, and convertStringToPlayers then splits the rest into records and each record into
 * fields. Both levels of splitting rest on splitAll, and the numeric fields go through
 * cppStringToInt and scoreFromText.
 */
#include "_Player.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/Log.h"

const char* const kPlayerDataSplitString = "#@@#*&!&*";
const char* const kPlayerInfoSplitString = "-:rippleSplit:-";

namespace {

// Text from outside can be long; log lines show only its start.
std::string excerpt(const std::string& text) {
    const size_t limit = 40;
    return text.size() <= limit ? text : text.substr(0, limit) + "...";
}

// Splits at every occurrence of `separator`, keeping every piece (n separators give n + 1 pieces).
std::vector<std::string> splitAll(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos) break;
        pieces.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace

std::string intToCppString(int value) {
    return std::to_string(value);
}

int64_t cppStringToInt64(const std::string& text) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulated as a negative number: its range holds INT64_MIN.
    int64_t value = 0;
    bool clamped = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        // The division truncates toward zero, which makes this the exact test for whether value *
        // 10 − digit still fits. With value −922337203685477580, a digit 8 passes and gives
        // INT64_MIN itself, while a digit 9 has the bound −922337203685477579 and clamps. Once
        // clamped, further digits leave the value at INT64_MIN.
        if (value < (INT64_MIN + digit) / 10) {
            clamped = true;
            value = INT64_MIN;
        } else if (!clamped) {
            value = value * 10 - digit;
        }
    }
    if (!negative) {
        // INT64_MIN has no positive counterpart, so negating it would overflow. The text
        // 9223372036854775808 lands here and is read as INT64_MAX.
        if (value == INT64_MIN) {
            clamped = true;
            value = INT64_MAX;
        } else {
            value = -value;
        }
    }
    if (clamped)
        fw::log("number \"%s\" is out of range, read as %lld", excerpt(text).c_str(),
                static_cast<long long>(value));
    return value;
}

// Reads in 64 bits first, so that a value just past the int range is seen and clamped: 2147483648
// becomes 2147483647.
int cppStringToInt(const std::string& text) {
    int64_t wide = cppStringToInt64(text);
    if (wide > INT_MAX || wide < INT_MIN) {
        int value = wide > INT_MAX ? INT_MAX : INT_MIN;
        fw::log("number \"%s\" is out of range, read as %d", excerpt(text).c_str(), value);
        return value;
    }
    return static_cast<int>(wide);
}

double cppStringToFloat(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// Reads the text both as a floating-point number and as an integer, and compares where the two
// stopped. For 12345 both stop at the end and the integer is used. For 1.2345E4 the integer
// reading stops after the 1, so the double 12345 is used. Without any number both stop at the
// start and the result is 0.
int64_t scoreFromText(const std::string& text) {
    const char* begin = text.c_str();
    char* floatEnd = nullptr;
    double value = std::strtod(begin, &floatEnd);
    char* intEnd = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by strtod
    // would otherwise be taken for its own.
    errno = 0;
    long long whole = std::strtoll(begin, &intEnd, 10);
    bool intRange = errno != ERANGE;
    // When the integer reading covers the whole number the score is exact at any size.
    if (intEnd == floatEnd && intEnd != begin) {
        if (!intRange) fw::log("score \"%s\" is out of range, read as %lld", excerpt(text).c_str(), whole);
        return static_cast<int64_t>(whole);
    }
    if (!std::isfinite(value)) {
        fw::log("score \"%s\" is not a finite number, read as 0", excerpt(text).c_str());
        return 0;
    }
    // 2^63 is exactly representable; every double below it (and at or above −2^63) converts safely.
    const double limit = 9223372036854775808.0;
    if (value >= limit) {
        fw::log("score \"%s\" is out of range, read as the largest score", excerpt(text).c_str());
        return INT64_MAX;
    }
    if (value < -limit) {
        fw::log("score \"%s\" is out of range, read as the smallest score", excerpt(text).c_str());
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

void stringToVectorWithChar(std::vector<std::string>& out, const std::string& text, std::string separator) {
    // In splitAll an empty separator would match without moving forward, and the loop would never
    // end.
    if (separator.empty()) {
        if (!text.empty()) out.push_back(text);
        return;
    }
    std::vector<std::string> pieces = splitAll(text, separator);
    // splitAll returns at least one piece, so back() is valid. An empty text gives one empty
    // piece, which is dropped here, so nothing is appended.
    if (pieces.back().empty()) pieces.pop_back();
    for (auto& piece : pieces) out.push_back(std::move(piece));
}

// The fields are written as they are, so the alias, id and title must contain neither separator if
// the record is to be read back unchanged. Five field separators make the six fields, and their
// order must match the indexes in convertStringToPlayers.
std::string PlayerToString(const _Player& player) {
    std::string field = kPlayerDataSplitString;
    return std::to_string(player.photo) + field + std::to_string(player.level) + field +
           std::to_string(static_cast<long long>(player.scores)) + field + player.alias + field +
           player.playerID + field + player.title + kPlayerInfoSplitString;
}

void convertStringToPlayers(std::vector<_Player>& out, std::string& text) {
    if (text.find(kPlayerInfoSplitString) == std::string::npos) {
        if (!text.empty())
            fw::log("scores text without a record separator holds no record: \"%s\"", excerpt(text).c_str());
        return;
    }
    std::vector<std::string> records;
    // The text's closing record separator leaves no empty record behind. A mode type still at the
    // end would arrive as a record with one field and be skipped with a log line.
    stringToVectorWithChar(records, text, kPlayerInfoSplitString);
    for (const std::string& record : records) {
        // Every field is kept, so a record whose last field (the title) is empty still has six.
        std::vector<std::string> fields = splitAll(record, kPlayerDataSplitString);
        if (fields.size() < 6) {
            fw::log("leaderboard record with %zu of 6 fields skipped: \"%s\"", fields.size(),
                    excerpt(record).c_str());
            continue;
        }
        if (fields.size() > 6) {
            fw::log("leaderboard record with %zu fields: only the first 6 are read", fields.size());
        }
        _Player player;
        player.photo = cppStringToInt(fields[0]);
        player.level = cppStringToInt(fields[1]);
        player.scores = scoreFromText(fields[2]);
        player.alias = fields[3];
        player.playerID = fields[4];
        player.title = fields[5];
        out.push_back(std::move(player));
    }
}

int getModeFromScoresString(std::string& text) {
    const std::string separator = kPlayerInfoSplitString;
    size_t at = text.rfind(separator);
    // Without a separator the whole text is taken as the mode, and the erase below leaves it
    // empty.
    size_t modeStart = at == std::string::npos ? 0 : at + separator.size();
    std::string modeText = text.substr(modeStart);
    text.erase(modeStart);
    const char* p = modeText.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    // cppStringToInt returns 0 both for a real 0 and for no number, so the first digit is checked
    // here to keep mode 0 apart from −1. The text has already been cut in either case.
    if (*p < '0' || *p > '9') {
        fw::log("scores text ends without a mode type: \"%s\"", excerpt(modeText).c_str());
        return -1;
    }
    return cppStringToInt(modeText);
}
