/*
 * Builds frames whose texture, rectangle and trim data are filled in here; the class has no
 * setters for them, so one frame can be shared by many sprites. create and the short
 * createWithTexture both run through the five-argument one.
 */
#include "sprites/SpriteFrame.h"

#include "core/Log.h"
#include "sprites/TextureCache.h"

namespace fw {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rect;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    // The caller owns no reference, so one that keeps the frame must retain it.
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (texture == nullptr) {
        fw::log("SpriteFrame: no texture \"%s\" for a frame", file.c_str());
        // Unlike Sprite::create, a missing image gives null here, so callers must test for it.
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createBlank() {
    auto* frame = new SpriteFrame();
    frame->autorelease();
    return frame;
}

}  // namespace fw
