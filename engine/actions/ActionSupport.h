// Small helpers shared by the action implementations (not part of the API).
#pragma once

#include "engine/base/Ref.h"

#include <algorithm>
#include <cstdint>

namespace engine::detail {

// Hands the caller's reference of a freshly made action to the pool.
template <class T> T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// A double in the opacity/colour range, truncated like every fade does.
inline std::uint8_t toByte(double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0)); }

} // namespace engine::detail
