// The older key=value text table ("localstrings/<file>": lines of key = value, '#' starts a comment)
// and the reader behind it. No screen takes its texts from it; QRNLocalizedString does that.
#pragma once

#include <map>
#include <string>

// True for a space or a tab.
bool IsSpace(char c);
// True for '#', which starts a comment.
bool IsCommentChar(char c);
// Removes spaces and tabs from both ends (other white space, such as a carriage return, stays).
void Trim(std::string& text);
// Splits one line into a trimmed key and value; false for an empty line, a comment line, a line
// without '=' before its comment, or an empty key.
bool AnalyseLine(const std::string& line, std::string& key, std::string& value);
// Fills `table` from the lines of `data` (a line ends at a line feed); a later key replaces an
// earlier one. `table` is emptied first.
void ReadConfigData(const std::string& data, std::map<std::string, std::string>& table);
// Fills `table` from the file "localstrings/<fileName>"; false (and an empty table) when the file
// cannot be read.
bool ReadConfig(const std::string& fileName, std::map<std::string, std::string>& table);

class Localizable {
public:
    // The singleton, filled from the device language's file when first asked for.
    static Localizable* shareLocalizable();
    virtual ~Localizable();

    // Sets `out` to the value stored for `key`; a missing key gives the empty text (and is kept
    // with an empty value from then on).
    void getLocalString(std::string& out, const char* key);

    // The file chosen for a platform language code: German (4) "LocalizableDe.strings", every
    // other language "LocalizableEn".
    static std::string fileNameForLanguage(int languageCode);

private:
    Localizable();
    std::map<std::string, std::string> table_;
};
