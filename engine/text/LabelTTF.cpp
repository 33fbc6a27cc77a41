/*
 * Draws a string into a texture and shows it as the sprite's own picture. The setters store a
 * value and call the virtual refresh(), which by default passes text_ to renderText(); a subclass
 * can override it to draw another string while getString() still returns the real one.
 */
#include "text/LabelTTF.h"

#include "sprites/Texture2D.h"
#include "text/TTFRasterizer.h"

namespace fw {

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextAlignment alignment) {
    auto* label = new LabelTTF();
    if (!label->init() || !label->initWithString(text, fontName, fontSize, dimensions, alignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

// Empty text with free dimensions yields no image, so the label starts without a texture.
LabelTTF* LabelTTF::create() { return create("", "STHeitiTC-Medium", 12.0f); }

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment alignment) {
    text_ = text;
    fontName_ = fontName;
    // A size of zero or less becomes 12 here, whereas setFontSize() ignores it and keeps the
    // current size.
    fontSize_ = fontSize > 0 ? fontSize : 12.0f;
    dimensions_ = dimensions;
    alignment_ = alignment;
    refresh();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void LabelTTF::setFontName(const std::string& fontName) {
    fontName_ = fontName;
    refresh();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize <= 0) return;
    fontSize_ = fontSize;
    refresh();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    refresh();
}

// Alignment is part of the drawn pixels, so changing it means rendering the text again.
void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    refresh();
}

void LabelTTF::renderText(const std::string& shown) {
    // The redraw callback below takes its own copy of the request, so later changes to the label
    // cannot alter what that texture draws again.
    TTFTextRequest request;
    request.text = shown;
    request.fontName = fontName_;
    request.fontSize = fontSize_;
    request.dimensions = dimensions_;
    request.alignment = alignment_;
    Image image = renderTTFText(request);
    if (image.empty()) {
        // Nothing to show: no texture, no size (an empty text of free dimensions).
        setTexture(nullptr);
        setTextureRect(Rect());
        // Fixed dimensions survive an empty picture: 200 × 0 gives a content size of 200 × 0.
        setContentSize(Size(dimensions_.width > 0 ? dimensions_.width : 0, dimensions_.height > 0 ? dimensions_.height : 0));
        return;
    }
    // Read before the image is moved into the texture, after which its fields can no longer be
    // relied on.
    Size size(static_cast<float>(image.width), static_cast<float>(image.height));
    // The picture is this text drawn as asked: made again from the same request whenever it is
    // needed after a renderer took it (a lost GL context, a second renderer).
    Texture2D* texture =
        Texture2D::createWithImage(std::move(image), [request] { return renderTTFText(request); });
    setTexture(texture);
    setTextureRect(Rect(Vec2(), size));
}

}  // namespace fw
