// Reading the hand-written sources of the development pack.
//
// Atlas manifests: assets/atlases/NAME.txt and NAME.PART.txt all add frames to
// atlas NAME (the file name up to its first dot). A frame line starts in the
// first column: `frame-name WIDTH HEIGHT` with whole positive sizes in design
// points (a name with a space in it is quoted: `"Alarm Clock_01.png" 120 120`),
// optionally followed by the frame's drawing; indented lines under it
// add to that drawing (the language is in Drawing.h). Blank lines and lines
// starting with '#' (indented or not) are skipped.
//
// Text sections: assets/text/SECTION.txt is section SECTION of the text
// dictionary. A line is `key = value`: the value runs to the end of the line,
// both sides are trimmed, "\n" in a value is a line break and "\\" a
// backslash.
//
// A frame's drawing may name another frame of its atlas (`pressed NAME`),
// in any of the atlas's files; the names are linked once all of them are read.
//
// Rules: every problem is reported as "file:line: what" and collected, so one
// run names all of them; a frame repeated within an atlas (in the same file or
// across its fragments) and a key repeated within a section are errors that
// point at both places. Results keep the order the files and lines were read,
// files sorted by name, so the generated pack is the same on every machine.
#pragma once

#include "tools/assetgen/Drawing.h"

#include <string>
#include <vector>

namespace assetgen {

struct FrameDesc {
    std::string name;
    int width = 0, height = 0;
    std::string where; // "file:line" of its definition
    std::vector<Layer> layers; // its drawing, bottom layer first; none: a labelled box
};

struct AtlasDesc {
    std::string name;
    std::vector<std::string> sources; // manifest files, sorted
    std::vector<FrameDesc> frames;
};

struct TextEntry {
    std::string key, value;
};

struct TextSection {
    std::string name;
    std::vector<TextEntry> entries;
};

// The atlas a manifest file name belongs to ("UIResoure.menus.txt" → "UIResoure"),
// or "" when the name is not a manifest name.
std::string atlasNameOf(const std::string& fileName);

// Parses manifest `text` read from `path` into `atlas`; problems go to `errors`.
void parseAtlasManifest(const std::string& path, const std::string& text, AtlasDesc& atlas,
                        std::vector<std::string>& errors);
void parseTextSection(const std::string& path, const std::string& text, TextSection& section,
                      std::vector<std::string>& errors);

// Fills in every `pressed NAME` layer of `atlas` with the layers of its frame
// NAME. NAME must be another frame of the same atlas, of the same size, with
// a drawing of its own that is not pressed itself; anything else is an error
// at the pressed layer's line.
void linkPressedFrames(AtlasDesc& atlas, std::vector<std::string>& errors);

// Every *.txt in `dir`, grouped into atlases (pressed frames linked) / one section per file. A missing
// directory is an empty list (a pack may have no texts yet).
std::vector<AtlasDesc> readAtlases(const std::string& dir, std::vector<std::string>& errors);
std::vector<TextSection> readTextSections(const std::string& dir, std::vector<std::string>& errors);

} // namespace assetgen
