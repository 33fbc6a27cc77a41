// Finding the asset pack: the build tree's pack while developing, the installed one afterwards.
#pragma once

#include <string>

// The first folder that exists of: $TIDEPOOL_ASSET_DIR, ../share/tidepool/assets beside the
// executable (`argv0`; an installed copy), the configured install prefix's share/tidepool/assets,
// and the pack this build generates. Empty when none exists.
std::string findAssetDirectory(const std::string& argv0);
