#include "Localizable.h"

#include "core/Log.h"

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

bool IsCommentChar(char c) { return c == '#'; }

void Trim(std::string& text) {
    size_t first = 0;
    while (first < text.size() && IsSpace(text[first])) ++first;
    size_t last = text.size();
    while (last > first && IsSpace(text[last - 1])) --last;
    text = text.substr(first, last - first);
}

bool AnalyseLine(const std::string& line, std::string& key, std::string& value) {
    if (line.empty()) return false;
    size_t comment = std::string::npos;
    for (size_t i = 0; i < line.size(); ++i) {
        if (IsCommentChar(line[i])) {
            comment = i;
            break;
        }
    }
    if (comment == 0) return false;
    std::string usable = comment == std::string::npos ? line : line.substr(0, comment);
    size_t equals = usable.find('=');
    if (equals == std::string::npos) return false;
    std::string newKey = usable.substr(0, equals);
    std::string newValue = usable.substr(equals + 1);
    Trim(newKey);
    if (newKey.empty()) return false;
    Trim(newValue);
    key = std::move(newKey);
    value = std::move(newValue);
    return true;
}

void ReadConfigData(const std::string& data, std::map<std::string, std::string>& table) {
    table.clear();
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos) end = data.size();
        std::string key;
        std::string value;
        if (AnalyseLine(data.substr(start, end - start), key, value)) table[key] = value;
        start = end + 1;
    }
}
