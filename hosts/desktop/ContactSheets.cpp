/*
 * Draws every frame of each loadable atlas into one labelled grid picture per atlas.
 * writeContactSheets() collects the file names, loads an atlas if it is not loaded yet, has
 * buildSheet() lay its frames out as a node tree, and records that tree into a draw list which the
 * backend saves as a PNG. An atlas that fails is reported and skipped, so the others still get
 * their sheets. The sprite frame cache is shared with the game, and atlases loaded just for a
 * sheet are unloaded again.
 */
#include "hosts/desktop/ContactSheets.h"

#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

namespace {

constexpr int kColumns = 8;
constexpr float kCellW = 200, kCellH = 200; // a cell: picture area, then the name
// These sizes have to fit one cell: 10 of padding and 150 of picture end 160 below the cell's top,
// and the name box, 34 high and 4 above the bottom, begins at 162. The width leaves 10 on either
// side of the 180.
constexpr float kPictureW = 180, kPictureH = 150;
constexpr float kPad = 10, kNameH = 34, kNameSize = 13, kTitleH = 44, kTitleSize = 20;
constexpr const char* kDictionary = "zh_Language.plist"; // a plist, but not an atlas

// Every atlas file in the folders the game searches, each name once.
std::vector<std::string> atlasFiles() {
    // A set drops names that occur in several folders and keeps the rest sorted, so the sheets
    // come out in the same order whatever order a folder lists its files in.
    std::set<std::string> names;
    for (const std::string& dir : engine::FileUtils::instance().searchPaths()) {
        std::error_code ec;
        // With an error code, a search folder that does not exist gives an empty listing instead
        // of an exception, and the next folder is tried.
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            std::string name = entry.path().filename().string();
            if (entry.is_regular_file(ec) && entry.path().extension() == ".plist" && name != kDictionary)
                names.insert(name);
        }
    }
    return {names.begin(), names.end()};
}

std::string frameCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }

void addBox(engine::Node& root, float x, float y, float w, float h, engine::Color4B colour) {
    if (engine::LayerColor* box = engine::LayerColor::create(colour, w, h)) {
        box->setPosition(x, y);
        root.addChild(box);
    }
}

void addText(engine::Node& root, const std::string& text, float size, float x, float y, float w, float h,
             engine::TextHAlignment align) {
    if (engine::Label* label =
            engine::Label::create(text, "", size, engine::Size{w, h}, align, engine::TextVAlignment::Center)) {
        // A label is placed by its centre, while addBox() places a box by its lower left corner;
        // callers give the lower left corner to both.
        label->setPosition(x + w / 2, y + h / 2);
        label->setColor({230, 230, 230});
        root.addChild(label);
    }
}

// The sheet of `atlas`'s frames `names` (design space y up, one point a pixel).
engine::RefPtr<engine::Node> buildSheet(const std::string& atlas, const std::vector<std::string>& names, int& width,
                                        int& height) {
    const int count = static_cast<int>(names.size());
    // `names` must not be empty, or this divides by zero; the caller checks. Rows round up: 19
    // names give 8 columns and (19 + 7) / 8 = 3 rows, a sheet of 1600 by 644. With 3 names the
    // sheet narrows to 3 columns, 600 by 244.
    const int columns = std::min(kColumns, count), rows = (count + columns - 1) / columns;
    width = static_cast<int>(kCellW) * columns;
    height = static_cast<int>(kTitleH + kCellH * static_cast<float>(rows));
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    engine::RefPtr<engine::Node> root(engine::Node::create());
    addBox(*root, 0, 0, W, H, {32, 32, 32, 255});
    addText(*root, atlas + ": " + frameCount(names.size()), kTitleSize, kPad, H - kTitleH, W - 2 * kPad, kTitleH,
            engine::TextHAlignment::Left);

    auto& cache = engine::SpriteFrameCache::instance();
    for (int i = 0; i < count; ++i) {
        const float left = kCellW * static_cast<float>(i % columns);
        // Rows count downwards while y points up, so `top` is the cell's upper edge. Frame 9 in 8
        // columns sits in column 1 of row 1: left is 200 and top is H - 44 - 200.
        const float top = H - kTitleH - kCellH * static_cast<float>(i / columns);
        addBox(*root, left + 4, top - kCellH + 4, kCellW - 8, kCellH - 8, {52, 52, 52, 255});
        engine::SpriteFrame* frame = cache.findFrame(names[i]);
        // A frame that is not found counts as having no size, which skips the picture but still
        // draws the cell and its name.
        engine::Size size = frame ? frame->originalSize() : engine::Size{};
        if (size.width > 0 && size.height > 0) {
            // The 1.0 keeps small frames at their own size. A frame of 360 by 150 gets min(1, 0.5,
            // 1) = 0.5 and is drawn 180 by 75.
            float scale = std::min({1.0f, kPictureW / size.width, kPictureH / size.height});
            float cx = left + kCellW / 2, cy = top - kPad - kPictureH / 2;
            // The frame's box, so its transparent parts still show its size.
            addBox(*root, cx - size.width * scale / 2, cy - size.height * scale / 2, size.width * scale,
                   size.height * scale, {78, 78, 78, 255});
            if (engine::Sprite* sprite = engine::Sprite::createWithFrame(frame)) {
                sprite->setPosition(cx, cy);
                sprite->setScale(scale);
                root->addChild(sprite);
            }
        }
        addText(*root, names[i], kNameSize, left + kPad, top - kCellH + 4, kCellW - 2 * kPad, kNameH,
                engine::TextHAlignment::Center);
    }
    return root;
}

} // namespace

std::vector<ContactSheet> writeContactSheets(engine::SdlRenderBackend& backend, const std::string& dir) {
    std::vector<ContactSheet> sheets;
    std::error_code ec;
    std::filesystem::create_directories(dir + "/atlases", ec);
    if (ec) {
        std::printf("skipped the contact sheets: cannot create %s/atlases\n", dir.c_str());
        return sheets;
    }
    auto& cache = engine::SpriteFrameCache::instance();
    for (const std::string& file : atlasFiles()) {
        // Remembers whether the atlas was there before, so that the end of the loop unloads just
        // what this loop loaded and leaves the game's own atlases in place.
        const bool loaded = cache.isAtlasLoaded(file);
        if (!loaded && !cache.loadAtlas(file)) {
            std::printf("skipped the contact sheet of %s: it does not load\n", file.c_str());
            continue;
        }
        std::string atlas = std::filesystem::path(file).stem().string();
        std::vector<std::string> names = cache.atlasFrameNames(file);
        if (!names.empty()) {
            int width = 0, height = 0;
            engine::RefPtr<engine::Node> root = buildSheet(atlas, names, width, height);
            engine::DrawList list;
            root->visit(list, engine::AffineTransform::identity());
            std::string relative = "atlases/" + atlas + ".png";
            if (backend.savePng(list, width, height, dir + "/" + relative)) {
                sheets.push_back({relative, "atlas " + atlas + ": " + frameCount(names.size()), atlas});
                std::printf("contact sheet %s\n", relative.c_str());
            } else {
                std::printf("skipped the contact sheet of %s: it could not be written\n", file.c_str());
            }
        }
        // The node tree and the draw list went out of scope with the block above, so neither is
        // still around when the atlas is unloaded.
        if (!loaded) cache.unloadAtlas(file);
    }
    return sheets;
}
