// The news ticker of the levels that run a line of text along the top of the
// screen (37 and 38): a label in the game's font that creeps left a fixed
// number of points every frame and, once it has left the screen on the left,
// comes back in from just beyond the right edge. Level 38's clouds drift and
// wrap by the same rule.
//
// Movements are per frame, not per second, as the levels count them.
#pragma once

#include "engine/scene/Label.h"

#include <string>

namespace ticker {

// A 20-pt label of `text` in the ticker's brown, its left edge at `left` and
// its top at the window's top, added to `level`.
engine::Label* addTicker(engine::Node* level, const std::string& text, float left);

// Moves `node` `points` to the left; once its centre is more than half its
// width beyond the left edge it jumps to half its width beyond the right edge.
void scrollLeft(engine::Node* node, float points);

} // namespace ticker
