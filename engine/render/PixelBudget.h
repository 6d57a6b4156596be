// The largest picture the engine makes or loads. A picture file's header and
// the size asked of a render target are numbers from outside (a file, a
// window shape); past these bounds they are refused with a log line instead of
// reaching an allocation that cannot succeed.
//  - A side is at most kMaxPictureSide pixels (the largest texture phones and
//    desktops draw).
//  - A picture has at most kMaxPicturePixels pixels: 4096 × 4096, 64 MB as
//    RGBA, the largest sheet the asset generator packs.
#pragma once

namespace engine {

inline constexpr long long kMaxPictureSide = 16384;
inline constexpr long long kMaxPicturePixels = 4096LL * 4096;

inline bool withinPixelBudget(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

} // namespace engine
