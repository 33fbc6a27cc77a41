// What `tidepool --version` and `tidepool -h` print: the name and version with the libraries it
// runs with, and the keys a player can use with where the settings live.
#pragma once

#include <string>

// "tidepool 0.1" and the SDL (built against and running) and SQLite versions, one per line.
std::string versionText();
// The keys of a window run and where the settings store lives (`dataDir` as the launcher will use
// it: the --data-dir given, or empty for the default folder).
std::string keysAndSettingsText(const std::string& dataDir);
