/*
 * Turns a texture rectangle into a tinted quad, with factories that hand back an empty sprite when
 * the picture is missing. Most ways of changing the picture end in showRegion, which replaces
 * texture, rectangle, rotation, offset and content size together; setTexture is the exception and
 * swaps the texture under an existing rectangle. setDisplayFrame then records the frame on top,
 * and draw works from the resulting fields. frame_ is valid only while those fields still match
 * it, so code that changes them must clear it.
 */
#include "sprites/Sprite.h"

#include "core/Log.h"
#include "render/Renderer.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/TextureCache.h"

namespace fw {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = create();
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file)) {
        sprite->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
        sprite->frameName_ = file;
    } else {
        fw::log("Sprite: image \"%s\" missing; the sprite is empty", file.c_str());
    }
    return sprite;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = create();
    if (Texture2D* texture = TextureCache::getInstance()->addImage(file)) {
        sprite->initWithTexture(texture, rect);
        sprite->frameName_ = file;
    } else {
        fw::log("Sprite: image \"%s\" missing; the sprite is empty", file.c_str());
    }
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    // A null texture is skipped because its content size is needed for the rectangle; the overload
    // taking a rectangle accepts null and gives a solid box of that size.
    if (texture) sprite->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* sprite = create();
    sprite->initWithTexture(texture, rect);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName)) {
        sprite->initWithSpriteFrame(frame);
    }
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (frame) {
        sprite->initWithSpriteFrame(frame);
    } else {
        fw::log("Sprite: createWithSpriteFrame(null); the sprite is empty");
    }
    return sprite;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    showRegion(texture, rect, false, Vec2(), rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) return false;
    setDisplayFrame(frame);
    return true;
}

// Clears frame_ because the fields may no longer match the frame last set; frameName_ is kept, so
// a cropped sprite still reports its old name. untrimmed becomes the content size, while rect may
// be smaller.
void Sprite::showRegion(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                        const Size& untrimmed) {
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    hasRect_ = true;
    frame_ = nullptr;
    setContentSize(untrimmed);
    noteChange();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        fw::log("Sprite: setDisplayFrame(null) ignored");
        return;
    }
    RefPtr<SpriteFrame> keep(frame);  // showRegion drops the old frame, which may be this one
    showRegion(frame->getTexture(), frame->getRect(), frame->isRotated(), frame->getOffset(),
               frame->getOriginalSize());
    // showRegion has just set hasRect_ to true, so this is entered only for a blank frame. Turning
    // it back off stops draw from painting a solid rectangle.
    if (hasRect_ == frame->isBlank()) {
        hasRect_ = !frame->isBlank();
        noteChange();
    }
    // Stored after showRegion, which would otherwise clear it.
    frame_ = frame;
    frameName_ = frame->getName();
}

void Sprite::setDisplayFrameWithName(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(frameName)) setDisplayFrame(frame);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    if (frame == nullptr) return false;
    if (frame->isBlank()) return texture_.get() == nullptr && !hasRect_;
    return frame->getTexture() == texture_.get() && frame->getRect() == rect_ && frame->isRotated() == rotated_ &&
           frame->getOffset() == offset_;
}

SpriteFrame* Sprite::getDisplayFrame() {
    if (frame_) return frame_.get();
    if (texture_.get() == nullptr && !hasRect_) return SpriteFrame::createBlank();
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture_.get(), rect_, rotated_, offset_, getContentSize());
    frame->setName(frameName_);  // shown again later (an animation restoring it), it keeps its name
    return frame;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

// Passing the current texture back keeps it, while the offset drops to zero, so draw centres the
// rectangle in the untrimmed box.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    showRegion(texture_.get(), rect, rotated, Vec2(), untrimmedSize);
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture_.get() != texture) noteChange();
    texture_ = texture;
    frame_ = nullptr;
    // A sprite with no rectangle shows the whole texture and takes its size; otherwise rectangle
    // and content size stay as they were.
    if (texture && !hasRect_) {
        rect_ = Rect(Vec2(), texture->getContentSize());
        hasRect_ = true;
        setContentSize(rect_.size);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!hasRect_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    // With a 100x80 box, a 60x40 picture and an offset of (5, -10), x runs from 25 to 85 and y
    // from 10 to 50; flipX then makes x run from 75 to 15.
    const Size& size = getContentSize();
    // The trimmed picture sits inside the untrimmed box, displaced by the frame's offset.
    float x0 = (size.width - rect_.size.width) * 0.5f + offset_.x;
    float y0 = (size.height - rect_.size.height) * 0.5f + offset_.y;
    float x1 = x0 + rect_.size.width;
    float y1 = y0 + rect_.size.height;
    // The edges are mirrored but not reordered, so x0 ends up right of x1 and the corners
    // themselves carry the flip to the renderer.
    if (flipX_) {
        x0 = size.width - x0;
        x1 = size.width - x1;
    }
    if (flipY_) {
        y0 = size.height - y0;
        y1 = size.height - y1;
    }
    // Bottom-left, bottom-right, top-left, top-right of the picture; a flip swaps where they land.
    Vec2 corners[4] = {nodeToWorld.apply(Vec2(x0, y0)), nodeToWorld.apply(Vec2(x1, y0)),
                       nodeToWorld.apply(Vec2(x0, y1)), nodeToWorld.apply(Vec2(x1, y1))};
    Color4B tint(getDisplayedColor(), opacity);
    if (texture_) {
        // A rotated 60x40 picture takes 40x60 texture pixels from the same origin; the corners
        // stay upright and the flag tells the renderer about the turn.
        Rect inTexture = rotated_ ? Rect(rect_.origin, Size(rect_.size.height, rect_.size.width)) : rect_;
        renderer.drawTexturedQuad(texture_.get(), inTexture, rotated_, corners, tint);
    } else {
        renderer.drawSolidQuad(corners, tint);
    }
}

}  // namespace fw
