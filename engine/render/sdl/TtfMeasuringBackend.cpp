/*
 * Passes text measurement on to the shared FontLibrary unchanged; all other behaviour is
 * inherited.
 */
#include "engine/render/sdl/TtfMeasuringBackend.h"

#include "engine/render/sdl/FontLibrary.h"

namespace engine {

Size TtfMeasuringBackend::measureText(const std::string& text, const std::string& font, float size, Size box) {
    return FontLibrary::instance().measure(text, font, size, box);
}

} // namespace engine
