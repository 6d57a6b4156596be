// The screenshot tour: every scene the game can show, drawn offscreen and
// saved as PNG, with an index.html contact sheet. Needs no display.
//
// runScreenshots starts the game in options.width × options.height pixels on
// SDL's software renderer with a virtual clock (60 frames a second, as fast
// as the machine draws), then opens each scene in turn: the launch, the main
// menu, the level selector, about, the final scene, the promotion, and every
// level 1–48. Each scene reached (also one the game moves to by itself) is
// saved 1 s after it was entered, as NN-LABEL-CLASS.png in
// options.screenshotsDir. A level whose scene class was already saved (a
// level not written yet opens the shared template) is not saved again.
//
// Then, under fixed names: every page of the level selector, reached by the
// selector's own animated snap and saved 1 s after it ends
// (selector-page-01.png …), and level 1 with each of its dialogs, every one
// on a fresh level that has entered, opened as the game opens it and saved
// 1 s later: level01-won.png and level01-lost.png (the level's win and loss
// with its own texts), level01-pause.png (the back key) and
// level01-strategy.png (the HUD's strategy button). Then the two message
// boxes as the window draws them over the game: menu-exit-confirmation.png
// (the back key on the main menu) and level01-not-enough-coins.png (a skip
// with 50 coins). A picture that cannot be reached is reported on standard
// output and left out. Last, a contact sheet of every atlas
// (ContactSheets.h) into DIR/atlases/. index.html shows all of them in tour
// order, each with a caption, the contact sheets at the end.
//
// With options.frameNames the development pack's pictures are drawn from
// their copies with the frame names on them.
//
// The tour plays on a fresh install: its store lives in a temporary folder,
// so the player's saved game is never touched. Sound is silent and the host
// is the window's (DesktopHost), with nobody to see its notes. Returns 0 when at least one picture
// was written, 1 when none was, 2 when the folder cannot be written.
#pragma once

#include "hosts/desktop/Options.h"

int runScreenshots(const DesktopOptions& options);
