// Frame cost of the scene graph: Director::step over 10,000 nodes with running actions or timers.
#include <benchmark/benchmark.h>

#include "actions/Actions.h"
#include "core/Director.h"
#include "core/Scene.h"

namespace {

constexpr int kNodes = 10000;
constexpr float kDt = 1.0f / 60.0f;

// A running scene of `count` nodes, each given work by `setup`.
template <class Setup>
fw::Scene* buildScene(int count, Setup setup) {
    fw::Director& director = fw::Director::getInstance();
    // Ends whatever an earlier benchmark left running, so its nodes are not stepped along with the
    // new ones.
    director.end();
    fw::Scene* scene = fw::Scene::create();
    for (int i = 0; i < count; ++i) {
        fw::Node* n = fw::Node::create();
        n->setPosition(static_cast<float>(i % 100), static_cast<float>(i / 100));
        scene->addChild(n);
        setup(n, i);
    }
    director.runWithScene(scene);
    // One step runs before the caller's timed loop, keeping first-frame work out of the
    // measurement.
    director.step(kDt);
    return scene;
}

void BM_StepNodesWithActions(benchmark::State& state) {
    buildScene(kNodes, [](fw::Node* n, int i) {
        // Durations run from 0.5 s (i % 50 = 0) to 0.99 s (i % 50 = 49), so the actions do not all
        // restart on the same frame.
        float d = 0.5f + 0.01f * static_cast<float>(i % 50);
        fw::MoveBy* move = fw::MoveBy::create(d, fw::Vec2(10, 5));
        // Each move is followed by its reverse, so nodes do not drift however many iterations run.
        n->runAction(fw::RepeatForever::create(fw::Sequence::create(move, move->reverse())));
        // The two fades of d / 2 add up to the d of the rotation, so both branches of the spawn
        // end together.
        n->runAction(fw::RepeatForever::create(
            fw::Spawn::create(fw::RotateBy::create(d, 90), fw::Sequence::create(fw::FadeTo::create(d / 2, 60),
                                                                                 fw::FadeTo::create(d / 2, 255)))));
    });
    fw::Director& director = fw::Director::getInstance();
    for (auto _ : state) director.step(kDt);
    state.counters["nodes"] = kNodes;
    director.end();
}
BENCHMARK(BM_StepNodesWithActions)->Unit(benchmark::kMicrosecond);

void BM_StepNodesWithTimers(benchmark::State& state) {
    // The timers hold this local by reference, so the director is ended before it goes out of
    // scope.
    int calls = 0;
    buildScene(kNodes, [&calls](fw::Node* n, int i) {
        // Intervals cycle through 0, 0.1, 0.2 and 0.3 s, a quarter of the nodes each.
        n->schedule([&calls](float) { ++calls; }, "tick", 0.1f * static_cast<float>(i % 4));
    });
    fw::Director& director = fw::Director::getInstance();
    for (auto _ : state) director.step(kDt);
    benchmark::DoNotOptimize(calls);
    state.counters["nodes"] = kNodes;
    director.end();
}
BENCHMARK(BM_StepNodesWithTimers)->Unit(benchmark::kMicrosecond);

void BM_StepIdleNodes(benchmark::State& state) {
    // The empty setup gives a baseline to subtract from the other two results.
    buildScene(kNodes, [](fw::Node*, int) {});
    fw::Director& director = fw::Director::getInstance();
    for (auto _ : state) director.step(kDt);
    state.counters["nodes"] = kNodes;
    director.end();
}
BENCHMARK(BM_StepIdleNodes)->Unit(benchmark::kMicrosecond);

}  // namespace
