// Finding an installed font that can draw Chinese text.
//
// The game names its own font files; when a pack does not ship them, the
// renderer and the asset generator both need a stand-in that covers CJK
// ideographs, or every label would be boxes. fontconfig is asked for fonts
// matching ":lang=zh-cn" in its preference order, and the first one whose
// character set really holds common ideographs wins (fontconfig happily
// returns a Latin-only font when nothing better exists).
//
// Rules: no logging here (callers say what a missing font means for them);
// the result is computed once per process and cached.
#pragma once

#include <string>

namespace engine {

struct FontFile {
    std::string path; // "" when none was found
    int index = 0;    // face index inside a collection (.ttc)
    bool found() const { return !path.empty(); }
};

// A CJK-capable system font, or an empty FontFile.
const FontFile& systemCjkFont();

} // namespace engine
