/*
 * Reads the input as an atlas property list over a fixed 64 by 32 texture, then checks the bounds
 * of each frame the cache accepted and draws it through a sprite. The frame cache and the
 * autorelease pool outlive one call, so both are emptied before returning.
 */
#include <cmath>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "core/AutoreleasePool.h"
#include "core/Log.h"
#include "platform/Plist.h"
#include "platform/Value.h"
#include "render/NullRenderer.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/Texture2D.h"

int fuzzAtlas(const uint8_t* data, size_t size) {
    fw::LogCapture quiet;  // bad frames are logged by design
    fw::Value atlas = fw::readPlistData(std::vector<unsigned char>(data, data + size), "fuzz atlas");
    fw::Image image;
    image.width = 64;
    image.height = 32;
    image.rgba.assign(size_t(64) * 32 * 4, 200);
    fw::Texture2D* texture = fw::Texture2D::createWithImage(image);
    fw::SpriteFrameCache* cache = fw::SpriteFrameCache::getInstance();
    // Frames left by an earlier input would hold another texture and fail the getTexture check
    // below.
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithDictionary(atlas, texture, "fuzz.plist");

    // Every frame that was accepted lies inside its texture and draws.
    fw::NullRenderer renderer;
    renderer.beginFrame(fw::Color4B(0, 0, 0, 255));
    for (const std::string& name : cache->getSpriteFrameNames()) {
        fw::SpriteFrame* frame = cache->spriteFrameByName(name);
        FUZZ_CHECK(frame != nullptr && frame->getTexture() == texture);
        fw::Rect r = frame->getRectInTexture();
        FUZZ_CHECK(r.getMinX() >= 0 && r.getMinY() >= 0 && r.size.width >= 0 && r.size.height >= 0);
        FUZZ_CHECK(r.getMaxX() <= 64 && r.getMaxY() <= 32);
        // Untrimmed sizes and offsets need not fit the 64 by 32 texture, so they get this wider
        // bound; offsets may be negative, hence fabs.
        const float limit = float(fw::kMaxImageSide) * 2.0f;
        FUZZ_CHECK(frame->getOriginalSize().width >= 0 && frame->getOriginalSize().width <= limit);
        FUZZ_CHECK(frame->getOriginalSize().height >= 0 && frame->getOriginalSize().height <= limit);
        FUZZ_CHECK(std::fabs(frame->getOffset().x) <= limit && std::fabs(frame->getOffset().y) <= limit);
        fw::Sprite* sprite = fw::Sprite::createWithSpriteFrame(frame);
        sprite->setFlipX(true);
        sprite->visit(renderer, fw::AffineTransform::identity());
    }
    renderer.endFrame();
    // The cache held nothing before this atlas, so removing by its file name must leave zero
    // frames.
    cache->removeSpriteFramesFromFile("fuzz.plist");
    FUZZ_CHECK(cache->getSpriteFrameCount() == 0);
    fw::AutoreleasePool::getInstance().clear();
    return 0;
}
