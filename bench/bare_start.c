/* The desktop start with nothing of the game's: SDL and the graphics driver alone, for
 * scripts/bench.sh. It makes what the game makes before its first frame, the same way
 * (SDL's video, a window of the game's size, the renderer the game asks for, one static
 * texture of about the atlas's first page) and presents one frame drawn as the game draws
 * (a clear, textured and plain triangles, blended), then prints the times as the game's
 * --start-times does and quits:
 *
 *   {"start_ms": {"sdl_init": 12.5, "window": 13.0, "renderer": 95.1, ...}, "main_realtime_ns": N}
 *
 * The game's start less this one is what the game's own work adds to the driver's. */
#include <SDL.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

enum { kTextureSide = 1024, kPhases = 8 };

static struct timespec begin;
static const char* names[kPhases];
static double ms[kPhases];
static int count;

static double since_begin(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)(now.tv_sec - begin.tv_sec) * 1e3 + (double)(now.tv_nsec - begin.tv_nsec) / 1e6;
}

static void mark(const char* name) {
  if (count == kPhases) return;
  names[count] = name;
  ms[count++] = since_begin();
}

static int fail(const char* what) {
  fprintf(stderr, "bare-start: %s: %s\n", what, SDL_GetError());
  return 1;
}

int main(int argc, char** argv) {
  struct timespec wall;
  clock_gettime(CLOCK_MONOTONIC, &begin);
  clock_gettime(CLOCK_REALTIME, &wall);
  (void)argc;
  (void)argv;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL_Init");
  mark("sdl_init");
  SDL_Window* window = SDL_CreateWindow("bare start", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return fail("SDL_CreateWindow");
  mark("window");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return fail("SDL_CreateRenderer");
  mark("renderer");
  static Uint8 pixels[kTextureSide * kTextureSide * 4];
  memset(pixels, 0x80, sizeof pixels);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kTextureSide, kTextureSide);
  if (!texture || SDL_UpdateTexture(texture, NULL, pixels, kTextureSide * 4) != 0) return fail("the texture");
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  mark("textures");

  SDL_SetRenderDrawColor(renderer, 200, 230, 255, 255);
  SDL_RenderClear(renderer);
  const SDL_Color white = {255, 255, 255, 255}, tint = {250, 200, 120, 200};
  const SDL_Vertex quad[4] = {{{100, 100}, white, {0, 0}}, {{700, 100}, white, {1, 0}},
                              {{700, 600}, white, {1, 1}}, {{100, 600}, white, {0, 1}}};
  const SDL_Vertex plain[4] = {{{600, 50}, tint, {0, 0}}, {{1200, 50}, tint, {0, 0}},
                               {{1200, 680}, tint, {0, 0}}, {{600, 680}, tint, {0, 0}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, texture, quad, 4, indices, 6);
  SDL_RenderGeometry(renderer, NULL, plain, 4, indices, 6);
  mark("first_draw");
  SDL_RenderPresent(renderer);
  mark("first_present");

  printf("{\"start_ms\": {");
  for (int i = 0; i < count; ++i) printf("%s\"%s\": %.2f", i ? ", " : "", names[i], ms[i]);
  printf("}, \"main_realtime_ns\": %lld}\n", (long long)wall.tv_sec * 1000000000LL + wall.tv_nsec);
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
