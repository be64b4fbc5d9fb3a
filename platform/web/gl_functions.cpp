// The GL functions SDL looks up by name in the browser, and only those.
//
// SDL's GLES2 renderer finds each GL function it calls with eglGetProcAddress.
// Emscripten's own eglGetProcAddress knows every WebGL function by name, which keeps all
// of them, and their JavaScript, in the download, though the renderer calls about fifty.
// This one answers for the functions SDL's renderer lists (SDL_gles2funcs.h, from the
// SDL source the web build compiles, installed by scripts/web-libs.sh) and the few that
// SDL's video code asks for itself; any other name gives null, which SDL takes as "not
// there". The program links this file directly (not from a library), so that it is
// chosen over emscripten's.
#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>

extern "C" __eglMustCastToProperFunctionPointerType eglGetProcAddress(const char* name) {
  using Function = __eglMustCastToProperFunctionPointerType;
#define SDL_PROC(ret, func, params) \
  if (std::strcmp(name, #func) == 0) return reinterpret_cast<Function>(&func);
#include "SDL_gles2funcs.h"
  // SDL_GL_GetAttribute and SDL_GL_ExtensionSupported.
  SDL_PROC(void, glGetFramebufferAttachmentParameteriv, (GLenum, GLenum, GLenum, GLint*))
#undef SDL_PROC
  return nullptr;
}
