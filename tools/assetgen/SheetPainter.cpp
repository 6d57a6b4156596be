/*
 * Paints a packed atlas into one RGBA surface and saves it as PNG, optionally twice. Frames
 * without layers become coloured boxes whose names are laid out, rendered into a small block and
 * blended on; frames with layers are copied in from the drawing painter's canvas. The names of
 * drawn frames are added only after the first save, so they appear in the second file alone. Fonts
 * are opened on demand and cached by point size for the painter's lifetime.
 */
#include "tools/assetgen/SheetPainter.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace assetgen {

namespace {

// 32-bit FNV-1a, relying on unsigned wraparound. Reading bytes as unsigned char keeps those above
// 127 from being sign-extended, which would make colours differ between platforms.
std::uint32_t fnv1a(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// Takes the hue in degrees from 0 to below 360, the other two from 0 to 1. For (120, 0.5, 0.8), c
// is 0.4, x is 0 and m is 0.4, which gives 102, 204, 102.
Rgb hsv(float h, float s, float v) {
    float c = v * s;
    float hp = h / 60.0f;
    float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    float m = v - c;
    auto to8 = [&](float f) { return static_cast<std::uint8_t>(std::lround((f + m) * 255)); };
    return {to8(r), to8(g), to8(b)};
}

Uint32 mapRgb(SDL_Surface* s, Rgb c) { return SDL_MapRGBA(s->format, c.r, c.g, c.b, 255); }

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, colour);
}

// An empty string or a failed measurement counts as width 0, which layoutName treats as nothing to
// draw.
int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    return s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0 ? 0 : w;
}

// Where a name may be broken: after a separator, before the extension's dot,
// and around wide (non-ASCII) characters. Byte offsets, ascending.
std::vector<std::size_t> breakPoints(const std::string& name) {
    // Offsets start at 1, so neither side of a break is empty. "Alarm_01.png" gives 6 (after the
    // underscore) and 8 (before the dot).
    std::vector<std::size_t> points;
    for (std::size_t i = 1; i < name.size(); ++i) {
        unsigned char prev = static_cast<unsigned char>(name[i - 1]), c = static_cast<unsigned char>(name[i]);
        if ((c & 0xC0) == 0x80) continue; // inside a UTF-8 sequence
        bool afterSeparator = prev == '_' || prev == '-' || prev == ' ';
        if (afterSeparator || c == '.' || c >= 0x80 || prev >= 0x80) points.push_back(i);
    }
    return points;
}

} // namespace

// Tries the whole name, then every split into two and three lines at the break points, and keeps
// the largest scale for each line count. The number of three-line attempts grows with the square
// of the number of break points.
NameLayout layoutName(_TTF_Font* font, const std::string& name, int boxW, int boxH) {
    int skip = std::max(1, TTF_FontLineSkip(font));
    std::vector<std::size_t> points = breakPoints(name);
    NameLayout byCount[3];
    auto consider = [&](std::vector<std::string> lines) {
        int widest = 0;
        for (const std::string& l : lines) widest = std::max(widest, textWidth(font, l));
        if (widest <= 0) return;
        int height = skip * static_cast<int>(lines.size());
        float scale = std::min({1.0f, static_cast<float>(boxW) / widest, static_cast<float>(boxH) / height});
        NameLayout& best = byCount[lines.size() - 1];
        // A layout is dropped when its scaled line height is below the legible minimum; on equal
        // scales the first one found stays.
        if (scale * skip < kMinLegibleHeight || scale <= best.scale) return;
        best.lines = std::move(lines);
        best.scale = scale;
    };
    consider({name});
    for (std::size_t a = 0; a < points.size(); ++a) {
        consider({name.substr(0, points[a]), name.substr(points[a])});
        for (std::size_t b = a + 1; b < points.size(); ++b)
            consider(
                {name.substr(0, points[a]), name.substr(points[a], points[b] - points[a]), name.substr(points[b])});
    }
    // Fewer lines win unless more lines make the text clearly larger.
    NameLayout chosen;
    // With scales 0.50, 0.54 and 0.60 for one, two and three lines, two lines lose because they
    // would need more than 0.55, and three lines win.
    for (NameLayout& candidate : byCount)
        if (!candidate.lines.empty() && (chosen.lines.empty() || candidate.scale > chosen.scale * 1.1f))
            chosen = std::move(candidate);
    return chosen;
}

Rgb frameColor(const std::string& name) {
    std::uint32_t h = fnv1a(name);
    float hue = static_cast<float>(h % 360);
    float sat = 0.35f + static_cast<float>((h >> 9) % 36) / 100.0f;
    float val = 0.62f + static_cast<float>((h >> 17) % 30) / 100.0f;
    return hsv(hue, sat, val);
}

// Opens the font once at 12 points as a trial; on failure the path is cleared, which is what makes
// hasFont() false.
SheetPainter::SheetPainter(const std::string& fontPath, int fontIndex) : fontIndex_(fontIndex) {
    if (fontPath.empty() || (!TTF_WasInit() && TTF_Init() != 0)) return;
    fontPath_ = fontPath;
    if (!font(12)) fontPath_.clear();
}

// Closes the cached fonts, so the painter must be destroyed before SDL_ttf is shut down.
SheetPainter::~SheetPainter() {
    for (auto& [_, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

// A failed open is cached as null too, so that size is not tried again; callers must check the
// result.
_TTF_Font* SheetPainter::font(int pointSize) {
    auto it = fonts_.find(pointSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(fontPath_.c_str(), pointSize, fontIndex_);
    fonts_[pointSize] = f;
    return f;
}

namespace {

// Writes beside the target and renames afterwards, so a failed write does not leave a half-written
// picture under the final name.
bool savePng(SDL_Surface* s, const std::string& path, std::string& error) {
    std::string tmp = path + ".tmp";
    if (IMG_SavePNG(s, tmp.c_str()) != 0) {
        error = std::string("cannot write ") + tmp + ": " + IMG_GetError();
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) error = "cannot rename " + tmp + " to " + path + ": " + ec.message();
    return !ec;
}

// Copies row by row because the surface's pitch may be larger than its visible width. Pixels are
// replaced, alpha included, not blended. Nothing is clipped, so the canvas must lie wholly inside
// the sheet at p.
void copyCanvas(SDL_Surface* s, const Canvas& canvas, const Placement& p) {
    std::vector<std::uint8_t> bytes = canvas.rgba8();
    const std::size_t row = static_cast<std::size_t>(canvas.width()) * 4;
    for (int y = 0; y < canvas.height(); ++y)
        std::copy_n(&bytes[static_cast<std::size_t>(y) * row], row,
                    static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(p.y + y) * s->pitch +
                        static_cast<std::size_t>(p.x) * 4);
}

} // namespace

void SheetPainter::paintBox(SDL_Surface* s, const FrameDesc& f, const Placement& p) {
    Rgb base = frameColor(f.name);
    Rgb edge{static_cast<std::uint8_t>(base.r / 2), static_cast<std::uint8_t>(base.g / 2),
             static_cast<std::uint8_t>(base.b / 2)};
    // Thin boxes get a thinner outline: a 6 x 40 frame has a border of 1, and one under 4 pixels
    // on either side has none and is filled with the base colour alone.
    int border = std::min({2, f.width / 4, f.height / 4});
    fill(s, p.x, p.y, f.width, f.height, mapRgb(s, border > 0 ? edge : base));
    if (border > 0) fill(s, p.x + border, p.y + border, f.width - 2 * border, f.height - 2 * border, mapRgb(s, base));
    // Weighted brightness of the fill picks dark ink on light boxes and light ink on dark ones.
    float lum = 0.299f * base.r + 0.587f * base.g + 0.114f * base.b;
    SDL_Color ink = lum > 140 ? SDL_Color{25, 25, 25, 255} : SDL_Color{250, 250, 250, 255};
    writeName(s, f, p, border, ink, false);
}

void SheetPainter::writeName(SDL_Surface* s, const FrameDesc& f, const Placement& p, int border, SDL_Color ink,
                             bool backing) {
    // Keeps one more pixel free on each side inside the border. Without a font, or in a box too
    // small, the frame simply stays unnamed.
    int innerW = f.width - 2 * border - 2, innerH = f.height - 2 * border - 2;
    if (!hasFont() || innerW < 8 || innerH < 6) return;
    // An inner height of 30 gives 10 points; 90 would give 30 and is held to 20.
    int points = std::clamp(innerH / 3, 9, 20);
    TTF_Font* tf = font(points);
    if (!tf) return;
    NameLayout layout = layoutName(tf, f.name, innerW, innerH);
    if (layout.lines.empty()) return;
    int skip = std::max(1, TTF_FontLineSkip(tf));
    int blockW = 1;
    for (const std::string& line : layout.lines) blockW = std::max(blockW, textWidth(tf, line));
    SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, blockW, skip * static_cast<int>(layout.lines.size()), 32,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!block) return;
    // Over a drawing the name sits on a dark band so it reads on any picture.
    SDL_FillRect(block, nullptr,
                 backing ? SDL_MapRGBA(block->format, 0, 0, 0, 170)
                         : SDL_MapRGBA(block->format, ink.r, ink.g, ink.b, 0));
    for (std::size_t k = 0; k < layout.lines.size(); ++k) {
        SDL_Surface* text = TTF_RenderUTF8_Blended(tf, layout.lines[k].c_str(), ink);
        if (!text) continue;
        // Without a band, the text's own alpha is copied into the transparent block, so it is
        // blended only once, onto the sheet. With a band, blending here keeps the dark background
        // around the letters.
        SDL_SetSurfaceBlendMode(text, backing ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_Rect at{(blockW - text->w) / 2, static_cast<int>(k) * skip, text->w, text->h};
        SDL_BlitSurface(text, nullptr, block, &at);
        SDL_FreeSurface(text);
    }
    // Scale is at most 1 and was chosen to fit the inner box, so the centred block stays within
    // the frame.
    int w = static_cast<int>(block->w * layout.scale), h = static_cast<int>(block->h * layout.scale);
    SDL_Rect dst{p.x + (f.width - w) / 2, p.y + (f.height - h) / 2, w, h};
    SDL_SetSurfaceBlendMode(block, SDL_BLENDMODE_BLEND);
    if (layout.scale < 1.0f)
        SDL_BlitScaled(block, nullptr, s, &dst);
    else
        SDL_BlitSurface(block, nullptr, s, &dst);
    SDL_FreeSurface(block);
}

bool SheetPainter::paint(const AtlasDesc& atlas, const Sheet& sheet, DrawingPainter& drawings, const std::string& path,
                         const std::string& namesPath, std::string& error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, sheet.width, sheet.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot create a ") + std::to_string(sheet.width) + " x " + std::to_string(sheet.height) +
                " surface: " + SDL_GetError();
        return false;
    }
    // Starts fully transparent, so the gaps between frames stay clear.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    for (std::size_t i = 0; i < atlas.frames.size(); ++i) {
        const FrameDesc& f = atlas.frames[i];
        if (f.layers.empty())
            paintBox(s, f, sheet.placements[i]);
        else
            copyCanvas(s, drawings.paint(f), sheet.placements[i]);
    }
    bool ok = savePng(s, path, error);
    // Reuses the surface already saved, so this must follow the first save. Boxes carry their
    // names from paintBox, hence only frames with layers are named here.
    if (ok && !namesPath.empty()) {
        for (std::size_t i = 0; i < atlas.frames.size(); ++i)
            if (!atlas.frames[i].layers.empty())
                writeName(s, atlas.frames[i], sheet.placements[i], 0, SDL_Color{255, 255, 255, 255}, true);
        ok = savePng(s, namesPath, error);
    }
    SDL_FreeSurface(s);
    return ok;
}

} // namespace assetgen
