/*
 * Measures text without any font and turns raw pixels into PNG files. For text, the string is cut
 * at newlines, each paragraph is split into units, and the units are packed greedily into lines;
 * the widest line and the number of lines give the size. For pictures, encodePng builds the whole
 * file in memory and writePngFile puts it on disk, and the default savePng feeds them a black
 * picture. Layout and encoding keep no state between calls.
 */
#include "engine/render/RenderBackend.h"

#include "engine/base/Checksum.h"
#include "engine/base/WorkCounters.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

constexpr float kNarrowAdvance = 0.5f;
constexpr float kLineHeight = 1.2f;
constexpr float kFitSlack = 1e-4f; // lets a line that fits exactly stay one line

// A piece of a paragraph that wraps as a whole: a run of narrow non-space
// characters, one space, or one wide glyph.
struct Unit {
    enum Kind { Word, Space, Wide } kind;
    std::string text;
    float width = 0;
    std::vector<std::pair<std::size_t, float>> chars; // byte length and advance of each character
};

// Only a Word that follows a Word joins the last unit, so each space and each wide glyph stands
// alone: "ab 你c" gives Word, Space, Wide, Word, with widths 20, 10, 20 and 10 at font size 20.
// decode returns at least 1, so the loop ends even on malformed bytes; they are kept as they came
// and count as one narrow character each.
std::vector<Unit> splitUnits(const std::string& para, float fontSize) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < para.size();) {
        char32_t cp;
        std::size_t len = utf8::decode(para, i, cp);
        float advance = utf8::isWide(cp) ? fontSize : kNarrowAdvance * fontSize;
        Unit::Kind kind = cp == U' ' ? Unit::Space : utf8::isWide(cp) ? Unit::Wide : Unit::Word;
        if (kind != Unit::Word || units.empty() || units.back().kind != Unit::Word)
            units.push_back(Unit{kind, {}, 0, {}});
        Unit& u = units.back();
        u.text.append(para, i, len);
        u.width += advance;
        u.chars.emplace_back(len, advance);
        i += len;
    }
    return units;
}

// Takes one space advance off the width for each space removed, so text and width stay in step. It
// runs only at a wrap; the last line of a paragraph keeps its trailing spaces and their width.
void trimTrailingSpaces(TextLine& line, float fontSize) {
    while (!line.text.empty() && line.text.back() == ' ') {
        line.text.pop_back();
        line.width -= kNarrowAdvance * fontSize;
    }
}

// Example with font size 10 and box 30: "ab cd ef" fills the line to 10, 15, 25 and, with the
// second space, 30. "ef" would make it 40, so the line is closed, trimmed to "ab cd" with width
// 25, and "ef" starts the next one.
void layoutParagraph(const std::string& para, float fontSize, float boxWidth, std::vector<TextLine>& out) {
    TextLine line;
    bool wrapped = false; // the current line began at a wrap, not at the paragraph start
    auto breakLine = [&] {
        trimTrailingSpaces(line, fontSize);
        out.push_back(std::move(line));
        // Moving the line out leaves its width behind, which would count against the next line
        // without this reset.
        line = TextLine{};
        wrapped = true;
    };
    auto fits = [&](float w) { return boxWidth <= 0 || line.width + w <= boxWidth + kFitSlack; };
    for (const Unit& u : splitUnits(para, fontSize)) {
        // Spaces are skipped only at the start of a wrapped line; a paragraph's own leading spaces
        // stay as its indent.
        if (u.kind == Unit::Space && wrapped && line.text.empty()) continue;
        if (fits(u.width)) {
            line.text += u.text;
            line.width += u.width;
            continue;
        }
        // A space that overflows is where the line breaks: it vanishes, and
        // the next piece (never narrower than a space) starts the new line.
        if (u.kind == Unit::Space) continue;
        if (!line.text.empty()) breakLine();
        if (fits(u.width)) {
            line.text += u.text;
            line.width += u.width;
            continue;
        }
        // A word longer than the box: cut it between characters, at least one
        // character per line.
        std::size_t pos = 0;
        for (auto [len, advance] : u.chars) {
            // The empty-line test lets a character wider than the box through, so every line makes
            // progress. "abcde" at font size 10 in a box of 12 becomes "ab", "cd" and "e", and the
            // next unit may still join the "e" line.
            if (!line.text.empty() && !fits(advance)) breakLine();
            line.text.append(u.text, pos, len);
            line.width += advance;
            pos += len;
        }
    }
    // Runs for an empty paragraph too, so a blank line still takes up its height.
    out.push_back(std::move(line));
}

void putBE32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data; that is why start is
// taken after the length is written.
void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    putBE32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBE32(out, crc32(out.data() + start, out.size() - start));
}

} // namespace

// A newline at the end opens one more, empty paragraph: "a\n" gives two lines. Only empty text
// gives none.
std::vector<TextLine> fallbackTextLines(const std::string& text, float fontSize, float boxWidth) {
    std::vector<TextLine> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        layoutParagraph(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), fontSize,
                        boxWidth, lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

Size RenderBackend::fallbackTextSize(const std::string& text, float fontSize, Size box) {
    std::vector<TextLine> lines = fallbackTextLines(text, fontSize, box.width);
    float width = 0;
    for (const TextLine& l : lines) width = std::max(width, l.width);
    return {width, static_cast<float>(lines.size()) * kLineHeight * fontSize};
}

Size RenderBackend::measureText(const std::string& text, const std::string& font, float size, Size box) {
    (void)font;
    return fallbackTextSize(text, size, box);
}

bool RenderBackend::savePng(const DrawList& list, int width, int height, const std::string& path) {
    (void)list;
    if (width <= 0 || height <= 0) {
        log("savePng: invalid picture size %d x %d", width, height);
        return false;
    }
    // The cast makes the whole product a size_t; as an int it would overflow from a square of
    // 23171 pixels a side.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return writePngFile(path, width, height, rgba);
}

Size measureText(const std::string& text, const std::string& font, float size, Size box) {
    if (RenderBackend* backend = Director::instance().renderBackend())
        return backend->measureText(text, font, size, box);
    return RenderBackend::fallbackTextSize(text, size, box);
}

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png;
    if (width <= 0 || height <= 0) return png;
    std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // The row copies below rely on this check: they read exactly height rows of rowBytes each.
    if (rgba.size() != rowBytes * static_cast<std::size_t>(height)) return png;

    // Scanlines, each led by filter type 0 (none).
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + y * rowBytes, rgba.begin() + (y + 1) * rowBytes);
    }

    // A zlib stream of stored deflate blocks (at most 65535 bytes each).
    std::vector<std::uint8_t> z{0x78, 0x01};
    // Adler-32 sums over the uncompressed scanlines, filter bytes included but block headers left
    // out.
    std::uint32_t s1 = 1, s2 = 0;
    for (std::uint8_t b : raw) {
        s1 = (s1 + b) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    for (std::size_t pos = 0; pos < raw.size();) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        // A 200 × 100 picture has 100 × 801 = 80100 raw bytes, stored as blocks of 65535 and
        // 14565. Only the final block may carry the last flag, or a reader would stop early.
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length is repeated with its bits inverted, low byte first like the length itself;
        // 14565 is E5 38 and then 1A C7.
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    }
    putBE32(z, (s2 << 16) | s1);

    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    png.assign(signature, signature + 8);
    std::vector<std::uint8_t> ihdr;
    putBE32(ihdr, static_cast<std::uint32_t>(width));
    putBE32(ihdr, static_cast<std::uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8 bits per channel, RGBA, deflate, no filter set, no interlace
    putChunk(png, "IHDR", ihdr);
    putChunk(png, "IDAT", z);
    putChunk(png, "IEND", {});
    return png;
}

bool writePngFile(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png = encodePng(width, height, rgba);
    // Checked before the file is opened, because opening for writing would already empty an
    // existing one.
    if (png.empty()) {
        log("PNG %s: invalid picture (%d x %d, %zu bytes)", path.c_str(), width, height, rgba.size());
        return false;
    }
    // Counts attempts, so a failed open is included.
    ++workCounts().fileWrites;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        log("PNG %s: cannot open for writing: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // The calls stand left of && so that they run even after a failed write: the handle is closed
    // in any case, and errors held back by buffering still reach ok.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) log("PNG %s: write failed", path.c_str());
    return ok;
}

} // namespace engine
