#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Log.h"
#include "render/SdlWindowRenderer.h"

// SDL's "dummy" video driver gives real windows in memory with no display, so the window backend
// runs in CI, drawn by SDL's software renderer (the GL drivers of such machines trip the
// sanitizers inside themselves).
TEST(SdlWindowRendererTest, opensDrawsAndPresentsWithoutADisplay) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    {
        fw::SdlWindowRenderer window("test", 64, 48);
        ASSERT_TRUE(window.isOpen());
        EXPECT_NE(window.getWindowId(), 0u);
        EXPECT_EQ(window.getSurfaceSize(), fw::Size(64, 48));
        window.beginFrame(fw::Color4B(0, 0, 0, 255));
        fw::Vec2 corners[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
        window.drawSolidQuad(corners, fw::Color4B(255, 0, 0, 255));
        window.pushClip(fw::Rect(0, 0, 5, 5));
        window.drawLine(fw::Vec2(0, 0), fw::Vec2(20, 20), 2, fw::Color4B(0, 255, 0, 255));
        window.popClip();
        window.endFrame();
        EXPECT_EQ(window.getDrawCount(), 2);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window stops the video subsystem it started";
}

TEST(SdlWindowRendererTest, aWindowThatCannotOpenIsLoggedAndDrawsNothing) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    fw::LogCapture log;
    fw::SdlWindowRenderer window("test", 64, 48);
    EXPECT_FALSE(window.isOpen());
    EXPECT_TRUE(log.contains("SdlWindowRenderer")) << log.text();
    window.beginFrame(fw::Color4B(0, 0, 0, 255));
    fw::Vec2 corners[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    window.drawSolidQuad(corners, fw::Color4B(255, 0, 0, 255));
    window.endFrame();
    EXPECT_EQ(window.getDrawCount(), 0);
}
