// What text and input cost per frame: laying out a bitmap-font line (a score label changes every
// frame), rendering a TrueType label, and dispatching a touch through a screen's worth of delegates.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "input/TouchDispatcher.h"
#include "text/BMFontConfiguration.h"
#include "text/BMFontLayout.h"
#include "text/TTFRasterizer.h"

namespace {

std::shared_ptr<fw::BMFontConfiguration> benchFont() {
    std::string fnt =
        "common lineHeight=40 base=32 scaleW=512 scaleH=512 pages=1\n"
        "page id=0 file=\"bench.png\"\n";
    for (int c = 32; c < 127; ++c) {
        fnt += "char id=" + std::to_string(c) + " x=" + std::to_string((c - 32) % 16 * 30) + " y=" +
               std::to_string((c - 32) / 16 * 40) + " width=26 height=34 xoffset=1 yoffset=3 xadvance=24 page=0\n";
    }
    return fw::BMFontConfiguration::parse(fnt, "bench.fnt");
}

void BM_LayoutScoreLine(benchmark::State& state) {
    auto font = benchFont();
    int score = 0;
    for (auto _ : state) {
        auto result = fw::layoutBMFontText(*font, std::to_string(score += 37), 0, fw::TextAlignment::Center);
        benchmark::DoNotOptimize(result.letters.data());
    }
}
BENCHMARK(BM_LayoutScoreLine);

void BM_LayoutWrappedParagraph(benchmark::State& state) {
    auto font = benchFont();
    std::string text =
        "Read our privacy policy now. We keep your scores on this device and share nothing without asking.";
    for (auto _ : state) {
        auto result = fw::layoutBMFontText(*font, text, 400, fw::TextAlignment::Left);
        benchmark::DoNotOptimize(result.letters.data());
    }
}
BENCHMARK(BM_LayoutWrappedParagraph);

void BM_RenderTTFLabel(benchmark::State& state) {
    fw::TTFTextRequest request;
    request.text = "Coins: 1250";
    request.fontName = "STHeitiTC-Medium";
    request.fontSize = 28;
    for (auto _ : state) {
        fw::Image image = fw::renderTTFText(request);
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_RenderTTFLabel);

struct Declines : fw::TargetedTouchDelegate {
    bool onTouchBegan(fw::Touch*) override { return false; }
};

// A touch offered to `state.range(0)` targeted delegates that all decline (the worst case: every
// one is asked), then moved and lifted.
void BM_TouchThroughDelegates(benchmark::State& state) {
    auto* d = fw::TouchDispatcher::getInstance();
    d->removeAllDelegates();
    std::vector<Declines> delegates(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < delegates.size(); ++i) d->addTargetedDelegate(&delegates[i], static_cast<int>(i % 7), false);
    for (auto _ : state) {
        d->handleTouch(fw::TouchPhase::Began, 0, {10, 10});
        d->handleTouch(fw::TouchPhase::Moved, 0, {12, 10});
        d->handleTouch(fw::TouchPhase::Ended, 0, {12, 10});
    }
    d->removeAllDelegates();
}
BENCHMARK(BM_TouchThroughDelegates)->Arg(8)->Arg(64);

}  // namespace
