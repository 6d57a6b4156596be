/*
 * Reads the sound table and compares it in two directions: table entries against the catalogue,
 * and names found in sources against the table. Problems are appended to one shared list, so a
 * single run can report them all.
 */
#include "tools/soundgen/TableCheck.h"

#include "tools/soundgen/Catalogue.h"

#include <fstream>
#include <set>
#include <sstream>

namespace soundgen {

engine::SoundTable readTable(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return engine::SoundTable::parse(path, text.str(), errors);
}

void checkTableSounds(const engine::SoundTable& table, const std::string& tablePath, std::vector<std::string>& errors) {
    for (const auto& entry : table.entries()) {
        if (findSound(entry.sound)) continue;
        errors.push_back(tablePath + ":" + std::to_string(entry.line) + ": \"" + entry.sound +
                         "\" is not a generated sound (soundgen --list shows them)");
    }
}

void checkPlayedNames(const std::vector<PlayedName>& played, const engine::SoundTable& table,
                      const std::string& tablePath, std::vector<std::string>& errors) {
    std::set<std::string> reported;
    for (const PlayedName& p : played) {
        // The order matters: only unmapped names enter the set, and a failed insert means the name
        // was already reported. A missing name played in ten places gives one message, at its
        // first place.
        if (!table.soundFor(p.name).empty() || !reported.insert(p.name).second) continue;
        errors.push_back(p.where + ": \"" + p.name + "\" is played but " + tablePath +
                         " maps no sound to it (add a line `" + p.name + " = SOUND`)");
    }
}

} // namespace soundgen
