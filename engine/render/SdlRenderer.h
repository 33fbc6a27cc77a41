// Drawing through an SDL_Renderer: the part the window and the off-screen backends share. Quads
// go out as two textured triangles, so any affine transform (rotation, skew, flips) draws exactly;
// clip rectangles become the renderer's pixel clip.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/Renderer.h"
#include "render/Viewport.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace fw {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The mapping from design points to this surface's pixels (default: 1:1, origin bottom-left).
    void setViewport(const Viewport& viewport) { viewport_ = viewport; }
    // Shorthand for setViewport(Viewport::noBorder(surface size, design)).
    void setDesignResolution(const Size& design);
    const Viewport& getViewport() const { return viewport_; }
    // The drawing surface in pixels.
    Size getSurfaceSize() const { return viewport_.framePixels; }

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    // `sourcePixels` is the rectangle as it lies in the texture: for a `rotated` frame its width is
    // the frame's height.
    void drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated, const Vec2 corners[4],
                          const Color4B& tint) override;
    void drawSolidQuad(const Vec2 corners[4], const Color4B& color) override;
    void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // Quads and lines sent to SDL during the last (or current) frame.
    int getDrawCount() const { return drawCount_; }

protected:
    // Takes no ownership of `sdl` (may be null: everything then draws nothing); the subclass destroys
    // it after this base has released its textures (call releaseTextures() first).
    SdlRenderer(SDL_Renderer* sdl, const Size& surfacePixels);
    void releaseTextures();
    SDL_Renderer* sdl() const { return sdl_; }

private:
    SDL_Texture* uploaded(Texture2D* texture);
    void applyClip();

    struct PixelClip {
        int x, y, w, h;
    };

    SDL_Renderer* sdl_;
    Viewport viewport_;
    std::unordered_map<uint64_t, SDL_Texture*> uploads_;
    std::unordered_map<uint64_t, bool> failedUploads_;
    std::vector<PixelClip> clips_;
    int observerHandle_ = 0;
    int drawCount_ = 0;
};

}  // namespace fw
