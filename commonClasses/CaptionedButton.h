// The picture of a dialog button with its caption, for menus that want a normal and a pressed image.
#pragma once

#include <string>

namespace fw {
class Sprite;
}  // namespace fw

// A sprite of the cached frame `frameName` with `caption` on it in the white button font
// (auto-released). A missing frame (logged by the cache) gives an empty sprite with its caption.
fw::Sprite* captionedButton(const char* frameName, const std::string& caption);
