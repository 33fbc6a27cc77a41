// Finding the asset pack: the build tree's pack while developing, the installed one afterwards.
#pragma once

#include <string>

// The first folder that exists of: $TIDEPOOL_ASSET_DIR, the pack this build generates, the
// install prefix's share/tidepool/assets, and ../share/tidepool/assets beside the executable
// (`argv0`). Empty when none exists.
std::string findAssetDirectory(const std::string& argv0);
