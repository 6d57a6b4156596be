// The reference for the start-up benchmark: the least an SDL program does to
// show a frame offscreen, as the game's offscreen start does it: a 1340 × 640
// surface, a software renderer on it, one cleared frame presented. It prints
// "main NS" as main() begins and "first NS" when that frame is presented
// (CLOCK_MONOTONIC).
#include <SDL.h>

#include <cstdio>
#include <ctime>

namespace {

void report(const char* what) {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    std::printf("%s %lld\n", what, static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
}

} // namespace

int main() {
    report("main");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1340, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "startup_minimal_sdl: no software renderer (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    report("first");
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}
