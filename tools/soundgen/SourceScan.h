// Finding the sound files the game plays, by reading its sources: every
// string literal whose text ends in .mp3, .ogg or .wav (any case) is a name
// the game may play, wherever it stands (a call, a constant, a table).
//
// Comments are skipped, so a name mentioned in a comment is not one the game
// plays; character literals and raw strings are read as such. A name the game
// builds at run time from pieces is not seen: levels name their sounds whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

struct PlayedName {
    std::string name;  // "boom.mp3"
    std::string where; // "game/framework/GeneralBoom.cpp:18"
};

// The sound names in one source text, in order.
std::vector<PlayedName> scanSource(const std::string& path, std::string_view text);
// The sound names in every C++ source (.cpp, .cc, .h, .hpp) below `dir`, files
// in sorted order. An unreadable folder or file is an error.
std::vector<PlayedName> scanSources(const std::string& dir, std::vector<std::string>& errors);

} // namespace soundgen
