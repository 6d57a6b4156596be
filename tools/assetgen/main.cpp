// assetgen: builds the development resource pack from its hand-written
// sources (see Manifest.h for the formats).
//
//   assetgen --atlases DIR --text DIR --out DIR [--font FILE] [--no-font]
//            [--require-drawings]
//
// Each atlas NAME becomes NAME.plist and NAME.png, and NAME.names.png: the
// same sheet with the frame names written on it (the game shows it with
// --frame-names). --font is the font of those names; --no-font leaves them
// out. A frame without a drawing is painted as a labelled box, or, with
// --require-drawings, refused as an error.
//
// Everything is read and checked before anything is written: one bad line
// anywhere fails the whole run with every problem listed as file:line, and
// the pack from the last good run stays. Each output is written to a
// temporary name and renamed, so a reader never sees half a file. Outputs of
// an earlier run whose atlas no longer exists are removed (the list of what a
// run wrote is kept in OUT/.assetgen-outputs).
#include "engine/render/sdl/FontLocator.h"
#include "tools/assetgen/DrawingPainter.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Packer.h"
#include "tools/assetgen/PlistWriter.h"
#include "tools/assetgen/SheetPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutputList = ".assetgen-outputs";

int usage(const char* why) {
    if (why) std::fprintf(stderr, "assetgen: %s\n", why);
    std::fprintf(stderr, "usage: assetgen --atlases DIR --text DIR --out DIR [--font FILE] [--no-font] "
                         "[--require-drawings]\n");
    return 2;
}

bool writeAtomically(const fs::path& path, const std::string& data, std::string& error) {
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) error = "cannot rename " + tmp.string() + ": " + ec.message();
    return !ec;
}

std::set<std::string> previousOutputs(const fs::path& out) {
    std::set<std::string> names;
    std::ifstream in(out / kOutputList);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line.find('/') == std::string::npos) names.insert(line);
    return names;
}

} // namespace

int main(int argc, char** argv) {
    std::string atlasDir, textDir, outDir, fontPath;
    bool noFont = false, requireDrawings = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (arg == "--atlases") {
            if (!value(atlasDir)) return usage("--atlases needs a folder");
        } else if (arg == "--text") {
            if (!value(textDir)) return usage("--text needs a folder");
        } else if (arg == "--out") {
            if (!value(outDir)) return usage("--out needs a folder");
        } else if (arg == "--font") {
            if (!value(fontPath)) return usage("--font needs a file");
        } else if (arg == "--no-font") {
            noFont = true;
        } else if (arg == "--require-drawings") {
            requireDrawings = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(nullptr);
            return 0;
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    if (outDir.empty()) return usage("--out is required");

    std::vector<std::string> errors;
    auto atlases = atlasDir.empty() ? std::vector<assetgen::AtlasDesc>{} : assetgen::readAtlases(atlasDir, errors);
    auto sections = textDir.empty() ? std::vector<assetgen::TextSection>{} : assetgen::readTextSections(textDir, errors);

    assetgen::DrawingPainter drawings(assetgen::DrawingFonts::installed());
    for (const auto& atlas : atlases)
        for (const auto& frame : atlas.frames) {
            if (frame.layers.empty() && requireDrawings)
                errors.push_back(frame.where + ": frame \"" + frame.name + "\" has no drawing");
            drawings.check(frame, errors);
        }

    std::vector<assetgen::Sheet> sheets;
    for (const auto& atlas : atlases) {
        std::string why;
        auto sheet = assetgen::pack(atlas.frames, why);
        if (!sheet) {
            errors.push_back(atlas.sources.front() + ": atlas " + atlas.name + ": " + why);
            sheets.emplace_back();
        } else {
            sheets.push_back(std::move(*sheet));
        }
    }
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::fprintf(stderr, "assetgen: %zu problem(s); nothing written\n", errors.size());
        return 1;
    }

    std::error_code ec;
    fs::path out(outDir);
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }

    int fontIndex = 0;
    if (!noFont && fontPath.empty()) {
        const engine::FontFile& cjk = engine::systemCjkFont();
        fontPath = cjk.path;
        fontIndex = cjk.index;
    }
    if (TTF_Init() != 0) fontPath.clear();
    assetgen::SheetPainter painter(noFont ? std::string() : fontPath, fontIndex);
    if (!noFont && !painter.hasFont())
        std::fprintf(stderr, "assetgen: no CJK-capable font found (fontconfig :lang=zh-cn); frames are drawn without "
                             "their names\n");

    std::set<std::string> written;
    for (std::size_t i = 0; i < atlases.size(); ++i) {
        const auto& atlas = atlases[i];
        std::string png = atlas.name + ".png", names = atlas.name + ".names.png", plist = atlas.name + ".plist";
        std::string why;
        if (!painter.paint(atlas, sheets[i], drawings, (out / png).string(), (out / names).string(), why) ||
            !writeAtomically(out / plist, assetgen::atlasPlist(atlas, sheets[i], png), why)) {
            std::fprintf(stderr, "assetgen: atlas %s: %s\n", atlas.name.c_str(), why.c_str());
            return 1;
        }
        written.insert(png);
        written.insert(names);
        written.insert(plist);
    }
    {
        std::string why;
        if (!writeAtomically(out / "zh_Language.plist", assetgen::languagePlist(sections), why)) {
            std::fprintf(stderr, "assetgen: %s\n", why.c_str());
            return 1;
        }
        written.insert("zh_Language.plist");
    }

    for (const auto& old : previousOutputs(out))
        if (!written.count(old)) fs::remove(out / old, ec);
    std::ostringstream list;
    for (const auto& name : written) list << name << '\n';
    std::string why;
    if (!writeAtomically(out / kOutputList, list.str(), why)) std::fprintf(stderr, "assetgen: %s\n", why.c_str());

    std::size_t frames = 0;
    for (const auto& a : atlases) frames += a.frames.size();
    std::printf("assetgen: %zu atlas(es), %zu frame(s), %zu text section(s) -> %s\n", atlases.size(), frames,
                sections.size(), outDir.c_str());
    return 0;
}
