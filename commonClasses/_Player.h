// One entry of a mode's nine-place list, and the leaderboard text format in which the host delivers
// entries: six fields per record, field separator "#@@#*&!&*", record separator "-:rippleSplit:-",
// then the mode type in decimal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Separators of the leaderboard text format (the host asks for them through native entry points).
extern const char* const kPlayerDataSplitString;  // between fields: "#@@#*&!&*"
extern const char* const kPlayerInfoSplitString;  // after each record: "-:rippleSplit:-"

// A plain value: copying copies every field.
struct _Player {
    int32_t photo = 1;     // portrait number 1–10
    int32_t level = 1;     // highest level reached with the best score
    int64_t scores = 0;    // best score; lists are ordered by it
    std::string alias;     // display name
    std::string playerID;  // game-service id; "localplayerid" marks the local player without one
    std::string title;     // second line under the name
};

// Decimal text of `value` (leading minus sign for negatives).
std::string intToCppString(int value);

// The leading decimal integer of `text` as the C library reads it (blanks, sign, digits), 0 when
// there is none. Out-of-range values are clamped to the int range and logged instead of overflowing.
int cppStringToInt(const std::string& text);

// Same reading for 64-bit values (stored counters, the host's numbers).
int64_t cppStringToInt64(const std::string& text);

// The leading decimal floating-point number of `text` (strtod reading), in double precision so that
// every integer below 2^53 comes back exactly; 0 when there is none.
double cppStringToFloat(const std::string& text);

// A leaderboard score field as a 64-bit integer: an integer text is read exactly; any other decimal
// form (12345.0, 1.2345E4) in double precision, truncated toward zero. A non-finite value reads as 0
// and one beyond the 64-bit range as its nearest end, each with a log line.
int64_t scoreFromText(const std::string& text);

// Appends to `out` the pieces of `text` between occurrences of `separator`, in order, keeping empty
// pieces between adjacent separators; the piece after the last separator only when non-empty. An
// empty separator counts as no separator (the whole text is one piece, when non-empty).
void stringToVectorWithChar(std::vector<std::string>& out, const std::string& text, std::string separator);

// One record in the leaderboard text format, closing record separator included.
std::string PlayerToString(const _Player& player);

// Appends one `_Player` per complete record of `text`, in text order. A text without a record
// separator, or a record with fewer than six fields, yields no record for it (logged).
void convertStringToPlayers(std::vector<_Player>& out, std::string& text);

// Reads the mode type written after the last record separator and removes it from `text` (which then
// ends with the separator, or is empty when it held no record). −1 when no number is there (logged).
int getModeFromScoresString(std::string& text);
