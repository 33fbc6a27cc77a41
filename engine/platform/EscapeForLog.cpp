/*
 * Copies text byte by byte into a form that stays on one log line, escaping control bytes.
 */
#include "platform/EscapeForLog.h"

#include <cstdio>

namespace fw {

std::string escapeForLog(const std::string& text, size_t maxLength) {
    std::string out;
    // The limit counts input bytes: 200 control bytes still give 800 characters.
    size_t shown = text.size() > maxLength ? maxLength : text.size();
    for (size_t i = 0; i < shown; ++i) {
        unsigned char u = static_cast<unsigned char>(text[i]);
        if (u >= 0x20 && u != 0x7f) {
            out += text[i];
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", u);
            out += buffer;
        }
    }
    if (shown < text.size()) out += "...";
    return out;
}

}  // namespace fw
