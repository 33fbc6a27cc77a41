// Helpers for the texture, atlas and drawing tests: a scratch folder per test that FileUtils can
// see, fixture pictures written as PNG, and clean texture and frame caches around each test.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/AutoreleasePool.h"
#include "core/Color.h"
#include "platform/FileUtils.h"
#include "sprites/Image.h"
#include "sprites/SpriteFrameCache.h"
#include "sprites/TextureCache.h"

namespace fwtest {

// A folder of its own for the running test under the build tree, added to FileUtils' search paths.
inline std::string scratchFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string folder = std::string(TIDEPOOL_BINARY_DIR) + "/test-output/" + info->test_suite_name() + "." +
                         info->name();
    fw::ensureDirectory(folder);
    fw::FileUtils::getInstance()->addSearchPath(folder, true);
    return folder;
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A picture whose every pixel is `pixelAt(x, y)`.
template <class F>
fw::Image makeImage(int width, int height, F pixelAt) {
    fw::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            fw::Color4B c = pixelAt(x, y);
            uint8_t* p = image.at(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return image;
}

inline void writePng(const std::string& path, const fw::Image& image) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

inline ::testing::AssertionResult colorNear(const fw::Color4B& actual, const fw::Color4B& expected, int tolerance) {
    auto off = [&](int a, int b) { return a - b > tolerance || b - a > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
        off(actual.a, expected.a)) {
        return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << ","
                                             << int(actual.b) << "," << int(actual.a) << ") expected ("
                                             << int(expected.r) << "," << int(expected.g) << ","
                                             << int(expected.b) << "," << int(expected.a) << ") ±" << tolerance;
    }
    return ::testing::AssertionSuccess();
}

// Empty texture and frame caches before and after each test; the autorelease pool drained after.
class CacheTest : public ::testing::Test {
protected:
    void SetUp() override { clearCaches(); }
    void TearDown() override {
        clearCaches();
        fw::AutoreleasePool::getInstance().clear();
    }
    static void clearCaches() {
        fw::SpriteFrameCache::getInstance()->removeSpriteFrames();
        fw::TextureCache::getInstance()->removeAllTextures();
    }
};

}  // namespace fwtest
