// Reading the words of a script's window and wait lines, shared by the launcher's checks of both.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace scriptwords {

inline std::vector<std::string> split(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// A window side: a whole number of points or pixels from 1 to 8192.
inline bool parseSide(const std::string& text, int& out) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return out >= 1 && out <= 8192;
}

}  // namespace scriptwords
