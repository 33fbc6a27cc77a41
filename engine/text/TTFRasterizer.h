// Renders TrueType text into an image (faces through text/FontFace.h): white glyphs on transparent pixels (labels tint
// them), lines broken at '\n' and at spaces to fit a width, each line aligned. The game's font
// names map to free faces; characters the main face lacks (Chinese names, for example) come from a
// CJK fallback face.
#pragma once

#include <string>

#include "core/Geometry.h"
#include "sprites/Image.h"
#include "text/TextAlignment.h"

namespace fw {

struct TTFTextRequest {
    std::string text;           // UTF-8
    std::string fontName;       // "STHeitiTC-Medium", a face name, or a .ttf/.ttc path
    float fontSize = 12.0f;     // points (= pixels at our content scale)
    Size dimensions;            // 0 × 0: as large as the text; width > 0 wraps; height > 0 fixes it
    TextAlignment alignment = TextAlignment::Left;
};

// The font file a name stands for (the bundled default for unknown names, logged once per name).
std::string ttfFontFileForName(const std::string& fontName);
// The face used for characters the main face lacks.
std::string ttfFallbackFontFile();

// The font file that draws code point `cp` for `fontName` at `fontSize`: the main face, or the
// fallback face when only it has the character.
std::string ttfFontFileForCharacter(const std::string& fontName, float fontSize, char32_t cp);

// Renders `request`. An empty text gives an empty image (or a transparent one of fixed dimensions);
// no usable font gives an empty image and a log line.
Image renderTTFText(const TTFTextRequest& request);

}  // namespace fw
