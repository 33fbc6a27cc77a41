// A quiet frame must not touch the heap: every per-frame buffer of the engine is reused.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "EngineTestSupport.h"
#include "actions/Actions.h"
#include "core/LayerColor.h"
#include "core/Scene.h"

namespace {
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocator for this test binary (they only forward to malloc).
// The compiler cannot see that new and delete are paired through malloc/free here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace fw;

class FrameAllocationTest : public fwtest::DirectorTest {};

TEST_F(FrameAllocationTest, steadyFramesWithTimersActionsAndDrawingDoNotAllocate) {
    fwtest::RecordingRenderer renderer;
    director().setRenderer(&renderer);
    long atStart = gAllocations.load();
    Scene* scene = Scene::create();
    ASSERT_GT(gAllocations.load(), atStart) << "the counting allocator is not in use";
    int ticks = 0, calls = 0;
    for (int i = 0; i < 50; ++i) {
        LayerColor* n = LayerColor::create(Color4B(10, 20, 30, 200), 10, 10);
        scene->addChild(n, i % 3);
        n->schedule([&ticks](float) { ++ticks; }, "tick", i % 2 ? 0.0f : 0.05f);
        MoveBy* move = MoveBy::create(0.2f, Vec2(3, 4));
        n->runAction(RepeatForever::create(Sequence::create(move, move->reverse())));
        n->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(0.1f), CallFunc::create([&calls] { ++calls; }))));
    }
    // A finished action and a finished one-shot timer leave nothing behind.
    scene->runAction(FadeTo::create(0.1f, 128));
    scene->scheduleOnce([](float) {}, "once", 0.1f);
    director().runWithScene(scene);
    run(30);  // warm up: buffers grow to their steady sizes

    long before = gAllocations.load();
    run(120);
    long during = gAllocations.load() - before;
    EXPECT_EQ(during, 0) << "allocations in 120 steady frames";
    EXPECT_GT(ticks, 0);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(renderer.quads.size(), 50u);
}

}  // namespace
