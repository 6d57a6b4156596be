/*
 * Does field-by-field arithmetic on the work counts, holds the process-wide instance and prints
 * it.
 */
#include "engine/base/WorkCounters.h"

namespace engine {

WorkCounts WorkCounts::operator-(const WorkCounts& e) const {
    // The initialiser is positional, so its order must follow the field declarations. The fields
    // are unsigned: subtracting a later reading from an earlier one wraps round.
    return {fileReads - e.fileReads,      fileWrites - e.fileWrites,       plistParses - e.plistParses,
            textLayouts - e.textLayouts,  textRelayouts - e.textRelayouts, textRasters - e.textRasters,
            textRebuilds - e.textRebuilds};
}

WorkCounts WorkCounts::operator+(const WorkCounts& m) const {
    return {fileReads + m.fileReads,      fileWrites + m.fileWrites,       plistParses + m.plistParses,
            textLayouts + m.textLayouts,  textRelayouts + m.textRelayouts, textRasters + m.textRasters,
            textRebuilds + m.textRebuilds};
}

WorkCounts WorkCounts::waste() const {
    WorkCounts w = *this;
    // Replacing each total by its repeat count drops first-time work: 5 layouts with 2 repeats
    // become 2. File and parse counts stay whole.
    w.textLayouts = textRelayouts;
    w.textRasters = textRebuilds;
    return w;
}

WorkCounts& workCounts() {
    static WorkCounts counts;
    return counts;
}

std::ostream& operator<<(std::ostream& out, const WorkCounts& c) {
    return out << c.fileReads << " file reads, " << c.fileWrites << " file writes, " << c.plistParses
               << " property-list parses, " << c.textLayouts << " text layouts (" << c.textRelayouts << " again), "
               << c.textRasters << " text rasters (" << c.textRebuilds << " again)";
}

} // namespace engine
