// Shared helpers for engine tests: a director reset around each test and a renderer that records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Director.h"
#include "render/Renderer.h"

namespace fwtest {

// Every test starts and ends with an idle director (no scene, no timers, no actions).
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        fw::Director& d = fw::Director::getInstance();
        d.end();
        d.setRenderer(nullptr);
        d.setDesignSize(fw::Size(320, 480));
    }
    static fw::Director& director() { return fw::Director::getInstance(); }
    // Steps `frames` frames of `dt`.
    static void run(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) fw::Director::getInstance().step(dt);
    }
};

// Counts frames and remembers solid quads; drawing is otherwise ignored.
class RecordingRenderer : public fw::Renderer {
public:
    struct Quad {
        fw::Vec2 corners[4];
        fw::Color4B color;
    };
    int frames = 0;
    std::vector<Quad> quads;

    void beginFrame(const fw::Color4B&) override {
        ++frames;
        quads.clear();
    }
    void endFrame() override {}
    void drawTexturedQuad(fw::Texture2D*, const fw::Rect&, bool, const fw::Vec2*, const fw::Color4B&) override {}
    void drawSolidQuad(const fw::Vec2 corners[4], const fw::Color4B& color) override {
        Quad q;
        for (int i = 0; i < 4; ++i) q.corners[i] = corners[i];
        q.color = color;
        quads.push_back(q);
    }
    void drawLine(const fw::Vec2&, const fw::Vec2&, float, const fw::Color4B&) override {}
    void pushClip(const fw::Rect&) override {}
    void popClip() override {}
};

}  // namespace fwtest
