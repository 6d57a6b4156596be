// The game in a desktop window.
//
// runWindowed opens a resizable, high-density-aware window of options.width
// × options.height, installs the desktop platform (store in options.dataDir,
// SDL_mixer sound, the desktop host, SDL message boxes, the SDL renderer),
// starts the game and runs its frame loop at 60 frames per second until the
// window is closed (or the player confirms the exit box). Closing is always
// the same path: the application goes to the background, the store is
// flushed, the game is shut down, SDL is closed. Returns the exit status: 0,
// or 2 when there is no display or the data folder cannot be used.
//
// TRICKBOX_CLOSE_AFTER_FRAMES=N in the environment posts the window-close
// event after N frames (for tests under a virtual display): it takes exactly
// the path a click on the close button takes.
#pragma once

#include "hosts/desktop/Options.h"

int runWindowed(const DesktopOptions& options);
