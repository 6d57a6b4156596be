// Finding an installed font that can draw Chinese text.
//
// The game names its own font files; when a pack does not ship them, the
// renderer and the asset generator both need a stand-in that covers CJK
// ideographs, or every label would be boxes. fontconfig is asked for fonts
// matching ":lang=zh-cn" in its preference order, and the first one whose
// character set really holds common ideographs wins (fontconfig happily
// returns a Latin-only font when nothing better exists).
//
// The asset generator also asks for fonts by family name (the pack draws
// with named fonts, so that it looks the same on every machine), and the
// renderer for a face that has a character its font lacks.
//
// Rules: no logging here (callers say what a missing font means for them);
// the CJK stand-in is computed once per process and cached.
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

// An installed scalable, non-colour face that has the character `cp`, in
// fontconfig's preference order, for the glyphs a label's own font lacks
// (a ✗ in a Chinese font); an empty FontFile when no face has it.
FontFile fontWithChar(char32_t cp);

// The installed face whose family is `family` (e.g. "Noto Color Emoji"), or
// an empty FontFile; never a look-alike fontconfig would substitute.
FontFile fontFamily(const std::string& family);

} // namespace engine
