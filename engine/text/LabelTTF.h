// A text label drawn with a TrueType face (SDL_ttf): the text is rendered into its own texture
// whenever text, font, size, dimensions or alignment change; colour tints it like any sprite. Once
// a renderer holds that picture the texture lets its pixels go, and draws the same text again when
// they are needed (after a lost GL context, for another renderer).
// Anchor (0.5, 0.5); the content size is the rendered text (or the fixed dimensions).
#pragma once

#include <string>

#include "sprites/Sprite.h"
#include "text/TextAlignment.h"

namespace fw {

class LabelTTF : public Sprite {
public:
    // `fontName` is mapped to a bundled face ("STHeitiTC-Medium" → DejaVu Sans); characters it lacks
    // come from a CJK face. `dimensions` 0 × 0: as large as the text; a width wraps at spaces.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size(), TextAlignment alignment = TextAlignment::Left);
    static LabelTTF* create();
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                        TextAlignment alignment);
    const char* getClassName() const override { return "LabelTTF"; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    // Points.
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return alignment_; }

protected:
    // Renders `shown` (the text, or a place-holder) into the label's texture.
    void renderText(const std::string& shown);
    virtual void refresh() { renderText(text_); }

    std::string text_;
    std::string fontName_ = "STHeitiTC-Medium";
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextAlignment alignment_ = TextAlignment::Left;
};

}  // namespace fw
