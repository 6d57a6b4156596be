// Everything the headless runner needs to know about the game itself, in one
// place: the platform-neutral entry points, the scenes `start` opens, the host
// callbacks, and the game state the trace and `expect` read.
//
// The rest of the runner only knows the engine. A function that cannot answer
// (a menu scene this build does not have yet, a flag the game state does not
// know) says why through `why` instead of pretending; the runner turns that
// into a replay error.
#pragma once

#include "hosts/desktop/Replay.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Node;
class Scene;
} // namespace engine

namespace trickbox::headless {

// --- the entry points (game/app/AppEntry.h) ------------------------------
void configureSearchPaths(const std::string& assetsOverride);
void surfaceCreated(int widthPx, int heightPx);
void surfaceResized(int widthPx, int heightPx);
void drawFrame();
enum class TouchPhase { Began, Moved, Ended, Cancelled };
void touches(TouchPhase phase, int count, const std::intptr_t ids[], const float xs[], const float ys[]);
void acceleration(double x, double y, double z, double timestamp);
void backKey();
void menuKey();
void toBackground();
void toForeground();
void shutdown();

// --- scenes and host -----------------------------------------------------
// A new, autoreleased scene for `start`; null with `why` when that scene is
// not in this build.
engine::Scene* makeScene(replay::StartTarget target, int levelTag, std::string* why);
// The exported host callback `method` with `value` (booleans as 0/1).
bool hostCallback(const std::string& method, long long value, std::string* why);
// The names of the exported host callbacks.
std::vector<std::string> hostCallbackNames();

// Every scene a player can reach, as `start` opens it: each tag of the level
// registry (the levels and the final scene), then the menus. A level added
// to the registry is in this list without further code.
struct SceneTarget {
    replay::StartTarget target;
    int tag; // for levels
    std::string name; // "level 7", "menu", …
};
std::vector<SceneTarget> everyScene();

// --- game state ----------------------------------------------------------
enum class Number { Coins, Points, Deaths, Current, Frontier };
const char* numberName(Number n);
std::optional<int> readNumber(Number n, std::string* why);
// A boolean of the game state by its field name ("IsPause", "IsCommentLink").
std::optional<bool> readFlag(const std::string& name, std::string* why);

// What `node` (a scene's top layer) is as a level.
struct LevelState {
    bool isLevel = false;
    int tag = 0;
    bool won = false;      // gameWin has run: the won dialog exists
    bool gameOver = false; // the level's ended flag (won, lost, or ending)
};
LevelState levelState(engine::Node* topLayer);

// The class of the dialog open over `scene` (won, lost, pause menu, strategy:
// the game's modal layers), the last one added when several are open (a pause
// menu over the strategy dialog); null when none is.
const char* openDialog(engine::Scene* scene);

} // namespace trickbox::headless
