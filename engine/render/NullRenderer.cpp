/*
 * Starting a frame wipes the tallies, clip depth included, but carries the frame number on;
 * popClip keeps the depth from going below zero.
 */
#include "render/NullRenderer.h"

#include "core/Log.h"

namespace fw {

void NullRenderer::beginFrame(const Color4B& clear) {
    int frames = counts_.frames + 1;
    counts_ = Counts();
    counts_.frames = frames;
}

void NullRenderer::drawTexturedQuad(Texture2D* texture, const Rect& sourcePixels, bool rotated,
                                    const Vec2 corners[4], const Color4B& tint) {
    // A null texture is not counted.
    if (texture != nullptr) ++counts_.texturedQuads;
}

void NullRenderer::popClip() {
    if (counts_.clipDepth == 0) {
        fw::log("NullRenderer: popClip without a matching pushClip ignored");
        return;
    }
    --counts_.clipDepth;
}

}  // namespace fw
