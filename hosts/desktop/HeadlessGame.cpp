// The game-specific half of the headless runner: the one file that includes
// the game's headers.
#include "hosts/desktop/HeadlessGame.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "game/app/AppEntry.h"
#include "game/app/HostCallbacks.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"
#include "game/framework/GameScene.h"
#include "game/framework/ModalLayer.h"

#include <utility>
#include <vector>

#include "game/menus/AboutScene.h"
#include "game/menus/GameSceneFinal.h"
#include "game/menus/LevelSelectorScene.h"
#include "game/menus/MainScene.h"
#include "game/menus/StartShowScene.h"

namespace trickbox::headless {
namespace {

// A singleton that exists in this build but could not be created.
bool unavailable(std::string* why, const char* what) {
    // A null `why` is allowed and just drops the reason. The false result carries nothing, since
    // readNumber and readFlag discard it through a comma expression and return nullopt themselves.
    if (why) *why = std::string(what) + " could not be created";
    return false;
}

// The last visible modal layer under `node`, children after their parent.
const char* lastDialog(engine::Node* node) {
    // An invisible node ends the search for its whole subtree, so a visible dialog under a hidden
    // parent is not reported. The same test covers a null node, which lets callers pass a scene
    // pointer unchecked.
    if (!node || !node->isVisible()) return nullptr;
    const char* found = dynamic_cast<ModalLayer*>(node) ? node->className() : nullptr;
    // A match in a later child replaces what was found before it, and a match inside a dialog
    // replaces the dialog itself. With dialog A holding dialog B, followed by a sibling dialog C,
    // `found` goes A, B, C and the answer is C.
    for (engine::Node* child : node->children())
        if (const char* inner = lastDialog(child)) found = inner;
    return found;
}

} // namespace

// --- entry points --------------------------------------------------------

void configureSearchPaths(const std::string& assetsOverride) { trickbox::configureSearchPaths(assetsOverride); }
void surfaceCreated(int widthPx, int heightPx) { trickbox::onSurfaceCreated(widthPx, heightPx); }
void surfaceResized(int widthPx, int heightPx) { trickbox::onSurfaceResized(widthPx, heightPx); }
void drawFrame() { trickbox::onDrawFrame(); }
void touches(TouchPhase phase, int count, const std::intptr_t ids[], const float xs[], const float ys[]) {
    // Each phase picks one entry point, and the count and the three arrays go through untouched.
    // ids[i], xs[i] and ys[i] describe the same touch, so the arrays must stay in the same order.
    switch (phase) {
    case TouchPhase::Began: trickbox::onTouchesBegin(count, ids, xs, ys); break;
    case TouchPhase::Moved: trickbox::onTouchesMove(count, ids, xs, ys); break;
    case TouchPhase::Ended: trickbox::onTouchesEnd(count, ids, xs, ys); break;
    case TouchPhase::Cancelled: trickbox::onTouchesCancel(count, ids, xs, ys); break;
    }
}
void acceleration(double x, double y, double z, double timestamp) { trickbox::onAcceleration(x, y, z, timestamp); }
void backKey() { trickbox::onBackKey(); }
void menuKey() { trickbox::onMenuKey(); }
void toBackground() { trickbox::onPause(); }
void toForeground() { trickbox::onResume(); }
// The `trickbox::` qualifier matters here: a bare shutdown() would find this namespace's own
// function first and call itself without end. configureSearchPaths above needs it for the same
// reason.
void shutdown() { trickbox::shutdown(); }

// --- scenes --------------------------------------------------------------

engine::Scene* makeScene(replay::StartTarget target, int levelTag, std::string* why) {
    switch (target) {
    // The level tag is used for this target alone; the others ignore it, which is why everyScene
    // can pass 0 for the menus.
    case replay::StartTarget::Level: return LevelControler::shareControler()->getSceneByTag(levelTag);
    case replay::StartTarget::Menu: return MainScene::scene();
    case replay::StartTarget::Selector: return LevelSelectorScene::scene();
    case replay::StartTarget::About: return AboutScene::scene();
    case replay::StartTarget::Final: return GameSceneFinal::scene();
    case replay::StartTarget::Promotion: return StartShowScene::scene();
    }
    // Reached when `target` matches no case above. The result is then null, so a caller has to
    // test it before using the scene.
    return nullptr;
}

bool hostCallback(const std::string& method, long long value, std::string* why) {
    return trickbox::host::invoke(method, value, why);
}

std::vector<std::string> hostCallbackNames() {
    std::vector<std::string> names;
    // The names go into strings owned by the result, so a caller can keep the list without regard
    // to the callback table.
    for (const trickbox::host::Callback& c : trickbox::host::callbacks()) names.push_back(c.name);
    return names;
}

std::vector<SceneTarget> everyScene() {
    std::vector<SceneTarget> scenes;
    // Tags start at 1 and the bound is inclusive, so kFinalTag gets an entry too, labelled like a
    // level. That is why the menus added below include no StartTarget::Final entry: it would list
    // the final scene a second time.
    for (int tag = 1; tag <= LevelControler::kFinalTag; ++tag)
        scenes.push_back({replay::StartTarget::Level, tag, "level " + std::to_string(tag)});
    scenes.push_back({replay::StartTarget::Menu, 0, "menu"});
    scenes.push_back({replay::StartTarget::Selector, 0, "selector"});
    scenes.push_back({replay::StartTarget::About, 0, "about"});
    scenes.push_back({replay::StartTarget::Promotion, 0, "promotion"});
    return scenes;
}

// --- state ---------------------------------------------------------------

const char* numberName(Number n) {
    switch (n) {
    case Number::Coins: return "coins";
    case Number::Points: return "points";
    case Number::Deaths: return "deaths";
    case Number::Current: return "current";
    case Number::Frontier: return "frontier";
    }
    // A value outside the enumerators, such as one made by a cast, gets a printable placeholder
    // instead of a null pointer.
    return "?";
}

std::optional<int> readNumber(Number n, std::string* why) {
    // The numbers come from two singletons, so the cases are grouped by source and each group
    // fetches and checks its own. Coins can still be read when the level registry is unavailable,
    // and the other way round.
    switch (n) {
    case Number::Coins:
    case Number::Points:
    case Number::Deaths: {
        GameConfig* config = GameConfig::shareConfig();
        // The comma expression runs unavailable() for its message, throws away its bool and
        // returns nullopt. Returning the bool itself would convert to an optional holding 0, which
        // a caller would take for a real reading.
        if (!config) return unavailable(why, "the game state (GameConfig)"), std::nullopt;
        if (n == Number::Coins) return config->getScore();
        // The trace names differ from the getters: coins are the score, and points are the
        // strategy count that is left.
        if (n == Number::Points) return config->getStrategyLeft();
        return config->getDeadCount();
    }
    case Number::Current:
    case Number::Frontier: {
        LevelControler* levels = LevelControler::shareControler();
        if (!levels) return unavailable(why, "the level registry (LevelControler)"), std::nullopt;
        // Frontier is the registry's last level tag, read separately from the tag of the current
        // level.
        return n == Number::Current ? levels->getCurrentLevelTag() : levels->getLastLevelTag();
    }
    }
    return std::nullopt;
}

std::optional<bool> readFlag(const std::string& name, std::string* why) {
    using Getter = bool (*)(const GameConfig&);
    // Built once, on the first call. The lambdas capture nothing, so they convert to the plain
    // function pointers of Getter. The keys are matched exactly, including case, and they also
    // supply the list in the error text, so a new flag needs just one new row.
    static const std::vector<std::pair<const char*, Getter>> kFlags = {
        {"IsPause", [](const GameConfig& c) { return c.getIsPause(); }},
        {"IsMute4Effect", [](const GameConfig& c) { return c.getIsMute4Effect(); }},
        {"IsMute4BackgroundMusic", [](const GameConfig& c) { return c.getIsMute4BackgroundMusic(); }},
        {"IsOtherMoreGame", [](const GameConfig& c) { return c.getIsOtherMoreGame(); }},
        {"IsDownloadFinishNewGame", [](const GameConfig& c) { return c.getIsDownloadFinishNewGame(); }},
        {"IsDownNewGame", [](const GameConfig& c) { return c.getIsDownNewGame(); }},
        {"IsPass", [](const GameConfig& c) { return c.getIsPass(); }},
        {"IsPassAllLevelShareHelp", [](const GameConfig& c) { return c.getIsPassAllLevelShareHelp(); }},
        {"IsHidden", [](const GameConfig& c) { return c.getIsHidden(); }},
        {"IsHiddenAD", [](const GameConfig& c) { return c.getIsHiddenAD(); }},
        {"IsCommentFinish", [](const GameConfig& c) { return c.getIsCommentFinish(); }},
        {"IsCommentLink", [](const GameConfig& c) { return c.getIsCommentLink(); }},
        {"IsLevelCommentLink", [](const GameConfig& c) { return c.getIsLevelCommentLink(); }},
        {"IsLevelCommentFinish", [](const GameConfig& c) { return c.getIsLevelCommentFinish(); }},
        {"IsOpenInAdClose", [](const GameConfig& c) { return c.getIsOpenInAdClose(); }},
        {"IsClosedAD", [](const GameConfig& c) { return c.getIsClosedAD(); }},
        {"EnterBackground", [](const GameConfig& c) { return c.getEnterBackground(); }},
        {"IsShowGameKey", [](const GameConfig& c) { return c.getIsShowGameKey(); }},
        {"IsHadEnterShowGameKey", [](const GameConfig& c) { return c.getIsHadEnterShowGameKey() != 0; }},
        {"IsShow1006Gamekey", [](const GameConfig& c) { return c.getIsShow1006Gamekey(); }},
        {"IsCoinPacks", [](const GameConfig& c) { return c.getIsCoinPacks(); }},
        {"IsYiqibi", [](const GameConfig& c) { return c.getIsYiqibi(); }},
        {"IsAddCoinFinishNewGame", [](const GameConfig& c) { return c.getIsAddCoinFinishNewGame(); }},
        {"IsAddCoinNewGame", [](const GameConfig& c) { return c.getIsAddCoinNewGame(); }},
        {"IsLanguageChinese", [](const GameConfig& c) { return c.getIsLanguageChinese(); }},
        {"IsLanguageEnglish", [](const GameConfig& c) { return c.getIsLanguageEnglish(); }},
        {"IsWhoIdeaLevel", [](const GameConfig& c) { return c.getIsWhoIdeaLevel(); }},
    };
    for (const auto& [flagName, getter] : kFlags) {
        if (name != flagName) continue;
        // The game state is fetched after the name has matched, so a misspelt flag is reported as
        // unknown even when GameConfig could not be created.
        GameConfig* config = GameConfig::shareConfig();
        if (!config) return unavailable(why, "the game state (GameConfig)"), std::nullopt;
        return getter(*config);
    }
    if (why) {
        *why = "the game state has no flag \"" + name + "\" (known:";
        // Each name brings its own leading space, which is why the text before it ends at the
        // colon. The result reads like: the game state has no flag "X" (known: IsPause
        // IsMute4Effect …).
        for (const auto& entry : kFlags) *why += std::string(" ") + entry.first;
        *why += ")";
    }
    return std::nullopt;
}

LevelState levelState(engine::Node* topLayer) {
    LevelState state;
    // The cast gives null both for a null layer and for a layer that is not a GameScene. The
    // defaults then stand, with tag 0 and both flags false, so isLevel has to be checked before
    // the other fields mean anything.
    if (auto* level = dynamic_cast<GameScene*>(topLayer)) {
        state.isLevel = true;
        state.tag = level->getLevelTag();
        // Winning is read from the existence of the win dialog, not from a flag, so it is
        // independent of gameOver below.
        state.won = level->getPGameWin() != nullptr;
        state.gameOver = level->getIsGameOver();
    }
    return state;
}

// The scene is itself the root node of the search, so a null or invisible scene gives null.
const char* openDialog(engine::Scene* scene) { return lastDialog(scene); }

} // namespace trickbox::headless
