// Turned pictures on the software path: our own routine (blendTransformedRegion, used by the
// renderer for quads along no pixel axis) against SDL's software triangles as the reference, and
// against itself clipped, in other pixel layouts and at no turn at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "RenderTestSupport.h"
#include "render/OffscreenRenderer.h"
#include "render/TransformedBlit.h"
#include "sprites/Texture2D.h"

namespace {

using fw::Color4B;
using fw::PixelBox;
using fw::PixelBuffer32;
using fw::Vec2;

constexpr int kSide = 24;  // the fixture picture, texels
constexpr int kSurface = 64;

// Every texel different, with opaque, half-transparent and clear parts, so a texel taken from
// the wrong place or blended the wrong way shows.
Color4B fixtureTexel(int x, int y) {
    uint8_t a = (x + y) % 7 == 0 ? 0 : (x * 3 + y) % 5 == 0 ? 96 : 255;
    return Color4B(uint8_t(x * 10 + 5), uint8_t(y * 10 + 3), uint8_t(255 - x * 4 - y * 3), a);
}

// Neighbouring texels a few steps apart, never clear: a texel beside the exact one stays close.
Color4B smoothTexel(int x, int y) {
    return Color4B(uint8_t(40 + x * 6), uint8_t(30 + y * 6), uint8_t(220 - x * 3), uint8_t(150 + y * 3));
}

Color4B backgroundPixel(int x, int y) {
    return Color4B(uint8_t(x * 3), uint8_t(200 - y * 2), 90, 255);
}

// A quad `scale` times the picture, turned `degrees` anticlockwise about (cx, cy), in world
// points (y up; the off-screen surface maps them 1:1, origin bottom-left).
void turnedQuad(float degrees, float scale, float cx, float cy, Vec2 corners[4]) {
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    const float hw = kSide * scale / 2.0f;
    const Vec2 local[4] = {{-hw, -hw}, {hw, -hw}, {-hw, hw}, {hw, hw}};
    for (int i = 0; i < 4; ++i)
        corners[i] = Vec2(cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c);
}

// Plain buffers in ARGB8888 (the software renderer's own layout) for the routine alone.
struct Buffer {
    std::vector<uint32_t> pixels;
    PixelBuffer32 view;
    Buffer(int w, int h, Color4B (*pixel)(int, int)) : pixels(size_t(w) * h) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Color4B c = pixel(x, y);
                pixels[size_t(y) * w + x] =
                    uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            }
        }
        view.pixels = reinterpret_cast<uint8_t*>(pixels.data());
        view.width = w;
        view.height = h;
        view.pitch = w * 4;
    }
    // The same picture with its bytes in another order: alpha lowest, then blue, green, red.
    void toRgba() {
        for (uint32_t& p : pixels) {
            uint32_t a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            p = r << 24 | g << 16 | b << 8 | a;
        }
        view.redShift = 24;
        view.greenShift = 16;
        view.blueShift = 8;
        view.alphaShift = 0;
    }
};

class TransformedBlitTest : public fwtest::DirectorTest {
protected:
    void SetUp() override {
        fwtest::DirectorTest::SetUp();
        smooth = fw::Texture2D::createWithImage(fwtest::makeImage(kSide, kSide, smoothTexel));
        smooth->setAntiAlias(false);
        smooth->retain();
        background = fw::Texture2D::createWithImage(fwtest::makeImage(kSurface, kSurface, backgroundPixel));
        background->setAntiAlias(false);
        background->retain();
    }
    void TearDown() override {
        smooth->release();
        background->release();
        fwtest::DirectorTest::TearDown();
    }

    // One frame: the background, then the fixture on `corners`, by our routine or SDL's.
    void draw(fw::OffscreenRenderer& r, fw::Texture2D* texture, bool own, const Vec2 corners[4],
              const Color4B& tint) {
        r.setOwnTurnedQuads(own);
        r.beginFrame(Color4B(0, 0, 0, 255));
        const Vec2 whole[4] = {
            {0, 0}, {float(kSurface), 0}, {0, float(kSurface)}, {float(kSurface), float(kSurface)}};
        r.drawTexturedQuad(background, fw::Rect(0, 0, kSurface, kSurface), false, whole,
                           Color4B(255, 255, 255, 255));
        r.drawTexturedQuad(texture, fw::Rect(0, 0, kSide, kSide), false, corners, tint);
        r.endFrame();
    }

    fw::Texture2D* smooth = nullptr;
    fw::Texture2D* background = nullptr;
};

int channelDifference(const Color4B& a, const Color4B& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

}  // namespace

// Against SDL's software triangles, the path this routine replaces. SDL puts a quad's corners on
// whole pixels and interpolates each of its two triangles on its own, so along a triangle's edge it
// can take the texel beside the exact one; on a smooth picture (neighbouring texels a few steps
// apart) that stays within a few steps. Every case has whole-pixel corners, so the two must cover
// the same pixels but along the outline, and show the same colours, blended the same way.
TEST_F(TransformedBlitTest, looksLikeSdlsTrianglesAtAnyTurnScaleAndTint) {
    struct Case {
        Vec2 across, up;  // the picture's bottom edge and left edge, world points
        Color4B tint;
    } cases[] = {
        {{20, 11}, {-11, 20}, Color4B(255, 255, 255, 255)},
        {{17, 17}, {-17, 17}, Color4B(255, 255, 255, 255)},
        {{-30, 8}, {-8, -30}, Color4B(255, 255, 255, 255)},
        {{9, -28}, {28, 9}, Color4B(200, 120, 255, 255)},
        {{25, 4}, {-4, 25}, Color4B(255, 255, 255, 128)},
        {{-14, -19}, {19, -14}, Color4B(90, 255, 160, 200)},
        {{26, 0}, {10, 22}, Color4B(255, 255, 255, 255)},
        {{24, 0}, {1, 24}, Color4B(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("across " + std::to_string(int(c.across.x)) + "," + std::to_string(int(c.across.y)) +
                     ", up " + std::to_string(int(c.up.x)) + "," + std::to_string(int(c.up.y)));
        fw::OffscreenRenderer own(kSurface, kSurface), sdl(kSurface, kSurface);
        const Vec2 middle = Vec2(32, 32) - (c.across + c.up) * 0.5f;
        const Vec2 o(std::round(middle.x), std::round(middle.y));
        const Vec2 corners[4] = {o, o + c.across, o + c.up, o + c.across + c.up};
        draw(own, smooth, true, corners, c.tint);
        draw(sdl, smooth, false, corners, c.tint);
        int covered = 0, coveredByOne = 0, worst = 0;
        for (int y = 0; y < kSurface; ++y) {
            for (int x = 0; x < kSurface; ++x) {
                Color4B a = own.pixelAt(x, y), b = sdl.pixelAt(x, y), bg = backgroundPixel(x, y);
                bool byOwn = channelDifference(a, bg) != 0, bySdl = channelDifference(b, bg) != 0;
                if (byOwn != bySdl) {
                    ++coveredByOne;
                } else if (byOwn) {
                    ++covered;
                    worst = std::max(worst, channelDifference(a, b));
                }
            }
        }
        const float outline = 2.0f * (c.across.length() + c.up.length());
        ASSERT_GT(covered, 300) << "both drew the picture";
        EXPECT_LE(coveredByOne, int(outline)) << "pixels only one of them covers";
        EXPECT_LE(worst, 10) << "largest channel difference where both drew";
    }
}

// A damaged frame redraws a turned picture clipped to its rectangles: each clip must show exactly
// the pixels the whole draw shows there, whatever column or row it starts at.
TEST(TransformedBlitRoutineTest, aClippedDrawIsTheWholeDrawCutToTheClip) {
    Buffer source(kSide, kSide, fixtureTexel);
    Vec2 corners[4];
    turnedQuad(37.0f, 1.45f, 31.3f, 32.6f, corners);
    // World points (y up) to buffer pixels (y down).
    auto px = [](const Vec2& p) { return Vec2(p.x, kSurface - p.y); };
    Buffer whole(kSurface, kSurface, backgroundPixel);
    fw::blendTransformedRegion(whole.view, PixelBox{0, 0, kSurface, kSurface}, source.view,
                               PixelBox{0, 0, kSide, kSide}, px(corners[2]), px(corners[3]), px(corners[0]),
                               Color4B(255, 255, 255, 220));
    const PixelBox clips[] = {
        {0, 0, 64, 64}, {17, 9, 13, 29}, {31, 31, 1, 1}, {40, 2, 30, 70}, {-5, 20, 40, 3}};
    for (const PixelBox& clip : clips) {
        SCOPED_TRACE("clip " + std::to_string(clip.x) + "," + std::to_string(clip.y));
        Buffer part(kSurface, kSurface, backgroundPixel);
        fw::blendTransformedRegion(part.view, clip, source.view, PixelBox{0, 0, kSide, kSide}, px(corners[2]),
                                   px(corners[3]), px(corners[0]), Color4B(255, 255, 255, 220));
        for (int y = 0; y < kSurface; ++y) {
            for (int x = 0; x < kSurface; ++x) {
                bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                uint32_t expected =
                    inside ? whole.pixels[size_t(y) * kSurface + x]
                           : Buffer(kSurface, kSurface, backgroundPixel).pixels[size_t(y) * kSurface + x];
                ASSERT_EQ(part.pixels[size_t(y) * kSurface + x], expected) << "pixel " << x << "," << y;
            }
        }
    }
}

// Shown at its own size with no turn, every texel lands on the pixel it covers, blended over the
// background exactly as straight alpha rounds down; a region of a larger picture shows only its
// own texels.
TEST(TransformedBlitRoutineTest, withoutATurnEachPixelShowsItsTexel) {
    Buffer source(kSide, kSide, fixtureTexel);
    Buffer target(kSurface, kSurface, backgroundPixel);
    const PixelBox region{4, 6, 12, 10};
    // The region's top-left corner at pixel (20, 30).
    fw::blendTransformedRegion(target.view, PixelBox{0, 0, kSurface, kSurface}, source.view, region,
                               Vec2(20, 30), Vec2(32, 30), Vec2(20, 40), Color4B(255, 255, 255, 255));
    for (int y = 0; y < kSurface; ++y) {
        for (int x = 0; x < kSurface; ++x) {
            Color4B bg = backgroundPixel(x, y), expected = bg;
            if (x >= 20 && x < 32 && y >= 30 && y < 40) {
                Color4B t = fixtureTexel(region.x + x - 20, region.y + y - 30);
                auto mix = [&](int s, int d) { return uint8_t(s * t.a / 255 + (255 - t.a) * d / 255); };
                expected = Color4B(mix(t.r, bg.r), mix(t.g, bg.g), mix(t.b, bg.b),
                                   uint8_t(t.a + (255 - t.a) * bg.a / 255));
            }
            uint32_t p = target.pixels[size_t(y) * kSurface + x];
            Color4B got(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24));
            ASSERT_EQ(channelDifference(got, expected), 0) << "pixel " << x << "," << y;
        }
    }
}

// The packed two-colours-a-word blend for the usual layout and the general one for any other
// give the same pixels.
TEST(TransformedBlitRoutineTest, everyPixelLayoutBlendsTheSame) {
    const Color4B tints[] = {Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 100),
                             Color4B(40, 200, 255, 180)};
    for (const Color4B& tint : tints) {
        SCOPED_TRACE("tint " + std::to_string(tint.r) + "," + std::to_string(tint.a));
        Vec2 corners[4];
        turnedQuad(-22.0f, 1.2f, 30.0f, 33.0f, corners);
        Buffer source(kSide, kSide, fixtureTexel), usual(kSurface, kSurface, backgroundPixel);
        fw::blendTransformedRegion(usual.view, PixelBox{0, 0, kSurface, kSurface}, source.view,
                                   PixelBox{0, 0, kSide, kSide}, corners[2], corners[3], corners[0], tint);
        Buffer otherSource(kSide, kSide, fixtureTexel), other(kSurface, kSurface, backgroundPixel);
        otherSource.toRgba();
        other.toRgba();
        fw::blendTransformedRegion(other.view, PixelBox{0, 0, kSurface, kSurface}, otherSource.view,
                                   PixelBox{0, 0, kSide, kSide}, corners[2], corners[3], corners[0], tint);
        for (size_t i = 0; i < usual.pixels.size(); ++i) {
            uint32_t p = other.pixels[i];
            uint32_t back = (p & 0xff) << 24 | p >> 8;  // RGBA back to ARGB
            ASSERT_EQ(back, usual.pixels[i]) << "pixel " << i % kSurface << "," << i / kSurface;
        }
    }
}
