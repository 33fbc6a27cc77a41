// Drawing through an SDL_Renderer: the part the window and the off-screen backends share. Quads
// go out as two textured triangles, so any affine transform (rotation, skew, flips) draws exactly;
// clip rectangles become the renderer's pixel clip.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "render/PackedPixels.h"
#include "render/Renderer.h"
#include "render/TransformedBlit.h"
#include "render/Viewport.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;

namespace fw {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The mapping from design points to this surface's pixels (default: 1:1, origin bottom-left). A
    // different mapping draws the next frame whole.
    void setViewport(const Viewport& viewport);
    // Shorthand for setViewport(Viewport::noBorder(surface size, design)).
    void setDesignResolution(const Size& design);
    const Viewport& getViewport() const { return viewport_; }
    // The drawing surface in pixels.
    Size getSurfaceSize() const { return viewport_.framePixels; }

    void beginFrame(const Color4B& clear) override;
    void beginDamagedFrame(const Color4B& clear, const std::vector<Rect>& damage) override;
    // After the first frame, when the backend keeps its pixels (see keepsFrames()).
    bool canDrawDamageOnly() const override { return keepsFrames_ && hasFrame_; }
    void endFrame() override;
    // `sourcePixels` is the rectangle as it lies in the texture: for a `rotated` frame its width is
    // the frame's height.
    void drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated, const Vec2 corners[4],
                          const Color4B& tint) override;
    void drawSolidQuad(const Vec2 corners[4], const Color4B& color) override;
    // Read from the texture's pixels on the software renderer (once per region); false elsewhere.
    bool opaquePart(Texture2D* texture, const Rect& sourcePixels, Rect& opaque) override;
    void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // Quads along no pixel axis are drawn by our own routine where the backend allows it (the
    // software renderer into a surface it names); off: by SDL's triangles, as a reference.
    void setOwnTurnedQuads(bool on) { ownTurnedQuads_ = on; }

    // Quads and lines sent to SDL during the last (or current) frame.
    int getDrawCount() const { return drawCount_; }

    // The software renderer keeps its pictures as textures up to `bytes` (default
    // kTextureMemoryBudget). Past it, the picture drawn longest ago, if no frame has drawn it for
    // kIdleFramesBeforePacking frames, gives up its texture (one a frame) and is kept packed by
    // runs, to be unpacked when drawn again. Pictures whose pixels pack poorly stay textures.
    void setTextureMemoryBudget(size_t bytes) { textureBudget_ = bytes; }
    // Bytes of pictures held as textures, and of the packed copies kept.
    size_t getResidentTextureBytes() const { return residentBytes_; }
    size_t getPackedTextureBytes() const;
    // Bytes of stretched pictures kept (software renderer).
    size_t getStretchedBytes() const { return stretchedBytes_; }

    static constexpr size_t kTextureMemoryBudget = 24u << 20;
    static constexpr uint64_t kIdleFramesBeforePacking = 12;

protected:
    // Takes no ownership of `sdl` (may be null: everything then draws nothing); the subclass destroys
    // it after this base has released its textures (call releaseTextures() first).
    SdlRenderer(SDL_Renderer* sdl, const Size& surfacePixels);
    void releaseTextures();
    SDL_Renderer* sdl() const { return sdl_; }
    // Subclasses whose target keeps its pixels from frame to frame say so (damaged frames need it).
    void setKeepsFrames(bool keeps) { keepsFrames_ = keeps; }
    // The target lost its pixels: the next frame is drawn whole.
    void forgetFrame() { hasFrame_ = false; }
    // Pixel rectangles (origin top-left) the current frame redraws; empty when it is drawn whole.
    struct PixelClip {
        int x, y, w, h;
    };
    const std::vector<PixelClip>& damagedPixels() const { return damaged_; }
    // The surface the software renderer draws into, when the subclass can name it: turned quads
    // are then drawn into it directly, by our own routine, instead of by SDL's triangles.
    virtual SDL_Surface* softwareTarget() const { return nullptr; }

private:
    SDL_Texture* uploaded(Texture2D* texture);
    // A texture of the pictures' format (writable through SDL_LockTexture on the software renderer).
    SDL_Texture* newTexture(int w, int h);
    void keepUpload(uint64_t id, SDL_Texture* t, int w, int h);
    void forgetUpload(uint64_t id);
    // Puts away the idle picture drawn longest ago while the textures exceed the budget.
    void packIdleTexture();
    void applyClip();
    // `region` of `source` stretched to `w` × `h` once and kept (software renderer only); null when
    // it cannot be made or is too big to keep.
    SDL_Texture* stretchedCopy(Texture2D* texture, SDL_Texture* source, const SDL_Rect& region, int w, int h,
                               bool turned, int flip);
    void trimStretchedCopies();
    // A quad along no pixel axis drawn by blendTransformedRegion into softwareTarget(); false when
    // that cannot be done here (SDL's geometry draws it then).
    bool isOpaque(uint64_t textureId, SDL_Texture* texture, const SDL_Rect& region);
    bool drawTransformed(uint64_t textureId, SDL_Texture* texture, const SDL_Rect& region,
                         const Vec2& topLeft, const Vec2& topRight, const Vec2& bottomLeft,
                         const Color4B& tint);
    // `worldRect` as whole pixels, the same way for a clip and for a damaged rectangle's clear.
    PixelClip toPixelRect(const Rect& worldRect) const;
    // False when the pixel box around `points` misses the clip in force (the draw would show nothing).
    bool reachesClip(const Vec2* points, int count) const;

    SDL_Renderer* sdl_;
    Viewport viewport_;
    struct Upload {
        SDL_Texture* texture;
        int width, height;
        uint64_t lastDrawnFrame;
        bool packable;  // false once packing it saved too little
    };
    std::unordered_map<uint64_t, Upload> uploads_;
    std::unordered_map<uint64_t, PackedPixels> packed_;
    // The texture of the picture last put away, for the next one of its size.
    SDL_Texture* spare_ = nullptr;
    int spareW_ = 0, spareH_ = 0;
    uint64_t spareSince_ = 0;
    size_t residentBytes_ = 0;
    size_t textureBudget_ = kTextureMemoryBudget;
    uint32_t pictureFormat_ = 0;
    std::unordered_map<uint64_t, bool> failedUploads_;
    std::vector<PixelClip> clips_;
    std::vector<PixelClip> damaged_;

    struct StretchKey {
        uint64_t textureId;
        int x, y, w, h, toW, toH;
        bool linear, turned;
        int flip;
        bool operator==(const StretchKey& o) const {
            return textureId == o.textureId && x == o.x && y == o.y && w == o.w && h == o.h && toW == o.toW &&
                   toH == o.toH && linear == o.linear && turned == o.turned && flip == o.flip;
        }
    };
    struct StretchKeyHash {
        size_t operator()(const StretchKey& k) const {
            size_t h = std::hash<uint64_t>()(k.textureId);
            for (int v : {k.x, k.y, k.w, k.h, k.toW, k.toH, int(k.linear), int(k.turned), k.flip})
                h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    struct Stretched {
        SDL_Texture* texture;
        uint64_t textureId;
        size_t bytes;
        uint64_t lastUsedFrame;
    };
    // Stretched pictures kept for the software renderer beyond those the frame drew: four screens'
    // worth of pixels, which holds the looping animations of a screen; one-off pictures (a zoom
    // makes a new size every frame) are the least recently used and go first.
    size_t stretchedCacheLimit() const;
    // A bigger stretched picture is not kept at all.
    static constexpr size_t kMaxStretchedBytes = 16u << 20;
    std::unordered_map<StretchKey, Stretched, StretchKeyHash> stretched_;
    RegionTexelCache turnedRegions_;
    // Whether a region (texture, x, y, w, h; the other key fields 0) has no see-through texel; found
    // on its first plain copy (streaming textures of the software renderer only; false elsewhere).
    std::unordered_map<StretchKey, bool, StretchKeyHash> opaqueRegions_;
    // The opaque part of a region (texture pixels; empty: none), keyed as opaqueRegions_.
    std::unordered_map<StretchKey, SDL_Rect, StretchKeyHash> opaqueParts_;
    size_t stretchedBytes_ = 0;
    uint64_t frameNumber_ = 0;
    bool software_ = false;
    bool ownTurnedQuads_ = true;
    bool keepsFrames_ = false;
    bool hasFrame_ = false;
    int observerHandle_ = 0;
    int drawCount_ = 0;
};

}  // namespace fw
