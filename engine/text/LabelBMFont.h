// A text label drawn from a bitmap font (.fnt + page images): one sprite per character, reachable
// by the character's UTF-16 index, so a caller can hide, scale or underline single letters.
// Anchor (0.5, 0.5); the content size is the laid-out text (see BMFontLayout). Colour and opacity
// pass on to the letters. Letters are children at kLetterZOrder, below any other child, so what a
// subclass draws in draw() (an underline, say) lies over its letters.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Node.h"
#include "core/RefPtr.h"
#include "text/BMFontConfiguration.h"
#include "text/TextAlignment.h"

namespace fw {

class Sprite;

class LabelBMFont : public Node {
public:
    static constexpr int kLetterZOrder = -(1 << 30);

    // `width` ≤ 0: no wrapping. A missing or unusable font gives an empty label (logged), not null.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0.0f,
                               TextAlignment alignment = TextAlignment::Left, const Vec2& imageOffset = Vec2());
    static LabelBMFont* create();
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fntFile, float width, TextAlignment alignment,
                        const Vec2& imageOffset);
    const char* getClassName() const override { return "LabelBMFont"; }

    // Replaces the text (UTF-8) and rebuilds the letters; letters reused from the old text get their
    // position, scale, rotation, visibility and opacity back.
    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    // Line width in label points (≤ 0: none) and alignment; each relays the text out.
    void setWidth(float width);
    float getWidth() const { return width_; }
    void setAlignment(TextAlignment alignment);
    TextAlignment getAlignment() const { return alignment_; }

    // The letter sprite of the character at UTF-16 index `index`; null for a newline, a character
    // the font lacks, the second half of a surrogate pair, or an index outside the text.
    Sprite* getLetter(int index) const;
    // UTF-16 units in the text.
    int getStringLength() const { return utf16Length_; }
    // The font in use (null when it could not be loaded).
    const BMFontConfiguration* getConfiguration() const { return font_.get(); }

protected:
    void rebuild();

private:
    std::string text_;
    std::string fntFile_;
    float width_ = 0.0f;
    TextAlignment alignment_ = TextAlignment::Left;
    Vec2 imageOffset_;
    std::shared_ptr<BMFontConfiguration> font_;
    std::vector<RefPtr<Sprite>> pool_;    // letter sprites, reused across texts (children while used)
    std::vector<Sprite*> byIndex_;        // UTF-16 index → letter, null where there is none
    int utf16Length_ = 0;
};

}  // namespace fw
