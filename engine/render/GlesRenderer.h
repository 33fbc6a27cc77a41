// Drawing through OpenGL ES 2.0 into whatever context and framebuffer are current when a frame
// ends: the host's GLSurfaceView on Android, SDL's GLES context in a window, an EGL pbuffer in
// tests. A frame's quads (sprites, solids, lines, all as two triangles) are collected into one
// vertex array, sent once into one streaming buffer, and drawn in batches: a new batch only where
// the texture or the clip changes, so a game frame is a handful of draw calls. Blending is straight
// (not premultiplied) alpha, as the pictures are stored. Clip rectangles are scissor rectangles.
//
// Frames are drawn into a texture of the surface's size that keeps its pixels (the surface itself
// may lose them at every swap, as a GLSurfaceView's does), then copied onto the surface with one
// quad. So a damaged frame redraws only its rectangles, and a frame with nothing changed draws no
// scene at all: it only copies the kept picture, for hosts that swap after every frame.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "render/QuadGeometry.h"
#include "render/Renderer.h"
#include "render/Viewport.h"

namespace fw {

class GlesRenderer : public Renderer {
public:
    // Quads per draw call at most (16-bit indices).
    static constexpr int kMaxQuadsPerBatch = 16384;

    explicit GlesRenderer(const Size& surfacePixels);
    // Deletes what it made in the context (which must still be current, or already lost).
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // A new surface size or mapping: the kept picture no longer matches, so the next frame is drawn
    // whole (into a kept texture of the new size).
    void setViewport(const Viewport& viewport);
    void setDesignResolution(const Size& design) {
        setViewport(Viewport::noBorder(viewport_.framePixels, design));
    }
    const Viewport& getViewport() const { return viewport_; }

    void beginFrame(const Color4B& clear) override;
    void beginDamagedFrame(const Color4B& clear, const std::vector<Rect>& damage) override;
    // True once a whole frame has been drawn into the kept picture in this context.
    bool canDrawDamageOnly() const override { return targetValid_ && program_ != 0; }
    // Sends the frame's vertices, issues its draw calls into the kept picture and copies that onto
    // the framebuffer that was bound when the frame began (it does not swap: the surface's owner
    // presents).
    void endFrame() override;
    // Nothing changed: no scene is drawn; the kept picture is copied onto the surface again unless
    // setCopyOnSkip(false) (a host that presents only frames it was told changed).
    void skipFrame() override;
    void setCopyOnSkip(bool copy) { copyOnSkip_ = copy; }
    void drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated, const Vec2 corners[4],
                          const Color4B& tint) override;
    void drawSolidQuad(const Vec2 corners[4], const Color4B& color) override;
    void drawLine(const Vec2& from, const Vec2& to, float widthPoints, const Color4B& color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // The context went away (Android recreated it): every name held in it is gone. They are
    // forgotten, not deleted; the next frame builds the program and buffers again and uploads each
    // texture again from its picture.
    void contextLost();

    // The kept picture as RGBA rows, top row first; false (and nothing read) before a whole frame
    // has been drawn.
    bool readPicture(std::vector<uint8_t>& rgba, int& width, int& height) const;

    // Draw calls and quads of the last frame's scene (the copy onto the surface not counted).
    int getDrawCount() const { return drawCount_; }
    int getQuadCount() const { return quadCount_; }
    // False when the shaders would not build in this context (logged once; nothing is drawn).
    bool isUsable() const { return !broken_; }
    // Builds the shaders and buffers in the current context now rather than at the first frame, so
    // a window can tell before it is used that this context draws nothing; false then.
    bool prepare() { return ensureContextObjects(); }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    struct Batch {
        unsigned texture;  // GL name; the white texture for solids and lines
        uint64_t textureId;
        bool linear;
        bool clipped;
        PixelRect clip;
        size_t firstQuad;
        size_t quads;
    };
    struct Upload {
        unsigned name = 0;
        bool linear = true;
    };

    bool ensureContextObjects();
    bool ensureTarget();
    void copyTargetToSurface();
    void flushBatches(int w, int h);
    const Upload* uploaded(Texture2D* texture);
    void addQuad(unsigned texture, uint64_t textureId, bool linear, const Vec2 pixels[4], const Vec2 uv[4],
                 const Color4B& color);
    bool clippedAway() const { return !clips_.empty() && clips_.back().empty(); }
    void forget();

    Viewport viewport_;
    Color4B clear_;
    std::vector<Vertex> vertices_;
    std::vector<Batch> batches_;
    std::vector<PixelRect> clips_;
    std::unordered_map<uint64_t, Upload> uploads_;
    std::unordered_map<uint64_t, bool> failedUploads_;
    unsigned program_ = 0;
    int positionAttribute_ = -1, texCoordAttribute_ = -1, colorAttribute_ = -1;
    int surfaceUniform_ = -1, samplerUniform_ = -1;
    unsigned vertexBuffer_ = 0, indexBuffer_ = 0, whiteTexture_ = 0;
    bool broken_ = false;
    // The kept picture: a texture the size of the surface behind a framebuffer object.
    unsigned targetTexture_ = 0, targetFramebuffer_ = 0;
    int targetW_ = 0, targetH_ = 0;
    bool targetValid_ = false;
    bool copyOnSkip_ = true;
    int surfaceFramebuffer_ = 0;  // what was bound when the frame began
    std::vector<PixelRect> damage_;
    bool damagedFrame_ = false;
    int observerHandle_ = 0;
    int drawCount_ = 0;
    int quadCount_ = 0;
};

}  // namespace fw
