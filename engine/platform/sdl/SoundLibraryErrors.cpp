#include "engine/platform/sdl/SoundLibraryErrors.h"

#include "engine/platform/Log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace engine {

namespace {

// The library's error handler: file, line, function, error number, then a
// printf format and its arguments.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);

// Probing repeats the same complaints for every device name it tries; each
// distinct one is logged once.
void toLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    static std::mutex mutex;
    static std::set<std::string> seen;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!seen.insert(text).second) return;
    }
    if (err)
        log("alsa: %s (%s:%d %s, error %d)", text, file ? file : "?", line, function ? function : "?", err);
    else
        log("alsa: %s (%s:%d %s)", text, file ? file : "?", line, function ? function : "?");
}

} // namespace

bool routeSoundLibraryErrorsToLog() {
    static const bool routed = [] {
        // Kept open for the rest of the process: the handler lives in it.
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
        return set && set(&toLog) == 0;
    }();
    return routed;
}

} // namespace engine
