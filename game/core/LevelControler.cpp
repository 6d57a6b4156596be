/*
 * Maps level tags to the scenes, covers and class names of the levels, and remembers which level
 * is current and how far the player has come. shareControler() creates the one instance, whose
 * init() reads both tags from the key-value store; the setters change a tag in memory, then write
 * and flush it. The lookups share one table through entryFor() and fall back to the template
 * level's scene and name or a default cover for tags outside it. Building a scene does not itself
 * record the tag as current, so that is a separate step.
 */
#include "game/core/LevelControler.h"

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "game/app/AppEntry.h"
#include "game/framework/GameSceneTemplate.h"

#include "game/levels/GameSceneBalloon.h"
#include "game/levels/GameSceneCircuit.h"
#include "game/levels/GameSceneCount.h"
#include "game/levels/GameSceneDistant.h"
#include "game/levels/GameSceneEightDifferent.h"
#include "game/levels/GameSceneElevator.h"
#include "game/levels/GameSceneEveryInBox.h"
#include "game/levels/GameSceneFTo.h"
#include "game/levels/GameSceneGuessFingers.h"
#include "game/levels/GameSceneHurdleRace.h"
#include "game/levels/GameSceneInputPassWord.h"
#include "game/levels/GameSceneKilledTask.h"
#include "game/levels/GameSceneLevel_3.h"
#include "game/levels/GameSceneMathProblems.h"
#include "game/levels/GameSceneNoSeeMan.h"
#include "game/levels/GameScenePhoneOnTheDesk.h"
#include "game/levels/GameScenePressMan.h"
#include "game/levels/GameScenePushBox.h"
#include "game/levels/GameSceneSnake.h"
#include "game/levels/GameSceneTreatment.h"
#include "game/levels/GameSceneTthermometer.h"
#include "game/levels/GameSceneTwoCake.h"
#include "game/levels/GameSceneWhatGame.h"
#include "game/levels/GameSceneWhere.h"
#include "game/levels/Level_1.h"
#include "game/levels/Level_10.h"
#include "game/levels/Level_11.h"
#include "game/levels/Level_12.h"
#include "game/levels/Level_13.h"
#include "game/levels/Level_14.h"
#include "game/levels/Level_15.h"
#include "game/levels/Level_16.h"
#include "game/levels/Level_17.h"
#include "game/levels/Level_18.h"
#include "game/levels/Level_19.h"
#include "game/levels/Level_2.h"
#include "game/levels/Level_20.h"
#include "game/levels/Level_21.h"
#include "game/levels/Level_22.h"
#include "game/levels/Level_23.h"
#include "game/levels/Level_24.h"
#include "game/levels/Level_3.h"
#include "game/levels/Level_4.h"
#include "game/levels/Level_5.h"
#include "game/levels/Level_6.h"
#include "game/levels/Level_7.h"
#include "game/levels/Level_8.h"
#include "game/levels/Level_9.h"
#include "game/menus/GameSceneFinal.h"

namespace {

// One row of the level table. make is a plain function pointer, so the table needs no level object
// until a scene is asked for, and isLevelBuilt() can compare it by address.
struct LevelEntry {
    int tag;
    const char* className;
    engine::Node* (*make)();
    const char* cover;
};

// Gives each level class a factory with the same signature, which the table needs because every
// create() returns its own type. The conversion to engine::Node* happens in the return.
template <class T> engine::Node* makeLevel() { return T::create(); }

// Tag → level class → cover picture. The class name is the level's own; its
// factory is the template level until the level is written — a new level is
// one include above and one factory here. Tag 33's cover is the same picture
// the tags outside the table get.
const LevelEntry kLevels[] = {
    {1, "GameSceneFTo", &makeLevel<GameSceneFTo>, "f_to_cover.png"},
    {2, "GameSceneEightDifferent", &makeLevel<GameSceneEightDifferent>, "eight_different_cover.png"},
    {3, "GameScenePressMan", &makeLevel<GameScenePressMan>, "press_man_cover.png"},
    {4, "GameSceneTreatment", &makeLevel<GameSceneTreatment>, "treatment_cover.png"},
    {5, "GameSceneMathProblems", &makeLevel<GameSceneMathProblems>, "math_problems_cover.png"},
    {6, "GameSceneDistant", &makeLevel<GameSceneDistant>, "distant_cover.png"},
    {7, "GameSceneCount", &makeLevel<GameSceneCount>, "count_cover.png"},
    {8, "GameSceneTwoCake", &makeLevel<GameSceneTwoCake>, "two_cake_cover.png"},
    {9, "GameSceneInputPassWord", &makeLevel<GameSceneInputPassWord>, "input_pass_word_cover.png"},
    {10, "GameSceneCircuit", &makeLevel<GameSceneCircuit>, "circuit_cover.png"},
    {11, "GameSceneNoSeeMan", &makeLevel<GameSceneNoSeeMan>, "no_see_man_cover.png"},
    {12, "GameSceneGuessFingers", &makeLevel<GameSceneGuessFingers>, "fingers_cover.png"},
    {13, "GameSceneEveryInBox", &makeLevel<GameSceneEveryInBox>, "every_in_box_cover.png"},
    {14, "GameSceneElevator", &makeLevel<GameSceneElevator>, "elevator_cover.png"},
    {15, "GameSceneBalloon", &makeLevel<GameSceneBalloon>, "balloon_cover.png"},
    {16, "GameSceneWhere", &makeLevel<GameSceneWhere>, "where_cover.png"},
    {17, "GameSceneWhatGame", &makeLevel<GameSceneWhatGame>, "what_game_cover.png"},
    {18, "GameSceneKilledTask", &makeLevel<GameSceneKilledTask>, "killed_task_cover.png"},
    {19, "GameSceneLevel_3", &makeLevel<GameSceneLevel_3>, "tea_egg_cover.png"},
    {20, "GameScenePhoneOnTheDesk", &makeLevel<GameScenePhoneOnTheDesk>, "phone_on_the_desk_cover.png"},
    {21, "GameSceneHurdleRace", &makeLevel<GameSceneHurdleRace>, "hurdle_race_cover.png"},
    {22, "GameScenePushBox", &makeLevel<GameScenePushBox>, "push_box_cover.png"},
    {23, "GameSceneTthermometer", &makeLevel<GameSceneTthermometer>, "t_thermometer_cover.png"},
    {24, "GameSceneSnake", &makeLevel<GameSceneSnake>, "snake_cover.png"},
    {25, "Level_4", &makeLevel<Level_4>, "conver_rectangle.png"},
    {26, "Level_20", &makeLevel<Level_20>, "conver_watermelon.png"},
    {27, "Level_7", &makeLevel<Level_7>, "conver_playing_cards.png"},
    {28, "Level_21", &makeLevel<Level_21>, "conver_Egg.png"},
    {29, "Level_6", &makeLevel<Level_6>, "conver_TV.png"},
    {30, "Level_15", &makeLevel<Level_15>, "conver_basketball.png"},
    {31, "Level_11", &makeLevel<Level_11>, "conver_superman.png"},
    {32, "Level_14", &makeLevel<Level_14>, "conver_match_stick.png"},
    {33, "Level_1", &makeLevel<Level_1>, "conver_maximum.png"},
    {34, "Level_2", &makeLevel<Level_2>, "conver_faces.png"},
    {35, "Level_24", &makeLevel<Level_24>, "conver_runningman.png"},
    {36, "Level_22", &makeLevel<Level_22>, "conver_one_add_one.png"},
    {37, "Level_19", &makeLevel<Level_19>, "conver_shark.png"},
    {38, "Level_8", &makeLevel<Level_8>, "conver_jump.png"},
    {39, "Level_16", &makeLevel<Level_16>, "conver_riverside.png"},
    {40, "Level_10", &makeLevel<Level_10>, "conver_Titanic.png"},
    {41, "Level_9", &makeLevel<Level_9>, "conver_water.png"},
    {42, "Level_3", &makeLevel<Level_3>, "conver_times.png"},
    {43, "Level_23", &makeLevel<Level_23>, "conver_nail.png"},
    {44, "Level_5", &makeLevel<Level_5>, "conver_bomb.png"},
    {45, "Level_18", &makeLevel<Level_18>, "conver_gobang_match.png"},
    {46, "Level_13", &makeLevel<Level_13>, "conver_bus.png"},
    {47, "Level_17", &makeLevel<Level_17>, "conver_math_problems.png"},
    {48, "Level_12", &makeLevel<Level_12>, "conver_who_idea.png"},
    {49, "GameSceneFinal", &makeLevel<GameSceneFinal>, "coming-soon.png"},
};

const char* const kOtherCover = "conver_maximum.png";

// Searches by the tag field and not by position, so the order of rows is free, but tags must be
// unique: the first match wins. Tags do not follow the class names (tag 25 is Level_4, tag 42 is
// Level_3). They are also what the store holds, so renumbering a row changes which level a saved
// tag opens.
const LevelEntry* entryFor(int tag) {
    for (const LevelEntry& entry : kLevels)
        if (entry.tag == tag) return &entry;
    return nullptr;
}

LevelControler* g_controler = nullptr;

} // namespace

// The pointer is set before init() runs, unlike a build-then-publish order, so the failure path
// has to clear it again; otherwise the next call would hand out a released object.
LevelControler* LevelControler::shareControler() {
    if (!g_controler) {
        g_controler = new LevelControler();
        if (!g_controler->init()) {
            g_controler->release();
            g_controler = nullptr;
            return nullptr;
        }
        // Registered once per creation and only after init() has succeeded. If the instance is
        // purged by hand and created again, a repeated hook does no harm, because purgeControler()
        // returns at once when there is no instance.
        trickbox::addShutdownHook(&LevelControler::purgeControler);
    }
    return g_controler;
}

void LevelControler::purgeControler() {
    if (!g_controler) return;
    LevelControler* controler = g_controler;
    // Cleared first, so a shareControler() call made while the old object goes away cannot return
    // it. The next call after a purge reads the tags from the store again.
    g_controler = nullptr;
    controler->release();
}

bool LevelControler::init() {
    engine::KeyValueStore& store = engine::platform::keyValueStore();
    // The template level records tag 0 as current; the frontier is a level or
    // the final scene. Anything else comes from a damaged or foreign store.
    currentLevelTag_ = store.getIntInRange(kKeyCurrentLevel, 0, kFinalTag, kStartTag);
    // The lower bound is 1 here and 0 for the current level, so a stored 0 is accepted as current
    // but not as the furthest level reached.
    lastLevelTag_ = store.getIntInRange(kKeyLastLevel, 1, kFinalTag, kStartTag);
    // Kept in memory only, so each new instance starts with false.
    isLastHaveScored_ = false;
    return true;
}

// Memory is updated before the store, so the game goes on with the new tag even when the flush
// fails. The range is not checked here but in init(), when the stored tag is next read.
void LevelControler::setCurrentLevelTag(int tag) {
    currentLevelTag_ = tag;
    engine::KeyValueStore& store = engine::platform::keyValueStore();
    store.setInt(kKeyCurrentLevel, tag);
    if (!store.flush()) engine::log("LevelControler: could not save the current level %d yet", tag);
}

// The tag replaces the old one even when it is lower; a caller that means to move the frontier
// forward compares with the present value first.
void LevelControler::setLastLevelTag(int tag) {
    lastLevelTag_ = tag;
    engine::KeyValueStore& store = engine::platform::keyValueStore();
    store.setInt(kKeyLastLevel, tag);
    if (!store.flush()) engine::log("LevelControler: could not save the last level %d yet", tag);
}

engine::Scene* LevelControler::getSceneByTag(int tag) {
    const LevelEntry* entry = entryFor(tag);
    // Tag 0 and anything above the table's last tag, 49, end up here and get the template level's
    // own scene.
    if (!entry) return GameSceneTemplate::scene();
    // The scene first: it fixes the window size the level is built for.
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    engine::Node* level = entry->make();
    // A level that fails to build gives the caller null and a log line with its tag and class, not
    // an empty scene. Callers have to check for null before switching scenes.
    if (!level) {
        engine::log("LevelControler: level %d (%s) could not be created", tag, entry->className);
        return nullptr;
    }
    scene->addChild(level, 0);
    return scene;
}

// The result is never null, and it points to a string literal, so it stays valid for the whole run
// and must not be freed. Tag 1 gives f_to_cover.png, tag 50 the default cover.
const char* LevelControler::getSceneCoverByTag(int tag) const {
    const LevelEntry* entry = entryFor(tag);
    return entry ? entry->cover : kOtherCover;
}

const char* LevelControler::levelClassName(int tag) {
    const LevelEntry* entry = entryFor(tag);
    return entry ? entry->className : "GameSceneTemplate";
}

// Compares factories and not class names, because a row may carry its level's final name while its
// factory is still the template's. As the table stands, tags 1 to 49 all have their own factory
// and give true; tags 0 and 50 have no row and give false.
bool LevelControler::isLevelBuilt(int tag) {
    const LevelEntry* entry = entryFor(tag);
    return entry && entry->make != &makeLevel<GameSceneTemplate>;
}
