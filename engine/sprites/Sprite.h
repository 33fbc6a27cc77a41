// A node that shows one sprite frame (a rectangle of a texture), tinted by its colour and opacity.
// Without a texture but with a texture rectangle it draws a solid rectangle in its colour (bands,
// dimmers); with neither it shows nothing.
#pragma once

#include <string>

#include "core/Node.h"
#include "core/RefPtr.h"
#include "sprites/SpriteFrame.h"
#include "sprites/Texture2D.h"

namespace fw {

class Sprite : public Node {
public:
    // An empty sprite: no texture, zero size. Auto-released, like every factory below.
    static Sprite* create();
    // The whole image file `file` (through TextureCache). A missing file gives an empty sprite and a
    // log line, so callers keep working.
    static Sprite* create(const std::string& file);
    // The rectangle `rect` (texture pixels, origin top-left) of the image file `file`.
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    // The frame `frameName` of SpriteFrameCache. A missing name is logged (once) and gives an empty
    // sprite rather than null.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    // Anchor (0.5, 0.5), no texture.
    bool init() override;
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);
    const char* getClassName() const override { return "Sprite"; }

    // Shows `frame` (retained): its texture, rectangle, rotation, trim offset and untrimmed size,
    // which becomes the content size. Null is logged and ignored; a blank frame shows nothing.
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // Shows the cached frame `frameName`; a missing name is logged once and changes nothing.
    void setDisplayFrameWithName(const std::string& frameName);
    // True when the sprite shows exactly what `frame` describes (same texture, rectangle, rotation
    // and offset).
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // A frame describing what the sprite shows now: the frame last set when the picture has not
    // been changed since, otherwise a new auto-released one.
    SpriteFrame* getDisplayFrame();
    // The frame name (or image file) the sprite was last given, for scene dumps; may be empty.
    const std::string& getDisplayFrameName() const { return frameName_; }

    // Shows the rectangle `rect` of the current texture (texture pixels), upright and untrimmed;
    // the content size becomes rect's size. On a sprite without a texture it sets the size of the
    // solid rectangle drawn.
    void setTextureRect(const Rect& rect);
    // As above for a region stored rotated, with an untrimmed size.
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // Replaces the texture (retained), keeping the texture rectangle; null makes an empty sprite.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    // Mirrors the picture about the content's vertical (x) or horizontal (y) centre line; the node's
    // size, anchor and children are unchanged.
    void setFlipX(bool flip) {
        if (flip != flipX_) noteChange();
        flipX_ = flip;
    }
    void setFlipY(bool flip) {
        if (flip != flipY_) noteChange();
        flipY_ = flip;
    }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Sprite();

protected:
    ~Sprite() override = default;

private:
    void showRegion(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& untrimmed);

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;  // the frame last shown, while the picture is unchanged since
    Rect rect_;                  // texture pixels, upright size
    bool rotated_ = false;
    Vec2 offset_;                // trimmed centre minus untrimmed centre
    bool hasRect_ = false;       // a texture rectangle was given (draws solid without a texture)
    bool flipX_ = false;
    bool flipY_ = false;
    std::string frameName_;
};

}  // namespace fw
