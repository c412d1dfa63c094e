// The SDL functions the window host, the system sound and the movie player call, each passing the call
// on to the SDL library, which is opened the first time one of them is called. The program does not
// link SDL: a start without a window (a picture of the first screen, the tests) never maps it, nor
// the audio, X11, Wayland and codec libraries it brings.
//
// When the library cannot be opened, every call does nothing: starting a subsystem fails, and
// SDL_GetError says why (so the window host and the sound report it as they report SDL's own
// failures), handles come back null and counts zero.
//
// For static analysers SDL's headers rename SDL_memset, SDL_free and the like to the C library's
// functions; this file defines those very functions, so an analyser is made to read it as the
// compiler does.
#ifdef __clang_analyzer__
#define SDL_DISABLE_ANALYZE_MACROS 1
#endif
#include <SDL.h>

#include <cstring>
#include <string>

#include "base/SharedLibrary.h"

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

const base::SharedLibrary& library() {
    static const base::SharedLibrary* const opened = new base::SharedLibrary(kLibrary);
    return *opened;
}

// Why SDL is not there, in the words SDL_GetError gives.
const std::string& failure() {
    static const std::string* const why =
        new std::string("the SDL library could not be opened: " + library().failure());
    return *why;
}

template <typename Function>
Function find(const char* name) {
    return library().find<Function>(name);
}

}  // namespace

// A function of SDL: the library's, found on the first call; `fallback` when it is not there.
// NOLINTBEGIN(bugprone-macro-parentheses): `result` and `params` are a type and a parameter list
#define KELVARO_SDL_FORWARD(result, name, params, args, fallback) \
    extern "C" result SDLCALL name params {                       \
        using Function = result(SDLCALL*) params;                 \
        static const Function real = find<Function>(#name);       \
        if (!real) return fallback;                               \
        return real args;                                         \
    }
// NOLINTEND(bugprone-macro-parentheses)

// Subsystems
KELVARO_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
KELVARO_SDL_FORWARD(void, SDL_QuitSubSystem, (Uint32 flags), (flags), void())
KELVARO_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
KELVARO_SDL_FORWARD(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)
KELVARO_SDL_FORWARD(Uint32, SDL_GetTicks, (void), (), 0)
KELVARO_SDL_FORWARD(void, SDL_free, (void* mem), (mem), void())

extern "C" const char* SDLCALL SDL_GetError(void) {
    using Function = const char*(SDLCALL*)(void);
    static const Function real = find<Function>("SDL_GetError");
    return real ? real() : failure().c_str();
}

// Filled in place, as SDL_zero does: no reason to open the library for it.
extern "C" void* SDLCALL SDL_memset(void* dst, int c, size_t len) {
    return std::memset(dst, c, len);
}

// Window and surfaces
KELVARO_SDL_FORWARD(SDL_Window*, SDL_CreateWindow,
                    (const char* title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags),
                    nullptr)
KELVARO_SDL_FORWARD(void, SDL_DestroyWindow, (SDL_Window * window), (window), void())
KELVARO_SDL_FORWARD(Uint32, SDL_GetWindowID, (SDL_Window * window), (window), 0)
KELVARO_SDL_FORWARD(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h), void())
KELVARO_SDL_FORWARD(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)
KELVARO_SDL_FORWARD(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title),
                    void())
KELVARO_SDL_FORWARD(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window), -1)
KELVARO_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
KELVARO_SDL_FORWARD(SDL_Surface*, SDL_CreateRGBSurfaceWithFormatFrom,
                    (void* pixels, int width, int height, int depth, int pitch, Uint32 format),
                    (pixels, width, height, depth, pitch, format), nullptr)
KELVARO_SDL_FORWARD(void, SDL_FreeSurface, (SDL_Surface * surface), (surface), void())
KELVARO_SDL_FORWARD(int, SDL_SetSurfaceBlendMode, (SDL_Surface * surface, SDL_BlendMode mode),
                    (surface, mode), -1)
KELVARO_SDL_FORWARD(int, SDL_UpperBlit,
                    (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
                    (src, srcrect, dst, dstrect), -1)

// Events and text input
KELVARO_SDL_FORWARD(Uint8, SDL_EventState, (Uint32 type, int state), (type, state), 0)
KELVARO_SDL_FORWARD(void, SDL_FlushEvent, (Uint32 type), (type), void())
KELVARO_SDL_FORWARD(SDL_bool, SDL_HasEvents, (Uint32 minType, Uint32 maxType), (minType, maxType), SDL_FALSE)
KELVARO_SDL_FORWARD(int, SDL_PeepEvents,
                    (SDL_Event * events, int count, SDL_eventaction action, Uint32 minType, Uint32 maxType),
                    (events, count, action, minType, maxType), -1)
KELVARO_SDL_FORWARD(void, SDL_PumpEvents, (void), (), void())
KELVARO_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
KELVARO_SDL_FORWARD(Uint32, SDL_RegisterEvents, (int count), (count), Uint32(-1))
KELVARO_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
KELVARO_SDL_FORWARD(void, SDL_SetTextInputRect, (const SDL_Rect* rect), (rect), void())
KELVARO_SDL_FORWARD(void, SDL_StartTextInput, (void), (), void())
KELVARO_SDL_FORWARD(void, SDL_StopTextInput, (void), (), void())

// Audio
KELVARO_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                    (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                     int allowedChanges),
                    (device, iscapture, desired, obtained, allowedChanges), 0)
KELVARO_SDL_FORWARD(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev), void())
KELVARO_SDL_FORWARD(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause), (dev, pause), void())
KELVARO_SDL_FORWARD(int, SDL_QueueAudio, (SDL_AudioDeviceID dev, const void* data, Uint32 len),
                    (dev, data, len), -1)
KELVARO_SDL_FORWARD(Uint32, SDL_GetQueuedAudioSize, (SDL_AudioDeviceID dev), (dev), 0)
KELVARO_SDL_FORWARD(void, SDL_ClearQueuedAudio, (SDL_AudioDeviceID dev), (dev), void())
KELVARO_SDL_FORWARD(SDL_RWops*, SDL_RWFromConstMem, (const void* mem, int size), (mem, size), nullptr)
KELVARO_SDL_FORWARD(SDL_AudioSpec*, SDL_LoadWAV_RW,
                    (SDL_RWops * src, int freesrc, SDL_AudioSpec* spec, Uint8** buffer, Uint32* length),
                    (src, freesrc, spec, buffer, length), nullptr)
KELVARO_SDL_FORWARD(void, SDL_FreeWAV, (Uint8 * buffer), (buffer), void())
