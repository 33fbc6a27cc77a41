// One frame of 500 animated sprites (atlas frames, varied positions, scales, turns and tints) on
// the null renderer (the logic and tree walk alone) and on the off-screen software renderer. One
// iteration is one frame, so the time shown is µs per frame.
#include <benchmark/benchmark.h>

#include <utility>

#include "core/AutoreleasePool.h"
#include "core/Director.h"
#include "core/LayerColor.h"
#include "core/Random.h"
#include "core/Scene.h"
#include "render/NullRenderer.h"
#include "render/OffscreenRenderer.h"
#include "sprites/Animation.h"
#include "sprites/Sprite.h"

namespace {

constexpr int kSprites = 500;

// A 256 × 64 texture of eight 32 × 32 frames with soft edges, so blending does real work.
fw::Texture2D* atlas() {
    fw::Image image;
    image.width = 256;
    image.height = 64;
    image.rgba.resize(size_t(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint8_t* p = image.at(x, y);
            int fx = x % 32 - 16, fy = y % 32 - 16;
            int d = fx * fx + fy * fy;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y * 4);
            p[2] = uint8_t(255 - x);
            p[3] = d < 200 ? 255 : d < 256 ? uint8_t((256 - d) * 4) : 0;
        }
    }
    return fw::Texture2D::createWithImage(std::move(image));
}

void buildScene(bool scaled) {
    fw::Director& director = fw::Director::getInstance();
    director.end();  // drains the pool: only after this may the scene's objects be made
    fw::seedRandom(7);
    fw::Texture2D* texture = atlas();
    fw::Animation* animation = fw::Animation::create();
    for (int i = 0; i < 8; ++i) {
        animation->addSpriteFrame(fw::SpriteFrame::createWithTexture(texture, fw::Rect(i * 32.0f, 0, 32, 32)));
    }
    animation->setDelayPerUnit(0.1f);
    animation->setLoops(1000000);
    fw::Scene* scene = fw::Scene::create();
    scene->addChild(fw::LayerColor::create(fw::Color4B(11, 37, 69, 255), 640, 960));
    for (int i = 0; i < kSprites; ++i) {
        fw::Sprite* sprite = fw::Sprite::create();
        sprite->setPosition(float(fw::random32() % 640), float(fw::random32() % 960));
        float scale = 1.0f + float(fw::random32() % 100) / 100.0f;
        if (scaled) sprite->setScale(scale);
        if (i % 5 == 0) sprite->setRotation(float(fw::random32() % 360));
        if (i % 3 == 0) sprite->setColor(fw::Color3B(255, 200, 120));
        sprite->runAction(fw::Animate::create(animation));
        scene->addChild(sprite);
    }
    director.setDesignSize(fw::Size(640, 960));
    director.runWithScene(scene);
}

void runFrames(benchmark::State& state, fw::Renderer* renderer) {
    buildScene(state.range(0) != 0);
    fw::Director& director = fw::Director::getInstance();
    director.setRenderer(renderer);
    director.step(1.0f / 60.0f);  // enter the scene, upload the texture
    for (auto _ : state) director.step(1.0f / 60.0f);
    director.setRenderer(nullptr);
    director.end();
}

void BM_FrameOf500AnimatedSpritesNullRenderer(benchmark::State& state) {
    fw::NullRenderer renderer;
    runFrames(state, &renderer);
}

void BM_FrameOf500AnimatedSpritesSoftwareRenderer(benchmark::State& state) {
    fw::OffscreenRenderer renderer(540, 960);
    renderer.setDesignResolution(fw::Size(640, 960));
    runFrames(state, &renderer);
}

}  // namespace

// Argument 1: sprites scaled 1–2× (the software renderer then resamples every one); 0: drawn at
// their own size, as most of the game's sprites are.
BENCHMARK(BM_FrameOf500AnimatedSpritesNullRenderer)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOf500AnimatedSpritesSoftwareRenderer)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
