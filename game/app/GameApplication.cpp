/*
 * Launches the game and carries it through background and foreground. The launch prepares the
 * view, sounds, language flags and atlases before it picks the first scene. Going to the
 * background stamps TimeNum1 for rewards still pending; coming back restores the pause and sound
 * state, and then runReturnChecks() stamps TimeNum2 and grants what a long enough absence has
 * earned. The flags and stamps live in GameConfig, which links the two halves.
 */
#include "game/app/GameApplication.h"

#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/core/GameConfig.h"
#include "game/core/VoiceUtil.h"
#include "game/menus/MainScene.h"
#include "game/menus/StartShowScene.h"

#include <ctime>

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director& director = engine::Director::instance();
    // The director needs the view and its design resolution before the scenes at the end of the
    // launch are built.
    director.setView(view());
    if (view()) view()->setDesignResolution(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FixedHeight);
    else engine::log("GameApplication: launched without a view; the director keeps its default view");
    director.setStatsOverlay(false);
    director.setFrameInterval(1.0 / 60);

    VoiceUtil::loadEffect("common_click3.mp3");
    VoiceUtil::loadEffect("common_ failure.mp3");
    VoiceUtil::loadEffect("common_win.mp3");

    GameConfig* config = GameConfig::shareConfig();
    // Each case writes both flags, so an earlier value cannot survive a change of device language.
    // Other leaves both false, which is a third state and not a default to English.
    switch (engine::currentLanguage()) {
    case engine::Language::Chinese:
        config->setIsLanguageChinese(true);
        config->setIsLanguageEnglish(false);
        break;
    case engine::Language::English:
        config->setIsLanguageChinese(false);
        config->setIsLanguageEnglish(true);
        break;
    case engine::Language::Other:
        config->setIsLanguageChinese(false);
        config->setIsLanguageEnglish(false);
        break;
    }

    // Both atlases are loaded before createFirstScene(), so their frames are in the cache when the
    // scenes are built.
    engine::SpriteFrameCache::instance().loadAtlas("UIResoure.plist");
    engine::SpriteFrameCache::instance().loadAtlas("level_image.plist");

    director.runWithScene(createFirstScene());
    return true;
}

// All three conditions must hold: a getIsHadEnterShowGameKey() of 1 with the other two flags false
// shows the promotion, while a 0 there or either flag true leads to the main menu.
bool GameApplication::shouldShowPromotion() {
    GameConfig* config = GameConfig::shareConfig();
    return config->getIsHadEnterShowGameKey() != 0 && !config->getIsHidden() && !config->getIsShowGameKey();
}

engine::Scene* GameApplication::createFirstScene() {
    // Both candidates are built before the choice; the one not chosen is
    // autoreleased and goes at the end of the frame.
    engine::Scene* promotion = StartShowScene::scene();
    engine::Scene* mainMenu = MainScene::scene();
    GameConfig* config = GameConfig::shareConfig();
    engine::log("----%d,%d,%d", config->getIsShowGameKey() ? 1 : 0, config->getIsHadEnterShowGameKey(),
                config->getIsHidden() ? 1 : 0);
    return shouldShowPromotion() ? promotion : mainMenu;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::AudioEngine& audio = engine::platform::audio();
    if (audio.isMusicPlaying()) audio.pauseMusic();
    audio.pauseAllEffects();

    GameConfig* config = GameConfig::shareConfig();
    // The pending checks share the one TimeNum1. Each condition here matches one in
    // runReturnChecks(), so a new timed reward needs its test in both places, or it would measure
    // from an old stamp.
    if (config->getIsCommentLink() && !config->getIsCommentFinish()) config->setTimeNum1(nowTimeSeconds());
    if (config->getIsLevelCommentLink()) config->setTimeNum1(nowTimeSeconds());
    if (config->getIsDownNewGame() && !config->getIsDownloadFinishNewGame()) {
        config->setTimeNum1(nowTimeSeconds());
        engine::log("--%d--", config->getTimeNum1());
    }
    // The coin reward's return check measures time away too; armed on its
    // own it would otherwise count from a stale (or never set) time stamp.
    if (config->getIsAddCoinNewGame() && !config->getIsAddCoinFinishNewGame()) config->setTimeNum1(nowTimeSeconds());
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director& director = engine::Director::instance();
    director.startAnimation();

    GameConfig* config = GameConfig::shareConfig();
    // The order decides: an open pause menu wins over the mute flags, and sound resumes only when
    // neither applies. With only IsMute4Effect set, the second branch sets both flags and pauses
    // the music too.
    if (config->getIsPause()) {
        // A level's pause menu is open: it stays paused, and so does the sound.
        director.pause();
        config->setIsPause(true);
        VoiceUtil::pauseBackgroundMusic();
        VoiceUtil::pauseAllEffect();
    } else if (config->getIsMute4Effect() || config->getIsMute4BackgroundMusic()) {
        // Either half set turns the whole switch off.
        config->setIsMute4BackgroundMusic(true);
        config->setIsMute4Effect(true);
        VoiceUtil::pauseBackgroundMusic();
        VoiceUtil::pauseAllEffect();
    } else {
        config->setIsMute4BackgroundMusic(false);
        config->setIsMute4Effect(false);
        director.resume();
        config->setIsPause(false);
        VoiceUtil::resumeBackgroundMusic();
        VoiceUtil::resumeAllEffect();
    }
    runReturnChecks();
}

void GameApplication::runReturnChecks() {
    GameConfig* config = GameConfig::shareConfig();
    // Stamps the return time and gives the seconds since TimeNum1. Leaving at 10:15:30 (36930) and
    // returning at 10:15:55 (36955) gives 25, which passes the limits of 15 and 20 below.
    auto away = [&] {
        config->setTimeNum2(nowTimeSeconds());
        return config->getTimeNum2() - config->getTimeNum1();
    };

    // The link flag is cleared even when the absence was too short, so one visit gets one check.
    // Exactly 20 seconds is not enough.
    if (config->getIsCommentLink() && !config->getIsCommentFinish()) {
        if (away() > 20) config->setIsCommentFinish(true);
        config->setIsCommentLink(false);
    }
    if (config->getIsLevelCommentLink()) {
        if (away() > 15) {
            config->setIsCommentFinish(true);
            config->setIsLevelCommentFinish(true);
        }
    }
    if (config->getIsDownNewGame() && !config->getIsDownloadFinishNewGame()) {
        int d = away();
        if (d > 20) {
            engine::log("%d--%d--%d", config->getTimeNum2(), config->getTimeNum1(), d);
            // The finish flag is set together with the payment and guards the outer condition, so
            // the 600 coins are not paid again while it stays set. A shorter absence clears only
            // the armed flag, which leaves the reward open for another try.
            config->setIsDownloadFinishNewGame(true);
            config->addScore(600);
        }
        config->setIsDownNewGame(false);
    }
    if (config->getIsAddCoinNewGame() && !config->getIsAddCoinFinishNewGame()) {
        if (away() > 20) {
            // The reward is booked before the message box appears, so the coins do not depend on
            // what happens to the box.
            config->setIsAddCoinFinishNewGame(true);
            config->addScore(config->getAddCoinNewGame());
            engine::messageBox("奖励已经成功领取！", "恭喜你！");
        }
        config->setIsAddCoinNewGame(false);
    }
}

// Gives the seconds since local midnight, not a full date and time. 13:05:09 becomes the digits
// 130509, and 36000 + 3 × 3600 + 5 × 60 + 9 = 47109.
int GameApplication::nowTimeSeconds() {
    std::tm local = engine::platform::clock().localTime();
    char digits[16] = {};
    // strftime() returns the number of characters written, here two each for hour, minute and
    // second. Any other count means the digits cannot be read by position below.
    if (std::strftime(digits, sizeof digits, "%H%M%S", &local) != 6) {
        engine::log("GameApplication: the local time could not be read; using midnight");
        return 0;
    }
    auto d = [&](int i) { return digits[i] - '0'; };
    return d(0) * 36000 + d(1) * 3600 + d(2) * 600 + d(3) * 60 + d(4) * 10 + d(5);
}
