// The reference for the window budgets: a bare SDL window that clears and presents 60 frames a
// second on a drawing path of the game's window, paced the same way. Usage:
// bare_window SECONDS [WxH] [PATH], PATH one of framebuffer (SDL's software renderer into the
// window's own framebuffer), software (the software renderer into the framebuffer SDL picks) or an
// SDL render driver such as opengl; without PATH, accelerated when there is one, else software.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int width = 540, height = 960;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "bare_window: size must be WxH\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const std::string path = argc > 3 ? argv[3] : "";
    if (path == "framebuffer") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const bool software = path == "framebuffer" || path == "software";
    if (!path.empty() && !software) SDL_SetHint(SDL_HINT_RENDER_DRIVER, path.c_str());
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
    SDL_Renderer* renderer =
        window && !software ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
    const Uint64 frameTicks = ticksPerSecond / 60;
    const Uint64 end = SDL_GetPerformanceCounter() + Uint64(seconds * double(ticksPerSecond));
    Uint64 deadline = SDL_GetPerformanceCounter();
    int frames = 0;
    for (bool running = true; running && SDL_GetPerformanceCounter() < end;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) running = running && event.type != SDL_QUIT;
        SDL_SetRenderDrawColor(renderer, 11, 37, 69, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        ++frames;
        deadline += frameTicks;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (deadline > now) SDL_Delay(Uint32((deadline - now) * 1000 / ticksPerSecond));
    }
    std::printf("bare_window: %d frames in %.1f s\n", frames, seconds);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
