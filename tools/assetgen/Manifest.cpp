/*
 * Reads atlas manifests and text sections from directories of .txt files into descriptions,
 * collecting problems as messages with file and line instead of stopping at the first. Both
 * readers take the files in sorted order, split them into lines and skip blanks and comments.
 * Several files can feed one atlas, so readAtlases() gathers them by name and calls
 * linkPressedFrames() only when an atlas is complete; each text file becomes a section of its own.
 * A refused line adds an error and is left out, while the lines after it are still read.
 */
#include "tools/assetgen/Manifest.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

std::string trim(const std::string& s) {
    // Includes the carriage return, so files with Windows line ends read the same. Line breaks are
    // gone by now.
    const char* ws = " \t\r\f\v";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Blank lines are kept so that an index still matches the line in the file; where() relies on that
// and adds 1.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string where(const std::string& path, std::size_t lineIndex) {
    return path + ":" + std::to_string(lineIndex + 1);
}

bool parseSize(const std::string& token, int& out) {
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
    // The whole token must be consumed, so "12x" is refused, and so is a number too big for an
    // int. "-5" passes here and is caught by the caller's test for positive sizes.
    return ec == std::errc() && end == token.data() + token.size();
}

bool isSkipped(const std::string& trimmed) { return trimmed.empty() || trimmed[0] == '#'; }

std::string unescape(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Known escapes are a backslash followed by n or by another backslash; other backslashes
        // stay as written. Stepping over both characters keeps an escaped backslash from joining
        // the next letter: two backslashes and an n give one backslash and an n.
        if (value[i] == '\\' && i + 1 < value.size() && (value[i + 1] == 'n' || value[i + 1] == '\\')) {
            out += value[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

// UTF-8 validity: the dictionary is read by an XML parser, which refuses
// broken sequences, so they are caught here with a line number.
bool validUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte fixes the length: 0xE4 shifted right by 4 is 0xE, so 3 bytes. A stray
        // continuation byte matches no case and gives 0, which is refused; a sequence cut off by
        // the end of the string is refused too.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

// Control characters other than tab and line break cannot appear in XML 1.0
// text (the line break only comes from a "\n" escape).
bool hasControlChars(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char ch) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        unsigned char c = static_cast<unsigned char>(ch);
        return c < 0x20 && c != '\t' && c != '\n';
    });
}

// Lists the .txt files directly inside the directory; a missing directory gives an empty list and
// no error. Sorting matters because directory order is unspecified, and it decides the order of
// frames and which of two duplicates is refused.
std::vector<fs::path> textFiles(const std::string& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".txt") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool readWhole(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    text = buf.str();
    // Tests only for a read failure, so an empty file succeeds with empty text.
    return !in.bad();
}

} // namespace

std::string atlasNameOf(const std::string& fileName) {
    // The name ends at the first dot, so ui.buttons.txt and ui.icons.txt both feed atlas "ui". A
    // file called just ".txt", or one starting with a dot, yields an empty name, which
    // readAtlases() reports.
    if (fileName.size() <= 4 || fileName.compare(fileName.size() - 4, 4, ".txt") != 0) return {};
    return fileName.substr(0, fileName.find('.'));
}

void parseAtlasManifest(const std::string& path, const std::string& text, AtlasDesc& atlas,
                        std::vector<std::string>& errors) {
    std::unordered_map<std::string, std::string> seen;
    // Frames from the atlas's earlier files count as seen, so a name repeated across files is
    // caught and the message can point to its first place.
    for (const auto& f : atlas.frames) seen.emplace(f.name, f.where);
    // The frame that indented drawing lines add to; none before the first
    // frame line and after one that was refused (its lines would only repeat
    // the error).
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // An index and not a pointer, because adding a frame can move the whole vector.
    std::size_t drawingOf = kNone;
    bool lastRefused = false;
    auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = trim(lines[i]);
        if (isSkipped(line)) continue;
        std::string at = where(path, i);
        // Looks at the raw line, since trimming has removed the indentation. It has a first
        // character, because blank lines were skipped above.
        bool indented = lines[i][0] == ' ' || lines[i][0] == '\t';
        if (indented) {
            if (!validUtf8(line))
                errors.push_back(at + ": the line is not valid UTF-8");
            else if (drawingOf != kNone)
                parseLayers(line, at, atlas.frames[drawingOf].layers, errors);
            else if (!lastRefused)
                errors.push_back(at + ": an indented drawing line needs a frame line above it");
            continue;
        }
        // The line is treated as refused until it has passed each test; every `continue` below
        // relies on this state.
        drawingOf = kNone;
        lastRefused = true;
        // A name with a space in it is written in double quotes.
        std::string quotedName;
        std::string afterName = line;
        if (line[0] == '"') {
            const auto close = line.find('"', 1);
            if (close == std::string::npos || close == 1) {
                errors.push_back(at + ": a quoted frame name needs its closing quote and at least one character");
                continue;
            }
            quotedName = line.substr(1, close - 1);
            // The name is swapped for a token without spaces so that the split below still finds
            // three parts: `"big button" 40 20` is read as `"" 40 20`, and the real name is put
            // back afterwards.
            afterName = "\"\" " + line.substr(close + 1); // a placeholder token for the name
        }
        std::istringstream tokens(afterName);
        std::vector<std::string> parts;
        // The count is tested before the read, so a fourth token is not consumed and stays in the
        // stream as the start of the drawing.
        for (std::string t; parts.size() < 3 && tokens >> t;) parts.push_back(t);
        if (!quotedName.empty() && !parts.empty()) parts[0] = quotedName;
        if (parts.size() != 3) {
            errors.push_back(at + ": expected `frame-name WIDTH HEIGHT [drawing]`, got \"" + line + "\"");
            continue;
        }
        FrameDesc frame{parts[0], 0, 0, at, {}};
        if (!parseSize(parts[1], frame.width) || !parseSize(parts[2], frame.height)) {
            errors.push_back(at + ": size of \"" + frame.name + "\" is not a whole number: " + parts[1] + " " + parts[2]);
            continue;
        }
        if (frame.width <= 0 || frame.height <= 0) {
            errors.push_back(at + ": size of \"" + frame.name + "\" must be positive, got " + parts[1] + " x " +
                             parts[2]);
            continue;
        }
        if (!validUtf8(line)) {
            errors.push_back(at + ": the line is not valid UTF-8");
            continue;
        }
        // Registered only after the tests above, so a refused line does not claim its name and a
        // correct one further down is not called a duplicate.
        auto [it, fresh] = seen.emplace(frame.name, at);
        if (!fresh) {
            errors.push_back(at + ": frame \"" + frame.name + "\" of atlas " + atlas.name + " is already defined at " +
                             it->second);
            continue;
        }
        std::string rest;
        std::getline(tokens, rest);
        // Takes whatever follows the height, possibly nothing. Errors in the drawing are reported,
        // but the frame is still added, so its indented lines are read as well.
        parseLayers(rest, at, frame.layers, errors);
        atlas.frames.push_back(std::move(frame));
        drawingOf = atlas.frames.size() - 1;
        lastRefused = false;
    }
}

void parseTextSection(const std::string& path, const std::string& text, TextSection& section,
                      std::vector<std::string>& errors) {
    std::unordered_map<std::string, std::string> seen;
    auto lines = splitLines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string raw = lines[i];
        if (i == 0 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3); // editors' byte-order mark
        std::string line = trim(raw);
        if (isSkipped(line)) continue;
        std::string at = where(path, i);
        // Only the first equals sign separates, so a value may contain more of them.
        auto eq = line.find('=');
        if (eq == std::string::npos) {
            errors.push_back(at + ": expected `key = value`, got \"" + line + "\"");
            continue;
        }
        std::string key = trim(line.substr(0, eq));
        // Trimmed before unescaping, so a line break written as an escape at either end of the
        // value survives.
        std::string value = unescape(trim(line.substr(eq + 1)));
        if (key.empty()) {
            errors.push_back(at + ": empty key");
            continue;
        }
        if (!validUtf8(key) || !validUtf8(value)) {
            errors.push_back(at + ": \"" + key + "\" is not valid UTF-8");
            continue;
        }
        if (hasControlChars(key) || hasControlChars(value)) {
            errors.push_back(at + ": \"" + key + "\" contains a control character");
            continue;
        }
        auto [it, fresh] = seen.emplace(key, at);
        if (!fresh) {
            errors.push_back(at + ": key \"" + key + "\" of section " + section.name + " is already defined at " +
                             it->second);
            continue;
        }
        section.entries.push_back({std::move(key), std::move(value)});
    }
}

// Replaces each pressed layer's reference to another frame by a copy of that frame's layers. It
// must run once the atlas is complete, since the frame named may stand further down or in a later
// file. A reference that fails a test is reported and its layer stays without copies.
void linkPressedFrames(AtlasDesc& atlas, std::vector<std::string>& errors) {
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < atlas.frames.size(); ++i) index.emplace(atlas.frames[i].name, i);
    auto isPressed = [](const Layer& l) { return l.kind == LayerKind::Pressed; };
    for (std::size_t i = 0; i < atlas.frames.size(); ++i) {
        for (Layer& layer : atlas.frames[i].layers) {
            if (!isPressed(layer)) continue;
            const FrameDesc& frame = atlas.frames[i];
            const std::string at = layer.where + ": " + frame.name + ": pressed \"" + layer.content + "\": ";
            auto it = index.find(layer.content);
            if (it == index.end()) {
                errors.push_back(at + "there is no such frame in atlas " + atlas.name);
                continue;
            }
            const FrameDesc& normal = atlas.frames[it->second];
            if (it->second == i) {
                // The size has to match because paintPressed() draws the copied layers at this
                // frame's size.
                errors.push_back(at + "a frame cannot be its own pressed picture");
            } else if (normal.width != frame.width || normal.height != frame.height) {
                errors.push_back(at + "it is " + std::to_string(normal.width) + " x " + std::to_string(normal.height) +
                                 ", this frame " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                                 "; a pressed picture keeps the size of the normal one");
            } else if (normal.layers.empty()) {
                errors.push_back(at + "it has no drawing to press");
            } else if (std::any_of(normal.layers.begin(), normal.layers.end(), isPressed)) {
                // Refusing chains keeps the result independent of the frames' order and guarantees
                // that painting a pressed layer never meets another one.
                errors.push_back(at + "it is a pressed picture itself; press the normal one");
            } else {
                layer.pressed = normal.layers;
            }
        }
    }
}

std::vector<AtlasDesc> readAtlases(const std::string& dir, std::vector<std::string>& errors) {
    std::map<std::string, AtlasDesc> byName;
    for (const auto& file : textFiles(dir)) {
        std::string name = atlasNameOf(file.filename().string());
        if (name.empty()) {
            errors.push_back(file.string() + ": a manifest name needs an atlas name before its first dot");
            continue;
        }
        std::string text;
        if (!readWhole(file, text)) {
            errors.push_back(file.string() + ": cannot read");
            continue;
        }
        // Creates the atlas at its first file and finds it again for the next, so frames
        // accumulate in file order.
        AtlasDesc& atlas = byName[name];
        atlas.name = name;
        atlas.sources.push_back(file.string());
        parseAtlasManifest(file.string(), text, atlas, errors);
    }
    std::vector<AtlasDesc> atlases;
    // The map hands the atlases out sorted by name. Linking comes before the move, which leaves
    // the map's entry emptied.
    for (auto& [_, a] : byName) {
        linkPressedFrames(a, errors);
        atlases.push_back(std::move(a));
    }
    return atlases;
}

std::vector<TextSection> readTextSections(const std::string& dir, std::vector<std::string>& errors) {
    std::vector<TextSection> sections;
    for (const auto& file : textFiles(dir)) {
        // Only the last extension is dropped, unlike in atlas names: a.b.txt becomes section
        // "a.b", so files are not merged, and duplicate keys are looked for within one file only.
        TextSection section{file.stem().string(), {}};
        std::string text;
        if (!readWhole(file, text)) {
            errors.push_back(file.string() + ": cannot read");
            continue;
        }
        parseTextSection(file.string(), text, section, errors);
        sections.push_back(std::move(section));
    }
    return sections;
}

} // namespace assetgen
