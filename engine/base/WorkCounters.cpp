#include "engine/base/WorkCounters.h"

namespace engine {

WorkCounts& workCounts() {
    static WorkCounts counts;
    return counts;
}

std::ostream& operator<<(std::ostream& out, const WorkCounts& c) {
    return out << c.fileReads << " file reads, " << c.fileWrites << " file writes, " << c.plistParses
               << " property-list parses, " << c.textLayouts << " text layouts, " << c.textRasters << " text rasters";
}

} // namespace engine
