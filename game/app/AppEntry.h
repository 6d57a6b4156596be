// The platform-neutral entry points every host calls: the phone library's
// natives, the desktop window and the headless runner.
//
// Rules:
//  - Everything is called on the one game thread.
//  - The host installs the platform backends (store, audio, native calls,
//    message box, clock, render backend) before the first onSurfaceCreated.
//  - The first onSurfaceCreated starts the game: a view of that many pixels,
//    the single GameApplication, its launch. Every later one, while the
//    process lives, is a surface restart: textures and drawing state are
//    reloaded, "event_come_to_foreground" is posted, and the running scene
//    goes on untouched (the size given is not applied).
//  - Input, pause and resume calls before the start are logged and dropped
//    (frames before the start simply draw nothing); so are bad values (a
//    surface size ≤ 0, a touch list without arrays, a non-finite
//    accelerometer sample).
//  - shutdown() ends the game state as the end of the process would: the
//    director is reset and every game singleton is dropped, so the next
//    onSurfaceCreated is a first start again, on whatever the store holds.
//    The platform backends stay installed; they belong to the host.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class GameApplication;

namespace trickbox {

inline constexpr const char* kComeToForegroundEvent = "event_come_to_foreground";

void onSurfaceCreated(int widthPx, int heightPx);
// The surface changed size while the game runs (a desktop window resized):
// the running scene keeps the size it was built for and is shown whole,
// fitted and centred; the next scene is built for the new size. Before the
// start, or with a size ≤ 0, it is logged and dropped.
void onSurfaceResized(int widthPx, int heightPx);
// One frame, timed on the platform clock.
void onDrawFrame();
// Surface pixels, origin top-left, y down.
void onTouchesBegin(int n, const std::intptr_t ids[], const float xs[], const float ys[]);
void onTouchesMove(int n, const std::intptr_t ids[], const float xs[], const float ys[]);
void onTouchesEnd(int n, const std::intptr_t ids[], const float xs[], const float ys[]);
void onTouchesCancel(int n, const std::intptr_t ids[], const float xs[], const float ys[]);
// In g; device flat, screen up: z ≈ −1.
void onAcceleration(double x, double y, double z, double timestamp);
void onBackKey();
void onMenuKey();
// To the background, and back to the foreground.
void onPause();
void onResume();

// Resource search order: `assetsOverride` (when not empty), the development
// pack this build generated, the source assets folder.
void configureSearchPaths(const std::string& assetsOverride);

void shutdown();
// Runs `hook` once, at the next shutdown(), before the shell's own state is
// dropped: a singleton outside the shell registers how to drop itself when it
// is created (and again when it is created anew after a shutdown).
void addShutdownHook(std::function<void()> hook);

// The running application, or null before the first start / after shutdown.
GameApplication* application();
bool isStarted();

} // namespace trickbox
