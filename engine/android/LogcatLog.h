// The platform log on Android: every line goes to logcat under the tag "tidepool" at its level.
#pragma once

#include <string>

#include "core/Log.h"

namespace fw {

// Sends later lines (those no test sink takes) to logcat.
void useLogcat();
// One line to logcat at `level`.
void writeToLogcat(LogLevel level, const std::string& line);

}  // namespace fw
