// Contact sheets for the screenshot tour: every atlas the game can load,
// each frame of it in a grid with its name underneath, so a whole pack can be
// reviewed at a glance.
//
// The atlases are the *.plist files of the asset folders the game searches
// (--assets first, then the development pack), loaded by name as the game
// loads them, so real art dropped in is what the sheet shows. Frames are
// sorted by name (a pressed picture beside its normal one), drawn at their
// size or scaled down to fit a cell, on a dark cell that shows their box, and
// drawn through the same renderer as the game (so --frame-names shows there
// too). Each sheet is written as atlases/NAME.png in the tour's folder; an
// atlas that does not load is reported on standard output and left out.
#pragma once

#include <string>
#include <vector>

namespace engine {
class SdlRenderBackend;
}

struct ContactSheet {
    std::string file;    // relative to the tour's folder
    std::string caption; // "atlas NAME: N frames"
    std::string atlas;
};

std::vector<ContactSheet> writeContactSheets(engine::SdlRenderBackend& backend, const std::string& dir);
