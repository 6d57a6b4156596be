// Counts of the work a steady frame should never do: reading or writing a
// file, parsing a property list, laying out or rasterising a text that was
// laid out or rasterised before.
//
// Every place in the engine that does such work adds one here, whatever asked
// for it (a level building itself, the text dictionary, a label's texture).
// The counts only grow; a test reads them before and after a stretch of
// frames and expects the difference to be zero, so any fix that keeps the
// work out of the frame satisfies it, however it is done.
//
// A label whose text changes (a countdown) needs its new text laid out and
// drawn once: that is the change itself, counted in textLayouts and
// textRasters. The same text done again, after a cache let it go, is the
// waste, counted in textRelayouts and textRebuilds as well.
#pragma once

#include <cstdint>
#include <ostream>

namespace engine {

struct WorkCounts {
    std::uint64_t fileReads = 0;     // files opened for reading: resources, pictures, fonts, the store
    std::uint64_t fileWrites = 0;    // files written: the store, screenshots
    std::uint64_t plistParses = 0;   // property lists parsed: atlases, the text dictionary
    std::uint64_t textLayouts = 0;   // texts laid out with a font's metrics (not found in the layout cache)
    std::uint64_t textRelayouts = 0; // of those, texts this process had laid out before
    std::uint64_t textRasters = 0;   // label textures rasterised by a drawing backend
    std::uint64_t textRebuilds = 0;  // of those, textures of a text that backend had rasterised before

    bool operator==(const WorkCounts&) const = default;
    // The work done since `earlier` was read.
    WorkCounts operator-(const WorkCounts& earlier) const;
    WorkCounts operator+(const WorkCounts& more) const;
    // Only the work that is waste in a steady frame: everything but a new text's first layout and raster.
    WorkCounts waste() const;
};

// The process-wide counts (the engine runs on one thread).
WorkCounts& workCounts();

std::ostream& operator<<(std::ostream& out, const WorkCounts& counts);

} // namespace engine
