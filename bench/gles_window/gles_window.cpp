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
#include "render/GlesRenderer.h"
#include "render/Viewport.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int width = 540, height = 960;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "gles_window: size must be WxH\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "gles_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("Tidepool (GLES 2)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          width, height, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "gles_window: no GLES 2 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);  // paced below, as the launcher paces its window

    fw::FileUtils::getInstance()->setSearchPaths({TIDEPOOL_ASSET_DIR});
    fw::GLView::getInstance()->setFrameSize(float(width), float(height));
    AppDelegate app;
    app.run();
    fw::GlesRenderer renderer{fw::Size(float(width), float(height))};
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
        director.step(1.0f / 60.0f);
        SDL_GL_SwapWindow(window);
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
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
