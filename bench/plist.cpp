// Cost of reading a texture-atlas property list of the size the game's atlases have.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/Plist.h"

namespace {

std::string atlasText(int frames) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (int i = 0; i < frames; ++i) {
        // The x origin steps by 3 and wraps at 900, so frame 199 gets 597 and origins repeat only
        // from frame 300 on; the keys stay unique through the frame number.
        text += "<key>frame_" + std::to_string(i) + ".png</key>\n<dict>\n"
                "  <key>frame</key><string>{{" + std::to_string(i * 3 % 900) + ",2},{60,58}}</string>\n"
                "  <key>offset</key><string>{1,-1}</string>\n"
                "  <key>rotated</key><false/>\n"
                "  <key>sourceColorRect</key><string>{{3,2},{60,58}}</string>\n"
                "  <key>sourceSize</key><string>{64,64}</string>\n</dict>\n";
    }
    text += "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>2</integer>"
            "<key>textureFileName</key><string>atlas.png</string></dict>\n</dict>\n</plist>\n";
    return text;
}

void BM_ReadAtlasPlist(benchmark::State& state) {
    // Built once before the loop, so the timed part holds the read and not the string building.
    const std::string text = atlasText(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fw::readPlistData(text, "atlas"));
    // Bytes of all iterations together, which lets the report give a throughput that can be
    // compared between the 20-frame and 200-frame texts.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadAtlasPlist)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
