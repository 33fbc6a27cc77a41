#include "core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Restores the debug setting and the sink a test changed.
struct DebugLogTest : ::testing::Test {
    void SetUp() override { debugWas = fw::debugLogging(); }
    void TearDown() override {
        fw::setDebugLogging(debugWas);
        fw::setLogSink(nullptr);
    }
    bool debugWas = false;
};

}  // namespace

// Debug lines reach the log only while they are on; plain lines always do. The setting is off when
// nothing has turned it on.
TEST_F(DebugLogTest, debugLinesOnlyWhileTurnedOn) {
    std::vector<std::string> lines;
    fw::setLogSink([&](const std::string& line) { lines.push_back(line); });
    fw::setDebugLogging(false);
    fw::logDebug("dealloc thing: %d.", 1);
    fw::log("plain %s", "line");
    fw::setDebugLogging(true);
    fw::logDebug("dealloc thing: %d.", 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"plain line", "dealloc thing: 2."}));
}

TEST(DebugLogDefaultTest, debugLinesAreOffByDefault) { EXPECT_FALSE(fw::debugLogging()); }

// A capture sees the debug lines even when they are off, and after it ends they are off again.
TEST_F(DebugLogTest, captureSeesDebugLinesWhateverTheSetting) {
    std::vector<std::string> outside;
    fw::setLogSink([&](const std::string& line) { outside.push_back(line); });
    fw::setDebugLogging(false);
    {
        fw::LogCapture capture;
        fw::logDebug("the winSize height is %d", 960);
        EXPECT_TRUE(capture.contains("the winSize height is 960"));
        EXPECT_EQ(capture.count(), 1);
    }
    fw::logDebug("after the capture");
    EXPECT_TRUE(outside.empty());
}
