// A backend with no screen that measures text with the real fonts.
//
// It records like NullRenderBackend (the headless runner and tests read what
// was drawn) but answers measureText through FontLibrary, so label sizes, and
// with them layout and hit tests, are the same as in the window.
#pragma once

#include "engine/render/NullRenderBackend.h"

namespace engine {

class TtfMeasuringBackend : public NullRenderBackend {
public:
    Size measureText(const std::string& text, const std::string& font, float size, Size box) override;
};

} // namespace engine
