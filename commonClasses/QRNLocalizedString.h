// Localised texts by key, from the device language's table ("localstrings/en.plist", "de.plist" or
// "pt.plist"). The language is asked at every lookup; each table is read once and kept.
#pragma once

#include <string>

class QRNLocalizedString {
public:
    // The text stored under `key` in the current language's table, with every backslash-n turned
    // into a line break; empty for a missing key or table (each logged once).
    static std::string getStringByKey(const char* key);

    // The table file for a platform language code: German (4) and Portuguese (10) have their own,
    // every other language reads English.
    static const char* tableFileForLanguage(int languageCode);
    // Replaces every backslash-n pair by a line break.
    static std::string replaceLineBreaks(std::string text);
    // Forgets the tables read so far (tests, or after the asset paths changed).
    static void purgeCachedTables();
};
