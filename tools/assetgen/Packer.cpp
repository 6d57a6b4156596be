/*
 * Sorts frame indices rather than the frames themselves, tries sheet widths with dry runs of the
 * shelf routine, then repeats the winning width with an output list. Both runs use the same order
 * and the same code, so the recorded positions agree with the height that was measured. Placements
 * come out in packing order and are put back in the caller's order at the end, so placements[i]
 * belongs to frames[i].
 */
#include "tools/assetgen/Packer.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

namespace {

// Packs `order` into shelves of width `sheetWidth`; returns the used height,
// or -1 when a frame is wider than the sheet.
int shelve(const std::vector<FrameDesc>& frames, const std::vector<std::size_t>& order, int sheetWidth,
           std::vector<Placement>* out) {
    // Starting at kPadding leaves a margin along the left and top edges as well. With width 64, a
    // 30 x 20 frame lands at (2,2); a second one of 30 x 10 would need 34 + 30 + 2 = 66, so it
    // opens a shelf at y = 24 and the height becomes 36.
    int x = kPadding, y = kPadding, shelfHeight = 0;
    for (std::size_t i : order) {
        const FrameDesc& f = frames[i];
        // This test also ensures that a frame moved to a fresh shelf fits there, so the wrap below
        // needs no second check.
        if (f.width + 2 * kPadding > sheetWidth) return -1;
        if (x + f.width + kPadding > sheetWidth) {
            y += shelfHeight + kPadding;
            x = kPadding;
            shelfHeight = 0;
        }
        if (out) out->push_back({i, x, y});
        x += f.width + kPadding;
        shelfHeight = std::max(shelfHeight, f.height);
    }
    return y + shelfHeight + kPadding;
}

} // namespace

std::optional<Sheet> pack(const std::vector<FrameDesc>& frames, std::string& error) {
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const FrameDesc& fa = frames[a];
        const FrameDesc& fb = frames[b];
        if (fa.height != fb.height) return fa.height > fb.height;
        if (fa.width != fb.width) return fa.width > fb.width;
        return fa.name < fb.name;
    });

    int chosen = 0;
    // The last width that fitted stays in chosen while wider ones are tried: a packing 100 high at
    // width 64 is kept, but 128 is tried next. An empty list yields 64 x 4.
    for (int width = 64; width <= kMaxSheetSide; width *= 2) {
        int height = shelve(frames, order, width, nullptr);
        if (height < 0 || height > kMaxSheetSide) continue;
        chosen = width;
        if (height <= width) break;
    }
    if (chosen == 0) {
        long long area = 0;
        int widest = 0, tallest = 0;
        for (const auto& f : frames) {
            area += static_cast<long long>(f.width + kPadding) * (f.height + kPadding);
            widest = std::max(widest, f.width);
            tallest = std::max(tallest, f.height);
        }
        error = "frames do not fit one " + std::to_string(kMaxSheetSide) + " x " + std::to_string(kMaxSheetSide) +
                " sheet (" + std::to_string(frames.size()) + " frames, " + std::to_string(area) +
                " px² with padding, widest " + std::to_string(widest) + ", tallest " + std::to_string(tallest) + ")";
        return std::nullopt;
    }

    Sheet sheet;
    sheet.width = chosen;
    std::vector<Placement> placed;
    sheet.height = std::max(1, shelve(frames, order, chosen, &placed));
    sheet.placements.resize(frames.size());
    for (const auto& p : placed) sheet.placements[p.frame] = p;
    return sheet;
}

} // namespace assetgen
