// What the scripted launcher checks share: the two windows they run on, reading a run's files, and
// turning a design point into the window pixels a script's touch lines take.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace screentest {

struct Window {
    int width, height;
    float designW, designH;  // the canvas the launch chooses for this window
    const char* name;
};
const Window kHd{540, 960, 640, 960, "hd"};
const Window kSd{320, 480, 320, 480, "sd"};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "at D down X Y" and "at U up X Y" at the window pixel (origin top-left) of design point (x, y):
// the canvas covers the window (the larger scale wins) and is centred in it.
inline std::string tapLines(const Window& w, int downFrame, int upFrame, float x, float y) {
    float scale = std::max(w.width / w.designW, w.height / w.designH);
    float px = x * scale + (w.width - w.designW * scale) / 2.0f;
    float py = w.height - (y * scale + (w.height - w.designH * scale) / 2.0f);
    std::string at = " " + std::to_string(int(std::lround(px))) + " " + std::to_string(int(std::lround(py))) + "\n";
    return "at " + std::to_string(downFrame) + " down" + at + "at " + std::to_string(upFrame) + " up" + at;
}

}  // namespace screentest
