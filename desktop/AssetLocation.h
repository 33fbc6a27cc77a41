// Finding the asset pack: the build tree's pack while developing, the installed one afterwards.
#pragma once

#include <string>

// The first folder that exists of: $TIDEPOOL_ASSET_DIR, `assets` beside the executable (`argv0`;
// an unpacked copy, or the build tree's link to its pack), the installed pack relative to the
// executable (../share/tidepool/assets, or as configured), and the configured install prefix's pack.
// Empty when none exists.
std::string findAssetDirectory(const std::string& argv0);
