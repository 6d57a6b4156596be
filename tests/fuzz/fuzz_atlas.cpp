// The atlas reader on any bytes, through the sprite-frame cache as the game
// loads atlases: all or nothing, and what loads unloads again.
#include "FuzzTarget.h"

#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Writes the input to a file, loads it as an atlas and unloads it again, checking the cache's
// frame count on the way. The cache lives on between inputs, so each run must leave it empty for
// the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const engine::LogSink quiet = engine::setLogSink([](std::string_view) {});
    // Set up once per process. The process id in the name keeps parallel runs from overwriting
    // each other's file.
    static const std::string dir = [] {
        std::string d = std::filesystem::temp_directory_path() / ("trickbox-fuzz-atlas-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        engine::FileUtils::instance().setSearchPaths({d});
        return d;
    }();
    {
        // The inner scope closes and flushes the stream before the load, and truncation drops the
        // tail of a longer earlier input.
        std::ofstream out(dir + "/fuzz.plist", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
    const bool loaded = cache.loadAtlas("fuzz.plist");
    fuzzCheck(loaded == cache.isAtlasLoaded("fuzz.plist"), "a loaded atlas is known as loaded");
    fuzzCheck(loaded || cache.frameCount() == 0, "a refused atlas adds no frame");
    cache.unloadAtlas("fuzz.plist");
    fuzzCheck(cache.frameCount() == 0, "unloading removes every frame the atlas added");
    return 0;
}
