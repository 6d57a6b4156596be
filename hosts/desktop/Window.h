// The game in a desktop window.
//
// runWindowed opens a resizable, high-density-aware window of options.width
// × options.height, installs the desktop platform (store in options.dataDir,
// SDL_mixer sound, the desktop host, the SDL renderer), starts the game and
// runs its frame loop at 60 frames per second until the window is closed (or
// the player answers 退出 in the exit box). Closing is always the same path:
// the application goes to the background, the store is flushed, the game is
// shut down, SDL is closed. Returns the exit status: 0, or 2 when there is no
// display or the data folder or the record file cannot be used.
//
//  - The log goes to trickbox.log in the data folder; the terminal gets only
//    warnings, or everything with --verbose (WindowLog).
//  - Message boxes (the host's exit dialog, the engine's notices) are drawn
//    in the window over the game (ModalBox): while one shows the game gets
//    no frames and no input, and its last frame is drawn under the box.
//  - A resize keeps the running scene's layout, fitted into the window; the
//    next scene is built for the new size (engine View).
//  - With --record FILE the session runs on the runner's frame clock and is
//    written as a replay (RecordedSession).
//
// TRICKBOX_CLOSE_AFTER_FRAMES=N in the environment posts the window-close
// event after N frames (for tests under a virtual display): it takes exactly
// the path a click on the close button takes.
#pragma once

#include "hosts/desktop/Options.h"

int runWindowed(const DesktopOptions& options);
