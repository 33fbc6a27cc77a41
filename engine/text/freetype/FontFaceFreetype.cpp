// Font faces through FreeType (the Android library, which has no SDL_ttf). Glyphs are rendered
// as 8-bit coverage and placed on the pen's whole pixels along one baseline.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "core/Log.h"
#include "text/FontFace.h"
#include "text/Utf.h"

namespace fw {

// One font file opened at one size, with its metrics rounded to whole pixels when it is opened.
// openFontFace creates these and keeps them in its cache for the whole run.
struct FontFace {
    FT_Face face;
    int ascent;
    int descent;  // below the baseline, positive
    int lineSkip;
};

namespace {
// FreeType starts on the first call. A failed start is remembered as null and not tried again, so
// callers must test the result.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            fw::log("text: FreeType does not start; TrueType labels stay empty");
            l = nullptr;
        }
        return l;
    }();
    return lib;
}

int advanceOf(FontFace* f, char32_t cp) {
    // Advances are in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel, so 650
    // gives 10 and 672 gives 11. A glyph that does not load takes no width.
    if (FT_Load_Char(f->face, cp, FT_LOAD_DEFAULT) != 0) return 0;
    return int((f->face->glyph->advance.x + 32) >> 6);
}
}  // namespace

FontFace* openFontFace(const std::string& path, int size) {
    // The map is allocated and never deleted, so faces stay valid while static objects are being
    // destroyed at exit.
    static auto* faces = new std::map<std::pair<std::string, int>, FontFace*>();
    static std::set<std::string> reported;
    auto key = std::make_pair(path, size);
    auto it = faces->find(key);
    // A null stored for a font that failed is returned here too, so the file is not opened again
    // for each request.
    if (it != faces->end()) return it->second;
    FontFace* result = nullptr;
    FT_Face face = nullptr;
    // The size is passed in 1/64 point at 72 dpi, where a point equals a pixel, so size is in
    // pixels.
    if (library() && FT_New_Face(library(), path.c_str(), 0, &face) == 0 &&
        FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) == 0) {
        const FT_Size_Metrics& m = face->size->metrics;
        // Ascent and descent round up so that no partly covered row is lost: an ascender of
        // 1000/64 becomes 16. FreeType's descender is negative below the baseline, hence the sign
        // change. The line skip is at least their sum, which keeps the rows of neighbouring lines
        // apart.
        int ascent = int((m.ascender + 63) >> 6);
        int descent = int((-m.descender + 63) >> 6);
        result = new FontFace{face, ascent, descent, std::max(int((m.height + 32) >> 6), ascent + descent)};
    } else {
        // face is set here when the file opened but the size was refused; it must be closed, as
        // nothing else keeps it.
        if (face) FT_Done_Face(face);
        // Logged once per path, even if several sizes of the same font are asked for.
        if (reported.insert(path).second) fw::log("text: cannot open font %s", path.c_str());
    }
    (*faces)[key] = result;
    return result;
}

// Glyph index 0 is the font's missing-glyph entry.
bool faceHasGlyph(FontFace* face, char32_t cp) { return FT_Get_Char_Index(face->face, cp) != 0; }

// Sums the advances with the same rounding as the pen in faceRenderText, so the buffer sized from
// it fits the drawn line. No kerning is added.
int faceTextWidth(FontFace* face, const std::string& utf8) {
    int width = 0;
    for (char32_t cp : utf8ToCodePoints(utf8)) width += advanceOf(face, cp);
    return width;
}

int faceLineSkip(FontFace* face) { return face->lineSkip; }
int faceAscent(FontFace* face) { return face->ascent; }

bool faceRenderText(FontFace* face, const std::string& utf8, std::vector<uint8_t>& coverage, int& width,
                    int& height) {
    width = faceTextWidth(face, utf8);
    height = face->ascent + face->descent;
    // Empty text ends here with width 0; width and height are already written, but coverage is
    // left as it was.
    if (width <= 0 || height <= 0) return false;
    coverage.assign(size_t(width) * height, 0);
    int pen = 0;
    for (char32_t cp : utf8ToCodePoints(utf8)) {
        // A glyph that cannot be rendered is skipped without moving the pen.
        if (FT_Load_Char(face->face, cp, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = face->face->glyph;
        const FT_Bitmap& bitmap = g->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            // bitmap_top is the height of the glyph's top row above the baseline. With ascent 16
            // and bitmap_top 12, row 0 lands on y = 4. Rows or columns outside the buffer are
            // dropped, since glyphs may reach beyond their advance.
            int y = face->ascent - g->bitmap_top + int(row);
            if (y < 0 || y >= height) continue;
            for (unsigned col = 0; col < bitmap.width; ++col) {
                int x = pen + g->bitmap_left + int(col);
                if (x < 0 || x >= width) continue;
                uint8_t value = bitmap.buffer[row * unsigned(bitmap.pitch) + col];
                uint8_t& cell = coverage[size_t(y) * width + x];
                // Neighbouring glyphs can overlap, so the stronger coverage is kept instead of
                // letting the later glyph's blank pixels erase the earlier one.
                cell = std::max(cell, value);
            }
        }
        pen += int((g->advance.x + 32) >> 6);
    }
    return true;
}

}  // namespace fw
