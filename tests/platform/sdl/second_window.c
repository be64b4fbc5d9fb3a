/* A second window on the same display, as a dialog or another program would open: it
 * takes the input focus, keeps it until the display says it has it, and closes. */
#include <SDL.h>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* w = SDL_CreateWindow("second window", 0, 0, 200, 100, SDL_WINDOW_SHOWN);
  if (!w) return 1;
  SDL_SetWindowInputFocus(w);
  int focused = 0;
  SDL_Event e;
  /* At most 10 s, in case the display never says so. */
  while (!focused && SDL_WaitEventTimeout(&e, 10000))
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = 1;
  SDL_DestroyWindow(w);
  SDL_Quit();
  return focused ? 0 : 2;
}
