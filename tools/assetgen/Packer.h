// Shelf packing of frames into one sheet.
//
// Frames go tallest first onto shelves (rows) left to right; a frame that
// does not fit the current shelf's width opens a new shelf below. The sheet
// width is the smallest power of two (64 … kMaxSheetSide) whose packing is no
// taller than it is wide, or failing that the widest whose packing fits; the
// height is what the shelves use. A gap of kPadding pixels separates frames so
// filtering never bleeds a neighbour in.
//
// Rules: the result is deterministic for a given list (ties broken by name);
// when no sheet of at most kMaxSheetSide a side holds every frame, pack()
// fails and says how large the frames are.
#pragma once

#include "tools/assetgen/Manifest.h"

#include <optional>
#include <string>
#include <vector>

namespace assetgen {

inline constexpr int kMaxSheetSide = 4096;
inline constexpr int kPadding = 2;

struct Placement {
    std::size_t frame; // index into the atlas's frames
    int x = 0, y = 0;
};

struct Sheet {
    int width = 0, height = 0;
    std::vector<Placement> placements; // one per frame, in frame order
};

std::optional<Sheet> pack(const std::vector<FrameDesc>& frames, std::string& error);

} // namespace assetgen
