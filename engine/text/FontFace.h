// One TrueType face at one pixel size, as the text rasterizer needs it: glyph coverage, widths and
// line metrics. SDL_ttf provides it on the desktop (text/sdl), FreeType in the Android library
// (text/freetype); the rasterizer above it breaks lines, mixes faces and aligns the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

struct FontFace;

// The face in `path` at `pixelSize`, opened once and kept for the run; null (logged once per file)
// when it cannot be opened.
FontFace* openFontFace(const std::string& path, int pixelSize);
bool faceHasGlyph(FontFace* face, char32_t cp);
// Width in pixels of `utf8` drawn in one line.
int faceTextWidth(FontFace* face, const std::string& utf8);
// Distance between baselines, and from a line's top to its baseline.
int faceLineSkip(FontFace* face);
int faceAscent(FontFace* face);
// Coverage (0 … 255) of `utf8` drawn in one line: `width` × `height` values, rows top down, the
// baseline `faceAscent` rows below the top. False when nothing could be drawn.
bool faceRenderText(FontFace* face, const std::string& utf8, std::vector<uint8_t>& coverage, int& width,
                    int& height);

}  // namespace fw
