// One picture inside a texture: an atlas frame, possibly stored rotated and trimmed.
#pragma once

#include <string>

#include "core/Geometry.h"
#include "core/Ref.h"
#include "core/RefPtr.h"
#include "sprites/Texture2D.h"

namespace fw {

class SpriteFrame : public Ref {
public:
    // The whole of `rect` (texture pixels, origin top-left) of `texture`, upright and untrimmed;
    // auto-released. Retains the texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // A trimmed and possibly rotated atlas frame: `rect` is where the trimmed picture lies in the
    // texture with its upright width and height (a `rotated` frame occupies rect.h × rect.w pixels
    // there, turned a quarter clockwise); `offset` is the trimmed picture's centre minus the
    // untrimmed one (points, y up); `originalSize` the untrimmed size.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    // The frame of the image file `file` (through TextureCache); null and a log line when missing.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    // A frame that shows nothing (no texture, zero size): animations end on one to disappear.
    static SpriteFrame* createBlank();

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    bool isBlank() const { return texture_.get() == nullptr; }
    // The rectangle the picture occupies in the texture (width and height swapped when rotated).
    Rect getRectInTexture() const {
        return rotated_ ? Rect(rect_.origin, Size(rect_.size.height, rect_.size.width)) : rect_;
    }

    // The name the frame was registered under in SpriteFrameCache (empty otherwise).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

protected:
    SpriteFrame() = default;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace fw
