/*
 * Loads a text table of key = value lines into a map and answers lookups from it. The first call
 * of shareLocalizable() builds the one object, whose constructor picks a file by language code.
 * ReadConfig then reads that file whole, ReadConfigData cuts it at line feeds and AnalyseLine
 * splits each piece.
 */
#include "Localizable.h"

#include <vector>

#include "core/Log.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

bool IsCommentChar(char c) {
    return c == '#';
}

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
    // A '#' ends the line wherever it stands, so a value cannot contain one: "a = b # c" gives
    // "b".
    if (comment == 0) return false;
    std::string usable = comment == std::string::npos ? line : line.substr(0, comment);
    // Only the first '=' separates, so "a = b = c" gives the key "a" and the value "b = c".
    size_t equals = usable.find('=');
    if (equals == std::string::npos) return false;
    std::string newKey = usable.substr(0, equals);
    std::string newValue = usable.substr(equals + 1);
    Trim(newKey);
    if (newKey.empty()) return false;
    Trim(newValue);
    // The outputs are written only here, so a rejected line leaves the caller's strings as they
    // were.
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
        // After a last line without a line feed this is size + 1, which ends the loop.
        start = end + 1;
    }
}

bool ReadConfig(const std::string& fileName, std::map<std::string, std::string>& table) {
    table.clear();
    std::string path = "localstrings/" + fileName;
    fw::logDebug("ReadConfig  The full path file name is %s .", path.c_str());
    fw::FileUtils* files = fw::FileUtils::getInstance();
    std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) return false;
    std::vector<unsigned char> data = files->getFileData(fullPath);
    // No bytes can mean an empty file, which counts as read and leaves an empty table; only a file
    // that does not exist fails here.
    if (data.empty() && !files->isFileExist(fullPath)) return false;
    ReadConfigData(std::string(data.begin(), data.end()), table);
    return true;
}

namespace {
Localizable* g_localizable = nullptr;
}

Localizable* Localizable::shareLocalizable() {
    if (g_localizable == nullptr) g_localizable = new Localizable();
    return g_localizable;
}

Localizable::Localizable() {
    fw::logDebug("localizable");
    ReadConfig(fileNameForLanguage(fw::Application::getCurrentLanguageCode()), table_);
}

// Deleting the singleton lets the next shareLocalizable() build a fresh one.
Localizable::~Localizable() {
    if (g_localizable == this) g_localizable = nullptr;
}

std::string Localizable::fileNameForLanguage(int languageCode) {
    return languageCode == 4 ? "LocalizableDe.strings" : "LocalizableEn";
}

void Localizable::getLocalString(std::string& out, const char* key) {
    out = table_[key != nullptr ? key : ""];
}
