// Shows bytes that came from outside (file names, keys, values) safely in a log line.
#pragma once

#include <cstddef>
#include <string>

namespace fw {

// Printable ASCII and UTF-8 bytes stay as they are; control bytes become \xNN. Text longer than
// `maxLength` bytes is cut and ends with "...".
std::string escapeForLog(const std::string& text, size_t maxLength = 200);

}  // namespace fw
