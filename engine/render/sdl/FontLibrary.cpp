/*
 * Finds font files for label names, opens them by size, and lays out and renders text with them
 * through SDL_ttf. A layout request first looks in a cache; on a miss the name is resolved to a
 * file, the font is opened, paragraphs are wrapped in font pixels and the results are scaled to
 * design points. Wrapping measures through the library, which splits a line into runs by the font
 * that has each character. Resolved names, substitute faces, open fonts and layouts all stay
 * cached in the single instance until clear(), which also closes the fonts.
 */
#include "engine/render/sdl/FontLibrary.h"

#include "engine/base/WorkCounters.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Utf8.h"
#include "engine/resources/FileUtils.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr std::size_t kLayoutCacheSize = 2048;
constexpr float kFitSlack = 1e-3f;

// Holds byte lengths but no widths: widths come from the font, measured on whole candidate lines.
struct Unit {
    enum Kind { Word, Space, Wide } kind;
    std::string text;
    std::vector<std::size_t> charLengths;
};

std::vector<Unit> splitUnits(const std::string& para) {
    std::vector<Unit> units;
    for (std::size_t i = 0; i < para.size();) {
        char32_t cp;
        std::size_t len = utf8::decode(para, i, cp);
        Unit::Kind kind = cp == U' ' ? Unit::Space : utf8::isWide(cp) ? Unit::Wide : Unit::Word;
        if (kind != Unit::Word || units.empty() || units.back().kind != Unit::Word) units.push_back(Unit{kind, {}, {}});
        units.back().text.append(para, i, len);
        units.back().charLengths.push_back(len);
        i += len;
    }
    return units;
}

// A failed measurement counts as zero width instead of stopping the layout.
int runWidth(TTF_Font* font, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Lays out one paragraph in font pixels; `box` ≤ 0 means no wrapping.
void layoutParagraph(FontLibrary& fonts, TTF_Font* font, int pixelSize, const std::string& para, float box,
                     std::vector<std::string>& out) {
    // Without a box the paragraph stays one line, trailing spaces included.
    if (box <= 0) {
        out.push_back(para);
        return;
    }
    std::string line;
    bool wrapped = false;
    // Measures the complete candidate line each time, since kerning can make a joined text differ
    // from the sum of its parts. The box is in font pixels, like the width.
    auto fits = [&](const std::string& s) { return fonts.lineWidth(font, pixelSize, s) <= box + kFitSlack; };
    auto breakLine = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out.push_back(std::move(line));
        // A moved-from string has no guaranteed content, so it is cleared before reuse.
        line.clear();
        wrapped = true;
    };
    for (const Unit& u : splitUnits(para)) {
        // Drops spaces that would open a wrapped line, but keeps the indent at the start of a
        // paragraph.
        if (u.kind == Unit::Space && wrapped && line.empty()) continue;
        if (fits(line + u.text)) {
            line += u.text;
            continue;
        }
        if (u.kind == Unit::Space) {
            breakLine();
            continue;
        }
        if (!line.empty()) breakLine();
        if (fits(u.text)) {
            line = u.text;
            continue;
        }
        std::size_t pos = 0;
        // Steps by whole characters, so a cut never lands inside a UTF-8 sequence. A piece wider
        // than the box is still accepted on an empty line, which gives each line at least one
        // character.
        for (std::size_t len : u.charLengths) {
            std::string piece = u.text.substr(pos, len);
            if (!line.empty() && !fits(line + piece)) breakLine();
            line += piece;
            pos += len;
        }
    }
    out.push_back(std::move(line));
}

// The dot must come after the last slash: "fonts.v2/title" has no extension, "fonts/title.ttf" has
// one.
bool hasExtension(const std::string& name) {
    auto slash = name.find_last_of('/');
    auto dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

} // namespace

FontLibrary& FontLibrary::instance() {
    // Never destroyed: SDL_ttf may be shut down before static destruction, so
    // open fonts are left to the end of the process rather than closed late.
    static FontLibrary* library = new FontLibrary;
    return *library;
}

FontLibrary::FontLibrary() {
    // Uses SDL_ttf as it is if other code has started it already. If this ends up false, resolve()
    // leaves every path empty and layout() takes the fallback metric.
    ttfReady_ = TTF_WasInit() || TTF_Init() == 0;
    if (!ttfReady_) warn("text: SDL_ttf cannot start (%s); labels use the fallback metric", TTF_GetError());
}

FontLibrary::~FontLibrary() { clear(); }

void FontLibrary::clear() {
    // Fonts cannot be closed once SDL_ttf has shut down; then the entries are just forgotten. Null
    // entries are failed opens.
    if (TTF_WasInit())
        for (auto& [_, f] : fonts_)
            if (f) TTF_CloseFont(f);
    fonts_.clear();
    resolved_.clear();
    fallbacks_.clear();
    lru_.clear();
    cache_.clear();
    laidOut_.clear();
    loggedNoFont_ = false;
}

void FontLibrary::setStandIn(std::optional<FontFile> standIn) {
    clear();
    standInOverride_ = std::move(standIn);
}

const FontFile& FontLibrary::standIn() { return standInOverride_ ? *standInOverride_ : systemCjkFont(); }

// Each outcome is stored, an empty path included, so a name is searched and logged once until
// clear(). The returned reference survives later insertions, because unordered_map does not move
// its elements.
const FontLibrary::Resolved& FontLibrary::resolve(const std::string& name) {
    auto it = resolved_.find(name);
    if (it != resolved_.end()) return it->second;

    Resolved r;
    if (ttfReady_ && !name.empty()) {
        // "Arial" is tried as "Arial", "fonts/Arial", "Arial.ttf" and "fonts/Arial.ttf", in that
        // order; the first file that opens wins.
        std::vector<std::string> candidates{name, "fonts/" + name};
        if (!hasExtension(name)) {
            candidates.push_back(name + ".ttf");
            candidates.push_back("fonts/" + name + ".ttf");
        }
        for (const auto& c : candidates) {
            if (!FileUtils::isResourceName(c)) continue;
            std::string path = FileUtils::instance().fullPath(c);
            if (path.empty()) continue;
            ++workCounts().fileReads;
            // Opening the file once at an arbitrary size proves it is a readable font. A damaged
            // file is reported and the search goes on with the next candidate.
            if (TTF_Font* probe = TTF_OpenFont(path.c_str(), 16)) {
                TTF_CloseFont(probe);
                r.path = path;
                break;
            }
            warn("text: font file %s cannot be read (%s)", path.c_str(), TTF_GetError());
        }
    }
    // An empty name skips the search above and comes straight here.
    if (r.path.empty() && ttfReady_) {
        const FontFile& fallback = standIn();
        if (fallback.found()) {
            r.path = fallback.path;
            r.index = fallback.index;
            if (!name.empty()) log("text: font \"%s\" is not in the pack; using %s", name.c_str(), fallback.path.c_str());
        }
    }
    if (r.path.empty() && !loggedNoFont_) {
        loggedNoFont_ = true;
        warn("text: no font found (none in the pack, no CJK font through fontconfig); text sizes use the fallback "
             "metric and labels are drawn as boxes");
    }
    return resolved_.emplace(name, r).first->second;
}

std::string FontLibrary::resolvedPath(const std::string& name) { return resolve(name).path; }

bool FontLibrary::hasAnyFont() { return !resolve("").path.empty(); }

_TTF_Font* FontLibrary::font(const std::string& name, int pixelSize) { return open(resolve(name), pixelSize); }

_TTF_Font* FontLibrary::open(const Resolved& r, int pixelSize) {
    if (r.path.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 1024);
    // The face index is part of the key because one font file can hold several faces.
    auto key = std::make_pair(r.path + "#" + std::to_string(r.index), pixelSize);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    ++workCounts().fileReads;
    TTF_Font* f = TTF_OpenFontIndex(r.path.c_str(), pixelSize, r.index);
    if (!f) warn("text: cannot open %s at %d px (%s)", r.path.c_str(), pixelSize, TTF_GetError());
    // Unhinted: the TrueType hinting interpreter was most of the cost of a
    // glyph the first time a text is measured or drawn (a dialog's first
    // frame); without it a new glyph loads in about 15 us instead of 35-40.
    if (f) TTF_SetFontHinting(f, TTF_HINTING_NONE);
    // A failed open is stored as null too, so it is neither retried nor logged again for this
    // size.
    fonts_[key] = f;
    return f;
}

// The face is remembered by character alone, whatever the label's font or size; only the opened
// font depends on the size. An empty path is remembered as well, which keeps the log to one line
// per character.
_TTF_Font* FontLibrary::fallbackFor(char32_t cp, int pixelSize) {
    auto it = fallbacks_.find(cp);
    if (it == fallbacks_.end()) {
        const FontFile face = fontWithChar(cp);
        Resolved r{face.path, face.index};
        if (r.path.empty()) log("text: no installed font has the character U+%04X; it shows as a box", unsigned(cp));
        it = fallbacks_.emplace(cp, r).first;
    }
    return open(it->second, pixelSize);
}

// Neighbouring characters with the same font share a run, and the run texts joined give back the
// line. "A✗B" in a font without ✗ becomes three runs if another face has it; if none does, the
// label's font keeps it and there is one run.
std::vector<FontLibrary::Run> FontLibrary::runs(_TTF_Font* font, int pixelSize, const std::string& line) {
    std::vector<Run> out;
    for (std::size_t i = 0; i < line.size();) {
        char32_t cp;
        std::size_t len = utf8::decode(line, i, cp);
        TTF_Font* f = font;
        if (font && !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))
            if (TTF_Font* other = fallbackFor(cp, pixelSize)) f = other;
        if (out.empty() || out.back().font != f) out.push_back(Run{f, {}});
        out.back().text.append(line, i, len);
        i += len;
    }
    return out;
}

int FontLibrary::lineWidth(_TTF_Font* font, int pixelSize, const std::string& line) {
    int width = 0;
    for (const Run& run : runs(font, pixelSize, line)) width += runWidth(run.font, run.text);
    return width;
}

SDL_Surface* FontLibrary::renderLine(_TTF_Font* font, int pixelSize, const std::string& line) {
    if (!font || line.empty()) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    std::vector<Run> pieces = runs(font, pixelSize, line);
    if (pieces.size() == 1) return TTF_RenderUTF8_Blended(font, line.c_str(), white);

    // Each run rendered on its own, then set side by side on the line font's baseline.
    std::vector<SDL_Surface*> parts;
    int width = 0;
    for (const Run& run : pieces) {
        SDL_Surface* part = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), white);
        // Failed parts stay in the list as null so that parts and pieces keep matching indexes.
        parts.push_back(part);
        if (part) width += part->w;
    }
    const int ascent = TTF_FontAscent(font);
    SDL_Surface* whole = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, std::max(1, TTF_FontHeight(font)), 32,
                                                                    SDL_PIXELFORMAT_RGBA32)
                                   : nullptr;
    // The background is transparent white rather than transparent black, so no dark colour sits
    // next to the white glyph edges.
    if (whole) SDL_FillRect(whole, nullptr, SDL_MapRGBA(whole->format, 255, 255, 255, 0));
    int x = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i]) continue;
        if (whole) {
            // Copies the alpha as it is; blending onto the empty surface would alter the glyph
            // edges.
            SDL_SetSurfaceBlendMode(parts[i], SDL_BLENDMODE_NONE);
            // Lines up the baselines: with a line ascent of 20, a run with ascent 16 goes 4 pixels
            // down, and one with 24 starts at -4 and loses its top 4 rows. The rectangle is made
            // anew for each part because SDL_BlitSurface writes the clipped area back into it.
            SDL_Rect at{x, ascent - TTF_FontAscent(pieces[i].font), parts[i]->w, parts[i]->h};
            SDL_BlitSurface(parts[i], nullptr, whole, &at);
        }
        x += parts[i]->w;
        // Parts are freed even when the joined surface could not be made. The returned surface
        // belongs to the caller.
        SDL_FreeSurface(parts[i]);
    }
    return whole;
}

TextLayout FontLibrary::layout(const std::string& text, const std::string& fontName, float size, float boxWidth) {
    std::string key = text;
    // The separator keeps text "ab" with font "c" apart from text "a" with font "bc".
    key += '\x1f';
    key += fontName;
    key += '\x1f';
    key += std::to_string(size);
    key += '\x1f';
    key += std::to_string(boxWidth);
    if (auto hit = cache_.find(key); hit != cache_.end()) {
        // Splicing moves the entry to the front without invalidating iterators, so cache_ needs no
        // update.
        lru_.splice(lru_.begin(), lru_, hit->second);
        return hit->second->second;
    }

    ++workCounts().textLayouts;
    // Reached only on a cache miss, so a hash that is already in the set normally means the layout
    // was made before and has since been evicted.
    if (!laidOut_.insert(std::hash<std::string>{}(key)).second) ++workCounts().textRelayouts;
    TextLayout result;
    int whole = std::clamp(static_cast<int>(std::lround(size)), 1, 1024);
    // Empty text or a size of zero or less opens no font and yields no lines.
    TTF_Font* f = (text.empty() || !(size > 0)) ? nullptr : font(fontName, whole);
    if (text.empty() || !(size > 0)) {
        result.realFont = f != nullptr;
    } else if (!f) {
        for (auto& l : fallbackTextLines(text, size, boxWidth)) result.lines.push_back({l.text, l.width});
        result.lineHeight = 1.2f * size;
        result.size = RenderBackend::fallbackTextSize(text, size, Size{boxWidth, 0});
    } else {
        result.realFont = true;
        // Size 20.5 opens the font at 21, so k is about 0.976. A box of 100 points is then wrapped
        // as about 102.4 font pixels, and widths and line height are multiplied by k on the way
        // back.
        float k = size / static_cast<float>(whole);
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (true) {
            std::size_t nl = text.find('\n', start);
            std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            layoutParagraph(*this, f, whole, para, boxWidth > 0 ? boxWidth / k : 0, lines);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        result.lineHeight = static_cast<float>(TTF_FontLineSkip(f)) * k;
        float widest = 0;
        for (auto& l : lines) {
            // Measured after wrapping, on the finished text, so trimmed spaces do not count; it
            // must come before the line is moved into the result.
            float w = static_cast<float>(lineWidth(f, whole, l)) * k;
            widest = std::max(widest, w);
            result.lines.push_back({std::move(l), w});
        }
        result.size = Size{widest, result.lineHeight * static_cast<float>(result.lines.size())};
    }

    lru_.emplace_front(key, result);
    cache_[key] = lru_.begin();
    if (lru_.size() > kLayoutCacheSize) {
        // The key is read from the last list entry, so the map entry has to go before the list
        // entry does. The new layout sits at the front and is not the one evicted.
        cache_.erase(lru_.back().first);
        lru_.pop_back();
    }
    return result;
}

} // namespace engine
