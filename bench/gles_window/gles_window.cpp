// The game in a desktop window drawn by the GLES 2 renderer (the Android library's drawing path)
// inside SDL's OpenGL ES 2 context, for measuring it against the launcher's window: a bot plays
// click mode at 60 frames a second, fixed 1/60 s steps, paced like the launcher.
// Usage: gles_window SECONDS [WxH]. Prints the frames drawn whole, damaged and skipped.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "AppDelegate.h"
#include "AutoPlayer.h"
#include "InGame.h"
#include "Resources.h"
#include "Score.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "render/SdlGlesWindow.h"
#include "render/Viewport.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int width = 540, height = 960;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "gles_window: size must be WxH\n");
        return 2;
    }
    fw::SdlGlesWindow renderer("Tidepool (GLES 2)", width, height, false);
    if (!renderer.isOpen()) {
        std::fprintf(stderr, "gles_window: no GLES 2 window: %s\n", renderer.getFailure().c_str());
        return 1;
    }

    fw::FileUtils::getInstance()->setSearchPaths({TIDEPOOL_ASSET_DIR});
    fw::GLView::getInstance()->setFrameSize(float(width), float(height));
    AppDelegate app;
    app.run();
    renderer.setViewport(fw::viewportOfGLView());
    fw::Director& director = fw::Director::getInstance();
    Score::sharedScore()->setToShowHelpIngame(false);
    director.replaceScene(InGame::scene(0));
    director.setRenderer(&renderer);
    AutoPlayer::start();

    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const Uint64 frameTicks = ticksPerSecond / 60;
    const Uint64 end = SDL_GetPerformanceCounter() + Uint64(seconds * double(ticksPerSecond));
    Uint64 deadline = SDL_GetPerformanceCounter();
    int frames = 0, drawCalls = 0;
    for (bool running = true; running && SDL_GetPerformanceCounter() < end;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) running = running && event.type != SDL_QUIT;
        director.step(1.0f / 60.0f);  // the window presents each frame
        drawCalls += renderer.getDrawCount();
        ++frames;
        deadline += frameTicks;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (deadline > now) SDL_Delay(Uint32((deadline - now) * 1000 / ticksPerSecond));
    }
    const auto& counts = director.getFrameCounts();
    std::printf("gles_window: %d frames in %.1f s (%d whole, %d damaged, %d skipped), %.1f draw calls a frame\n",
                frames, seconds, int(counts.full), int(counts.damaged), int(counts.skipped),
                frames ? double(drawCalls) / frames : 0.0);
    director.setRenderer(nullptr);
    director.end();
    return 0;
}
