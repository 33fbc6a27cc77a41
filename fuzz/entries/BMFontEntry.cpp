#include "FuzzEntries.h"

#include <cmath>
#include <string>

#include "core/Log.h"
#include "text/BMFontConfiguration.h"
#include "text/BMFontLayout.h"

int fuzzBMFont(const uint8_t* data, size_t size) {
    fw::LogCapture quiet;  // bad lines are logged by design; keep the fuzzer's output readable
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto font = fw::BMFontConfiguration::parse(text, "fuzz/font.fnt");
    if (!font) return 0;
    FUZZ_CHECK(font->getLineHeight() > 0);
    FUZZ_CHECK(!font->getPages().empty());
    // Lay out a slice of the input itself as text, with and without a line width.
    std::string sample = text.substr(0, 200);
    for (float width : {0.0f, 37.0f}) {
        auto layout = fw::layoutBMFontText(*font, sample, width, fw::TextAlignment::Center);
        FUZZ_CHECK(layout.lineCount >= 1);
        FUZZ_CHECK(std::isfinite(layout.contentSize.width) && std::isfinite(layout.contentSize.height));
        int previous = -1;
        for (const auto& letter : layout.letters) {
            FUZZ_CHECK(letter.index > previous && letter.index < layout.utf16Length);
            FUZZ_CHECK(letter.glyph != nullptr && letter.glyph->page < int(font->getPages().size()));
            FUZZ_CHECK(letter.line >= 0 && letter.line < layout.lineCount);
            FUZZ_CHECK(std::isfinite(letter.center.x) && std::isfinite(letter.center.y));
            previous = letter.index;
        }
    }
    return 0;
}
