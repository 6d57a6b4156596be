// Small value helpers of the level-writing kit that need no scene: windows of
// accelerometer readings, the free-fall measure, and printf-style texts for
// labels. The scene-side helpers (placing frames, ending after a delay,
// dragging, touch sign-up) are members of GameScene.
#pragma once

#include "engine/core/InputDispatch.h"

#include <limits>
#include <string>

// One axis of an accelerometer window, in g, bounds included. The reading is
// compared at single precision, as the bounds are written.
struct TiltRange {
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    bool contains(double value) const {
        const float v = static_cast<float>(value);
        return v >= lo && v <= hi;
    }
};

// A window of device attitudes; an axis left out accepts every reading:
//     const TiltWindow kOnItsSide{.x = {0.6f, 1.4f}, .y = {-0.4f, 0.25f}, .z = {-0.6f, 0.3f}};
//     tilted_ = kOnItsSide.contains(sample);
struct TiltWindow {
    TiltRange x, y, z;
    bool contains(const engine::Acceleration& sample) const {
        return x.contains(sample.x) && y.contains(sample.y) && z.contains(sample.z);
    }
};

// The largest of (10·x)², (10·y)², (10·z)²: below 4 every axis reads under
// 0.2 g (the device is falling freely), above 200 it took a jolt.
float peakSquare(const engine::Acceleration& sample);

// printf into a string, for label texts ("00:%02d", "%04.2f").
std::string strFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
