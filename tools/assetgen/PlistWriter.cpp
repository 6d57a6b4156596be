/*
 * Builds each property list in memory as one string and returns it; saving it is left to the
 * caller. Both writers share the header, the footer and the key/string helper, and pass names and
 * texts through the escaper on the way out. Entries follow the order of the input vectors, so
 * equal input gives identical output.
 */
#include "tools/assetgen/PlistWriter.h"

namespace assetgen {

namespace {

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
constexpr const char* kFooter = "</plist>\n";

std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 4, ' '); }

// Escapes both sides itself, so callers must pass raw text; text escaped beforehand would have its
// ampersands escaped twice.
void keyString(std::string& out, int depth, const std::string& key, const std::string& value) {
    out += indent(depth) + "<key>" + xmlEscape(key) + "</key>\n";
    out += indent(depth) + "<string>" + xmlEscape(value) + "</string>\n";
}

// Position first, then size, without spaces: (2, 24, 30, 10) becomes {{2,24},{30,10}}.
std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) +
           "}}";
}

std::string sizeText(int w, int h) { return "{" + std::to_string(w) + "," + std::to_string(h) + "}"; }

} // namespace

// Works in a single pass over the input, so the ampersands it adds are not escaped again. Bytes
// outside the five special characters, including those of UTF-8 sequences, pass through unchanged.
std::string xmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string atlasPlist(const AtlasDesc& atlas, const Sheet& sheet, const std::string& textureFile) {
    std::string out = kHeader;
    out += "<dict>\n";
    out += indent(1) + "<key>frames</key>\n" + indent(1) + "<dict>\n";
    for (std::size_t i = 0; i < atlas.frames.size(); ++i) {
        const FrameDesc& f = atlas.frames[i];
        // Pairs frame and placement by index, so the sheet must come from packing this same frame
        // list, unchanged since.
        const Placement& p = sheet.placements[i];
        out += indent(2) + "<key>" + xmlEscape(f.name) + "</key>\n" + indent(2) + "<dict>\n";
        keyString(out, 3, "frame", rectText(p.x, p.y, f.width, f.height));
        // Frames are stored untrimmed and upright: the offset is zero, and the source rectangle
        // and source size both repeat the full frame size.
        keyString(out, 3, "offset", "{0,0}");
        out += indent(3) + "<key>rotated</key>\n" + indent(3) + "<false/>\n";
        keyString(out, 3, "sourceColorRect", rectText(0, 0, f.width, f.height));
        keyString(out, 3, "sourceSize", sizeText(f.width, f.height));
        out += indent(2) + "</dict>\n";
    }
    out += indent(1) + "</dict>\n";
    out += indent(1) + "<key>metadata</key>\n" + indent(1) + "<dict>\n";
    out += indent(2) + "<key>format</key>\n" + indent(2) + "<integer>2</integer>\n";
    // Both texture name keys get the same file, since a sheet has one picture here.
    keyString(out, 2, "realTextureFileName", textureFile);
    keyString(out, 2, "size", sizeText(sheet.width, sheet.height));
    keyString(out, 2, "textureFileName", textureFile);
    out += indent(1) + "</dict>\n";
    out += "</dict>\n";
    out += kFooter;
    return out;
}

// A section without entries still gets its key and an empty dictionary.
std::string languagePlist(const std::vector<TextSection>& sections) {
    std::string out = kHeader;
    out += "<dict>\n";
    for (const auto& section : sections) {
        out += indent(1) + "<key>" + xmlEscape(section.name) + "</key>\n" + indent(1) + "<dict>\n";
        for (const auto& e : section.entries) keyString(out, 2, e.key, e.value);
        out += indent(1) + "</dict>\n";
    }
    out += "</dict>\n";
    out += kFooter;
    return out;
}

} // namespace assetgen
