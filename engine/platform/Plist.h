// Reader for XML property lists (dict, array, string, integer, real, true, false, data, date) into a
// Value tree.
#pragma once

#include <string>
#include <vector>

#include "platform/Value.h"

namespace fw {

// Deepest container nesting accepted; deeper files are treated as hostile and rejected.
constexpr int kPlistMaxDepth = 128;

// Parses a property list held in memory. dict → ValueMap, array → ValueVector, string and date →
// string, integer → int64, real → double, true/false → bool, data → string of the decoded bytes.
// Malformed input (not XML, root other than <plist>, a key without a value, an integer outside int64,
// a non-finite or non-numeric real, bad base64, unknown elements, nesting beyond kPlistMaxDepth)
// gives a null Value and one log line naming `sourceName` and the fault.
Value readPlistData(const std::vector<unsigned char>& bytes, const std::string& sourceName = "<memory>");
Value readPlistData(const std::string& text, const std::string& sourceName = "<memory>");

// Reads the property list `name` through FileUtils (search paths applied). A missing file or bad
// content gives a null Value and a log line.
Value readPlistFile(const std::string& name);

// As readPlistFile, for the common case of a dictionary root: anything else gives an empty map and
// a log line.
ValueMap readPlistDictionary(const std::string& name);

// Decodes base64 (blanks and line breaks ignored, '=' padding optional at the end). False on any
// other character or a dangling final character.
bool decodeBase64(const std::string& text, std::string& out);

}  // namespace fw
