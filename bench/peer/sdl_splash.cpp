// The start-up benchmark's peer: the least an SDL program does to show the
// game's splash picture. Decodes it, draws it once (in a window, or
// headless on a software renderer's surface) and says when, in the line
// the game itself writes.
//
//   sdl_splash [--headless] PICTURE
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    const bool headless = argc > 2 && strcmp(argv[1], "--headless") == 0;
    const char* picture = argv[argc - 1];
    if (argc < 2 || SDL_Init(headless ? 0 : SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    if (headless) {
        target = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
        r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    } else {
        window = SDL_CreateWindow("splash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
        r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    }
    SDL_Surface* s = r ? IMG_Load(picture) : nullptr;
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    if (!t) return 1;
    SDL_RenderClear(r);
    SDL_RenderCopy(r, t, nullptr, nullptr);
    if (headless) {
        // The frame read back, as the game's headless screenshot does.
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch);
        SDL_FreeSurface(out);
    } else {
        SDL_RenderPresent(r);
    }
    const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - started;
    fprintf(stderr, "first frame drawn after %.1f ms\n", ms.count());
    SDL_DestroyTexture(t);
    SDL_FreeSurface(s);
    SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
