// What the game may spend, in one place; bench/README.md shows the measured
// figures beside them. A phone frame lasts 16.67 ms and most of it belongs to
// the phone, so the budgets sit far inside it.
#pragma once

namespace bench {

// Frame cost of a scene, CPU time with the null renderer making the full draw
// list: the costliest scene's median frame, and any scene's worst frame
// (scene switches and level builds included: they are frames too).
inline constexpr double kMedianFrameUs = 50;
inline constexpr double kWorstFrameUs = 500;
// A frame drawn by the SDL software renderer at 1340 × 640: any scene's median.
inline constexpr double kDrawnFrameMs = 4;
// Start-up: process start to the first frame, headless; and the offscreen SDL
// figure against a minimal SDL program that presents one frame.
inline constexpr double kHeadlessStartMs = 50;
inline constexpr double kSdlStartRatio = 1.5;
// The winning replays: game seconds played per second of wall time, one core.
inline constexpr double kReplaySpeed = 500;
// Peak resident size of one process playing every winning replay in turn.
inline constexpr double kPeakMemoryMB = 40;

inline const char* verdict(bool within) { return within ? "within budget" : "OVER BUDGET"; }

} // namespace bench
