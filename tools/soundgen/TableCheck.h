// Checking the sound table (assets/sounds.txt) at build time: it must map
// only to sounds the generator makes, and it must map every name the game's
// sources play. Each problem is one "file:line: what" message.
#pragma once

#include "engine/resources/SoundTable.h"
#include "tools/soundgen/SourceScan.h"

#include <string>
#include <vector>

namespace soundgen {

// Reads and parses the table file; a missing file is an error.
engine::SoundTable readTable(const std::string& path, std::vector<std::string>& errors);
// Every mapped sound is one of the catalogue's.
void checkTableSounds(const engine::SoundTable& table, const std::string& tablePath, std::vector<std::string>& errors);
// Every played name has a line in the table; the message points at the source line.
void checkPlayedNames(const std::vector<PlayedName>& played, const engine::SoundTable& table,
                      const std::string& tablePath, std::vector<std::string>& errors);

} // namespace soundgen
