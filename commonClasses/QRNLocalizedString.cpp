#include "QRNLocalizedString.h"

#include <map>
#include <set>

#include "core/Log.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"

namespace {

const int kLanguageGerman = 4;
const int kLanguagePortuguese = 10;

struct Table {
    bool present = true;  // false: the file is not there; its absence is what gets reported
    std::map<std::string, std::string> texts;
    std::set<std::string> reportedMissing;
};

// Tables by file name. The screens ask for texts every frame, so a table is read once; a file that
// is there but cannot be read stays an empty table (logged once) rather than being re-read each
// frame. A file that is not there (yet) is only looked for again, so texts asked for before the
// asset folders were set up do not stay empty for the whole run.
std::map<std::string, Table>& tables() {
    static std::map<std::string, Table> loaded;
    return loaded;
}

Table& missingTable(const char* file) {
    static Table empty;
    empty.present = false;
    static std::set<std::string> reported;
    if (reported.insert(file).second) fw::log("localised strings: %s not found, its texts are empty", file);
    empty.texts.clear();
    return empty;
}

Table& tableFor(const char* file) {
    auto found = tables().find(file);
    if (found != tables().end()) return found->second;
    if (!fw::FileUtils::getInstance()->isFileExist(file)) return missingTable(file);
    Table& table = tables()[file];
    fw::Value root = fw::readPlistFile(file);
    if (!root.isMap()) {
        fw::log("localised strings: %s could not be read, its texts are empty", file);
        return table;
    }
    for (const auto& entry : root.asValueMap()) {
        if (entry.second.isString()) {
            table.texts[entry.first] = QRNLocalizedString::replaceLineBreaks(entry.second.asString());
        } else {
            fw::log("localised strings: %s: the value of %s is not a text", file, entry.first.c_str());
        }
    }
    return table;
}

}  // namespace

const char* QRNLocalizedString::tableFileForLanguage(int languageCode) {
    if (languageCode == kLanguageGerman) return "localstrings/de.plist";
    if (languageCode == kLanguagePortuguese) return "localstrings/pt.plist";
    return "localstrings/en.plist";
}

std::string QRNLocalizedString::replaceLineBreaks(std::string text) {
    // One pass from the start is the same as searching again after each replacement: the line break
    // put in never forms a new pair, and a second backslash before the n is kept as it is.
    size_t at = 0;
    while ((at = text.find("\\n", at)) != std::string::npos) {
        text.replace(at, 2, "\n");
        ++at;
    }
    return text;
}

std::string QRNLocalizedString::getStringByKey(const char* key) {
    if (key == nullptr) return std::string();
    const char* file = tableFileForLanguage(fw::Application::getCurrentLanguageCode());
    Table& table = tableFor(file);
    auto found = table.texts.find(key);
    if (found != table.texts.end()) return found->second;
    if (table.present && table.reportedMissing.insert(key).second)
        fw::log("localised strings: %s has no text for %s", file, key);
    return std::string();
}

void QRNLocalizedString::purgeCachedTables() {
    tables().clear();
}
