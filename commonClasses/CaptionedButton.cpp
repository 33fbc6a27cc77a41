/*
 * Lays a bitmap-font caption over a cached frame, placed in proportion to the frame's size: on 84
 * x 48 it lands at (42, 20), just below the middle.
 */
#include "CaptionedButton.h"

#include "DefinePictureName.h"
#include "sprites/Sprite.h"
#include "text/LabelBMFont.h"

fw::Sprite* captionedButton(const char* frameName, const std::string& caption) {
    fw::Sprite* image = fw::Sprite::createWithSpriteFrameName(frameName);
    const fw::Size& size = image->getContentSize();
    fw::LabelBMFont* label = fw::LabelBMFont::create(caption, DefinePictureName::sQRNfont1White);
    label->setPosition(fw::Vec2(size.width * 42.0f / 84.0f, size.height * 20.0f / 48.0f));
    image->addChild(label);
    return image;
}
