/* The floor for the window benchmark: the least that an SDL program showing a 1280 x 960 window
 * the way the game does (the window's own pixels, small rectangles put on the display) can cost
 * on each kind of screen. Built and run by bench/window_idle.sh, never by the build. It is an SDL
 * program, so it lives with the window backend, the one room that sees SDL.
 *
 *   floor wait    a window blocked in SDL_WaitEvent (a screen waiting for a key)
 *   floor blink   a 16 x 4 bar toggled every 250 ms (the name entry's cursor)
 *   floor tick    a 40 x 40 square moved every PC clock tick, 54.9 ms (play)
 *   floor anim    a 12 x 16 square moved every 16.7 ms (the title's marker)
 *
 * Each sleeps in SDL_WaitEventTimeout until its next moment and ends on SDL_QUIT. */
#include <SDL.h>
#include <stdio.h>
#include <string.h>

static void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect r = {x, y, w, h};
    SDL_FillRect(s, &r, colour);
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "wait";
    int period = 0, w = 0, h = 0, step = 0;
    if (strcmp(mode, "blink") == 0) { period = 250; w = 16; h = 4; }
    else if (strcmp(mode, "tick") == 0) { period = 55; w = 40; h = 40; step = 8; }
    else if (strcmp(mode, "anim") == 0) { period = 17; w = 12; h = 16; step = 6; }
    else if (strcmp(mode, "wait") != 0) { fprintf(stderr, "usage: floor wait|blink|tick|anim\n"); return 2; }

    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) { fprintf(stderr, "floor: %s\n", SDL_GetError()); return 1; }
    SDL_Window* window = SDL_CreateWindow(mode, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 960, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
    if (surface == NULL) { fprintf(stderr, "floor: %s\n", SDL_GetError()); return 1; }
    SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window);

    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0), white = SDL_MapRGB(surface->format, 255, 255, 255);
    Uint32 next = SDL_GetTicks() + period;
    int x = 100, shown = 0;
    for (;;) {
        SDL_Event event;
        int timeout = -1;
        if (period > 0) {
            const Sint32 left = (Sint32)(next - SDL_GetTicks());
            if (left < -100) next = SDL_GetTicks();  /* held up: start afresh rather than race */
            timeout = left < 0 ? 0 : left;
        }
        if (SDL_WaitEventTimeout(&event, timeout)) {
            if (event.type == SDL_QUIT) break;
            continue;
        }
        if (period == 0) continue;
        next += period;
        SDL_Rect changed;
        if (step == 0) {
            shown = !shown;
            fill(surface, x, 500, w, h, shown ? white : black);
            changed = (SDL_Rect){x, 500, w, h};
        } else {
            fill(surface, x, 500, w, h, black);
            x = x + step > 1200 ? 100 : x + step;
            fill(surface, x, 500, w, h, white);
            changed = (SDL_Rect){x - step, 500, w + step, h};
        }
        SDL_UpdateWindowSurfaceRects(window, &changed, 1);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
