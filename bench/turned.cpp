// A turned picture the size of the menu's ring (356 × 356 texels, shown at 0.71 and turned 48°,
// soft-edged so blending does real work) drawn into a 540 × 960 picture: by our own routine for
// the software path, and by SDL's software triangles that it replaces. Time per draw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "render/OffscreenRenderer.h"
#include "render/TransformedBlit.h"
#include "sprites/Texture2D.h"

namespace {

constexpr int kSide = 356;

// A ring: opaque band, soft edges, clear middle and corners.
uint8_t ringAlpha(int x, int y) {
    float dx = x - kSide / 2.0f, dy = y - kSide / 2.0f;
    float r = std::sqrt(dx * dx + dy * dy);
    if (r > 176.0f || r < 40.0f) return 0;
    if (r > 168.0f) return uint8_t((176.0f - r) * 31.0f);
    return r < 48.0f ? uint8_t((r - 40.0f) * 31.0f) : 255;
}

// The quad's corners (world points, bottom-left, bottom-right, top-left, top-right) about (270, 480).
void turnedCorners(fw::Vec2 corners[4]) {
    const float angle = 48.0f * 3.14159265f / 180.0f, half = kSide * 0.71f / 2.0f;
    const float c = std::cos(angle), s = std::sin(angle);
    const fw::Vec2 local[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    for (int i = 0; i < 4; ++i)
        corners[i] =
            fw::Vec2(270.0f + local[i].x * c - local[i].y * s, 480.0f + local[i].x * s + local[i].y * c);
}

void BM_turnedPictureOwnRoutine(benchmark::State& state) {
    std::vector<uint32_t> source(size_t(kSide) * kSide), target(size_t(540) * 960, 0xff204060u);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            source[size_t(y) * kSide + x] = uint32_t(ringAlpha(x, y)) << 24 | 0x00c08040u;
    fw::PixelBuffer32 from, to;
    from.pixels = reinterpret_cast<uint8_t*>(source.data());
    from.width = from.height = kSide;
    from.pitch = kSide * 4;
    to.pixels = reinterpret_cast<uint8_t*>(target.data());
    to.width = 540;
    to.height = 960;
    to.pitch = 540 * 4;
    fw::Vec2 corners[4];
    turnedCorners(corners);
    // World points to pixels: y runs down.
    auto px = [](const fw::Vec2& p) { return fw::Vec2(p.x, 960.0f - p.y); };
    for (auto _ : state) {
        fw::blendTransformedRegion(to, fw::PixelBox{0, 0, 540, 960}, from, fw::PixelBox{0, 0, kSide, kSide},
                                   px(corners[2]), px(corners[3]), px(corners[0]),
                                   fw::Color4B(255, 255, 255, 255));
        benchmark::DoNotOptimize(target.data());
    }
}
BENCHMARK(BM_turnedPictureOwnRoutine)->Unit(benchmark::kMicrosecond);

// Through the renderer: argument 1 draws with our routine, 0 with SDL's triangles.
void BM_turnedPictureRenderer(benchmark::State& state) {
    fw::Image image;
    image.width = image.height = kSide;
    image.rgba.resize(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            uint8_t* p = image.at(x, y);
            p[0] = 0xc0;
            p[1] = 0x80;
            p[2] = 0x40;
            p[3] = ringAlpha(x, y);
        }
    }
    fw::Texture2D* texture = fw::Texture2D::createWithImage(std::move(image));
    texture->retain();
    fw::OffscreenRenderer renderer(540, 960);
    renderer.setOwnTurnedQuads(state.range(0) == 1);
    fw::Vec2 corners[4];
    turnedCorners(corners);
    for (auto _ : state) {
        renderer.beginFrame(fw::Color4B(32, 64, 96, 255));
        renderer.drawTexturedQuad(texture, fw::Rect(0, 0, kSide, kSide), false, corners,
                                  fw::Color4B(255, 255, 255, 255));
        renderer.endFrame();
        benchmark::DoNotOptimize(renderer.pixelAt(270, 480));
    }
    texture->release();
}
BENCHMARK(BM_turnedPictureRenderer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
