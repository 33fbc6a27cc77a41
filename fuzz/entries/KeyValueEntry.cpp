/*
 * Runs the whole input through ReadConfigData and checks the form of each table entry, then gives
 * AnalyseLine the same text line by line and checks that key and value come from that line.
 */
#include <map>
#include <string>

#include "FuzzEntries.h"
#include "Localizable.h"

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

int fuzzKeyValue(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> table;
    ReadConfigData(text, table);
    for (const auto& entry : table) {
        const std::string& key = entry.first;
        const std::string& value = entry.second;
        FUZZ_CHECK(!key.empty());
        FUZZ_CHECK(!blank(key.front()) && !blank(key.back()));
        // A value may be empty, and that test must come first because front and back need at least
        // one character.
        FUZZ_CHECK(value.empty() || (!blank(value.front()) && !blank(value.back())));
        FUZZ_CHECK(key.find('=') == std::string::npos);
        FUZZ_CHECK(key.find('#') == std::string::npos && value.find('#') == std::string::npos);
        FUZZ_CHECK(key.find('\n') == std::string::npos && value.find('\n') == std::string::npos);
    }
    // Every line that is read on its own gives a key and value found in the text itself.
    size_t start = 0;
    // The <= also tries the empty line after a final newline: "a=b\n" gives "a=b" at 0, then "" at
    // 4, and start becomes 5.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::string key;
        std::string value;
        if (AnalyseLine(line, key, value)) {
            FUZZ_CHECK(line.find(key) != std::string::npos);
            FUZZ_CHECK(line.find(value) != std::string::npos);
            FUZZ_CHECK(line.find(key) < line.find('='));
        }
        start = end + 1;
    }
    return 0;
}
