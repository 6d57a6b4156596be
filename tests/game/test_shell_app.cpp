// Start-up, surface restart, background/foreground and the return checks,
// driven through the same entry points a host calls.

#include "game/app/GameApplication.h"

#include "engine/core/NotificationCenter.h"
#include "engine/core/View.h"
#include "engine/platform/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "game/app/HostCallbacks.h"
#include "game/core/GameConfig.h"
#include "game/core/VoiceUtil.h"
#include "test_shell_fixture.h"

#include <algorithm>

namespace shelltest {
namespace {

// Runs the game from launch to shutdown through the host-facing functions and compares the result
// with what the recording backends and the config hold. A test normally launches, changes config
// flags or sends input, then reads the director, the audio record, the messages or the flushed
// store. The store outlives a shutdown within a test, so stored values have to be written before
// the launch that should read them. Loops that launch in each pass also shut down in each pass,
// and undo stored values that would leak into the next one. Time-away checks depend on the virtual
// clock being moved between pause and resume.
class AppTest : public ShellFixture {
protected:
    // The default size equals the design size, so one pixel is one point unless a test asks for
    // another surface. The single frame runs before any check looks at the scene.
    void launch(int w = 1340, int h = 640) {
        trickbox::onSurfaceCreated(w, h);
        frames(1);
    }
    // The running scene's top layer.
    static engine::Node* topLayer() {
        // A missing scene and a scene without children both give null, which topClass turns into
        // an empty string. A failed launch then shows up as a failed comparison, not as a crash.
        engine::Scene* scene = engine::Director::instance().runningScene();
        return scene && !scene->children().empty() ? scene->children().front() : nullptr;
    }
    static std::string topClass() {
        engine::Node* layer = topLayer();
        return layer ? layer->className() : "";
    }
    // Away from the game for `seconds`, starting at the given time of day.
    void background(int h, int m, int s, double seconds) {
        // The clock has to be set before the pause, so that the game leaves at exactly this time,
        // and advanced before the resume. background(10, 0, 0, 21) leaves at second 36000 of the
        // day and returns at 36021.
        clock->setTimeOfDay(h, m, s);
        trickbox::onPause();
        clock->advance(seconds);
        trickbox::onResume();
    }
    bool preloaded(const std::string& file) const {
        // Searches everything recorded since SetUp installed the audio engine, so neither the
        // order nor the number of preloads matters. The file name must match exactly.
        return std::any_of(audio->events().begin(), audio->events().end(),
                           [&](const engine::AudioEvent& e) { return e.op == "preloadEffect" && e.file == file; });
    }
    static GameConfig* config() { return GameConfig::shareConfig(); }
};

TEST_F(AppTest, LaunchConfiguresTheEngineAndShowsTheMainMenuOnAFreshInstall) {
    // The capture has to exist before the launch, because the lines checked below are written
    // while the game starts.
    engine::LogCapture log;
    // Exactly twice the design size in both directions, so the aspect is the same and the window
    // stays at 1340 x 640 points.
    launch(2680, 1280);
    engine::Director& director = engine::Director::instance();
    // The view is dereferenced next, so a null one must end the test here.
    ASSERT_NE(director.view(), nullptr);
    EXPECT_EQ(director.view()->designResolution(), engine::Size(1340, 640));
    EXPECT_EQ(director.windowSize(), engine::Size(1340, 640));
    EXPECT_DOUBLE_EQ(director.frameInterval(), 1.0 / 60);
    EXPECT_TRUE(preloaded("common_click3.mp3"));
    EXPECT_TRUE(preloaded("common_ failure.mp3"));
    EXPECT_TRUE(preloaded("common_win.mp3"));
    // Both shared atlases were asked for (the private resource folder has neither).
    EXPECT_TRUE(log.contains("UIResoure.plist"));
    EXPECT_TRUE(log.contains("level_image.plist"));
    EXPECT_TRUE(log.contains("----0,0,1"));

    EXPECT_EQ(topClass(), "MainScene");
    // The store was empty, so this is the starting gift and not a saved score.
    EXPECT_EQ(config()->getScore(), 300);
}

TEST_F(AppTest, FixedHeightKeepsTheDesignHeightAndFollowsTheAspect) {
    // The height is held at 640 and the width follows: 1920 * 640 / 1080 is about 1137.8 points,
    // narrower than the design width of 1340.
    launch(1920, 1080);
    engine::Size window = engine::Director::instance().windowSize();
    EXPECT_FLOAT_EQ(window.height, 640);
    EXPECT_NEAR(window.width, 1920 * 640.0 / 1080, 1e-3);
}

TEST_F(AppTest, LanguageFlagsFollowTheDevice) {
    // The two flags are not opposites: a language that is neither Chinese nor English leaves both
    // false.
    struct Case {
        engine::Language language;
        bool chinese, english;
    } cases[] = {{engine::Language::Chinese, true, false},
                 {engine::Language::English, false, true},
                 {engine::Language::Other, false, false}};
    for (const Case& k : cases) {
        // The language is set before the launch and the game is shut down after the checks, so
        // each pass works out its flags from a new start.
        engine::setCurrentLanguage(k.language);
        launch();
        EXPECT_EQ(config()->getIsLanguageChinese(), k.chinese);
        EXPECT_EQ(config()->getIsLanguageEnglish(), k.english);
        trickbox::shutdown();
    }
}

TEST_F(AppTest, ThePromotionRunsFirstOnlyWhenEnabledUnhiddenAndNotStarted) {
    // The first row meets the three conditions. Rows two to four break exactly one of them each,
    // and the last row breaks two.
    struct Case {
        bool enabled, hostClearsHidden, started, promotion;
    } cases[] = {
        {true, true, false, true},   {false, true, false, false}, {true, false, false, false},
        {true, true, true, false},   {false, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.enabled << k.hostClearsHidden << k.started);
        // The two key names are easy to swap: this one holds whether the promotion is enabled, the
        // next one whether it was already started. Both are flushed before the launch, as an
        // earlier process would have left them.
        store->setBool("key_is_isHadShowGameKey", k.enabled);
        store->setBool("key_is_ShowGameKey", k.started);
        store->flush();
        // The hidden flag is true by default and is not stored, so a pass that needs it cleared
        // must do so itself. The third row relies on the shutdown of the second having brought the
        // default back.
        if (k.hostClearsHidden) trickbox::host::setIsHidden(false); // a host that calls before the launch
        launch();
        EXPECT_EQ(topClass(), k.promotion ? "StartShowScene" : "MainScene");
        trickbox::shutdown();
    }
}

TEST_F(AppTest, ASurfaceRestartReloadsTexturesAndKeepsEverythingElse) {
    launch();
    engine::Scene* running = engine::Director::instance().runningScene();
    GameApplication* app = trickbox::application();
    config()->addScore(25);
    int posts = 0;
    // Just its address is used, as the identity under which the observer is added and removed. The
    // observer must be removed before this function returns, because the lambda refers to the
    // local counter.
    int owner = 0;
    engine::NotificationCenter::instance().addObserver(&owner, trickbox::kComeToForegroundEvent,
                                                       [&](void*) { ++posts; });
    // Both counts are taken after the launch, so the comparisons below measure what the second
    // surface adds.
    std::size_t reloads = backend.reloadCount();
    std::size_t preloads = audio->events().size();

    // A size with another aspect, so the window check at the end would notice if the restart laid
    // the screen out again.
    trickbox::onSurfaceCreated(800, 600);
    frames(1);
    engine::NotificationCenter::instance().removeAllObservers(&owner);

    EXPECT_EQ(backend.reloadCount(), reloads + 1);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(engine::Director::instance().runningScene(), running);
    EXPECT_EQ(trickbox::application(), app);
    EXPECT_EQ(config()->getScore(), 325);
    EXPECT_EQ(audio->events().size(), preloads); // no second launch
    EXPECT_EQ(engine::Director::instance().windowSize(), engine::Size(1340, 640));
}

TEST_F(AppTest, BadSurfaceSizesAndEarlyInputChangeNothing) {
    engine::LogCapture log;
    // One bad dimension is enough to refuse a surface: zero here, a negative one in the next call.
    // The game must still count as not started afterwards.
    trickbox::onSurfaceCreated(0, 640);
    trickbox::onSurfaceCreated(1340, -1);
    std::intptr_t id = 0;
    float x = 10, y = 10;
    // The arguments are well formed here, so what makes these calls do nothing is that no game is
    // running.
    trickbox::onTouchesBegin(1, &id, &x, &y);
    trickbox::onBackKey();
    trickbox::onPause();
    trickbox::onResume();
    trickbox::onAcceleration(0, 0, -1, 0);
    trickbox::onDrawFrame();
    EXPECT_FALSE(trickbox::isStarted());
    EXPECT_EQ(engine::Director::instance().runningScene(), nullptr);
    EXPECT_TRUE(log.contains("cannot be drawn on"));
    EXPECT_TRUE(log.contains("before the game started"));

    launch();
    // Clears what was logged before and during the launch, so the next two messages must come from
    // the malformed calls.
    log.clear();
    // The count promises one touch but the id list is null. The call must be refused before the
    // list is read, and the last check confirms that no touch was registered.
    trickbox::onTouchesBegin(1, nullptr, &x, &y);
    trickbox::onAcceleration(std::nan(""), 0, -1, 0);
    EXPECT_TRUE(log.contains("without their lists"));
    EXPECT_TRUE(log.contains("not finite"));
    EXPECT_EQ(engine::Director::instance().view()->activeTouchCount(), 0u);
}

TEST_F(AppTest, BackgroundStopsFramesAndPausesSoundForegroundRestoresThem) {
    launch();
    VoiceUtil::playBackgroundMusic("bg.mp3", true);
    // The id is kept so that the state of this very effect can be looked up after the pause and
    // again after the resume.
    unsigned fx = VoiceUtil::playEffect("loop.mp3", true);
    trickbox::onPause();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    EXPECT_FALSE(audio->isMusicPlaying());
    EXPECT_EQ(audio->effect(fx)->state, engine::RecordingAudioEngine::EffectState::Paused);
    // Read after the pause, so an unchanged number shows that a draw call arriving in the
    // background does not step the director.
    std::uint64_t frameCount = engine::Director::instance().frameCount();
    trickbox::onDrawFrame();
    EXPECT_EQ(engine::Director::instance().frameCount(), frameCount);

    trickbox::onResume();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_FALSE(engine::Director::instance().isPaused());
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->effect(fx)->state, engine::RecordingAudioEngine::EffectState::Playing);
}

TEST_F(AppTest, ReturningToAPausedLevelKeepsItPausedAndSilent) {
    launch();
    VoiceUtil::playBackgroundMusic("bg.mp3", true);
    // A paused level is set up by hand in two places, the config flag and the director. The round
    // trip must leave both alone and keep the music stopped, whereas the previous test, with
    // neither set, expects everything to run again.
    config()->setIsPause(true);
    engine::Director::instance().pause();
    trickbox::onPause();
    trickbox::onResume();
    EXPECT_TRUE(engine::Director::instance().isPaused());
    EXPECT_TRUE(config()->getIsPause());
    EXPECT_FALSE(audio->isMusicPlaying());
}

TEST_F(AppTest, ReturningWithEitherHalfOfTheSwitchOffTurnsItFullyOff) {
    for (bool effectHalf : {true, false}) {
        SCOPED_TRACE(effectHalf ? "effect flag" : "music flag");
        launch();
        VoiceUtil::playBackgroundMusic("bg.mp3", true);
        unsigned fx = VoiceUtil::playEffect("loop.mp3", true);
        // One flag is set per pass. After the trip both must be true, in the config and in the
        // flushed store, where a true flag has the value 1.
        if (effectHalf) config()->setIsMute4Effect(true);
        else config()->setIsMute4BackgroundMusic(true);
        trickbox::onPause();
        trickbox::onResume();
        EXPECT_TRUE(config()->getIsMute4Effect());
        EXPECT_TRUE(config()->getIsMute4BackgroundMusic());
        EXPECT_EQ(store->flushedEntries().at("key_b_effect").value, 1);
        EXPECT_EQ(store->flushedEntries().at("key_b_background_music").value, 1);
        EXPECT_FALSE(audio->isMusicPlaying());
        // The effect was paused on leaving, and with sound off the return must not resume it.
        EXPECT_EQ(audio->effect(fx)->state, engine::RecordingAudioEngine::EffectState::Paused);
        // Both flags are persisted and the store survives the shutdown. Without this reset the
        // second pass would launch with both already set and would prove nothing about the music
        // flag alone.
        config()->setIsMute4Effect(false);
        config()->setIsMute4BackgroundMusic(false);
        trickbox::shutdown();
    }
}

TEST_F(AppTest, NowTimeSecondsCountsFromLocalMidnight) {
    launch();
    // The expected value is h * 3600 + m * 60 + s, for example 13:45:07 gives 46800 + 2700 + 7 =
    // 49507. The first and third rows are the two ends of the range, 0 and 86399.
    struct Case {
        int h, m, s, seconds;
    } cases[] = {{0, 0, 0, 0}, {13, 45, 7, 49507}, {23, 59, 59, 86399}, {9, 5, 30, 32730}};
    for (const Case& k : cases) {
        clock->setTimeOfDay(k.h, k.m, k.s);
        EXPECT_EQ(trickbox::application()->nowTimeSeconds(), k.seconds) << k.h << ":" << k.m << ":" << k.s;
    }
}

TEST_F(AppTest, TheCommentCheckNeedsMoreThanTwentySecondsAndDisarmsEitherWay) {
    // The limit is exclusive: 20 seconds is too short and 21 is enough. In the last row the game
    // leaves at second 86390 and returns at second 20 of the next day, a difference of -86370, so
    // nothing is granted.
    struct Case {
        int h, m, s;
        double away;
        bool finished;
    } cases[] = {
        {10, 0, 0, 20, false},
        {10, 0, 0, 21, true},
        {10, 0, 0, 3600, true},
        {23, 59, 50, 30, false}, // across midnight the difference is negative
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.h << ":" << k.m << ":" << k.s << " + " << k.away);
        launch();
        config()->setIsCommentLink(true);
        background(k.h, k.m, k.s, k.away);
        EXPECT_EQ(config()->getIsCommentFinish(), k.finished);
        // The link flag is cleared whether or not the trip was long enough, so a later trip needs
        // it to be set again.
        EXPECT_FALSE(config()->getIsCommentLink());
        if (k.finished) {
            EXPECT_EQ(store->flushedEntries().at("key_CommentFinish").value, 1);
        }
        trickbox::shutdown();
        // A granted pass leaves the flag in the store, and the next launch would read it as
        // finished, which would break the last row. It is written after the shutdown, when no
        // running game holds the old value.
        store->setBool("key_CommentFinish", false);
        store->flush();
    }
}

TEST_F(AppTest, AnUnarmedReturnGrantsNothing) {
    launch();
    // Ten minutes is far beyond the limits used by the armed checks, so the missing flags are the
    // one thing that holds the rewards back.
    background(10, 0, 0, 600);
    EXPECT_FALSE(config()->getIsCommentFinish());
    EXPECT_EQ(config()->getScore(), 300);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AppTest, TheLevelCommentCheckNeedsMoreThanFifteenSecondsAndStaysArmed) {
    // The two values lie on either side of an exclusive limit of 15 seconds. A grant sets both
    // finish flags, and unlike the plain comment check, this one leaves its link flag set after
    // either trip.
    for (double away : {15.0, 16.0}) {
        launch();
        config()->setIsLevelCommentLink(true);
        background(8, 0, 0, away);
        bool granted = away > 15;
        EXPECT_EQ(config()->getIsCommentFinish(), granted) << away;
        EXPECT_EQ(config()->getIsLevelCommentFinish(), granted) << away;
        EXPECT_TRUE(config()->getIsLevelCommentLink());
        trickbox::shutdown();
        store->setBool("key_CommentFinish", false);
        store->flush();
    }
}

TEST_F(AppTest, TheNewGameChecksPayOnceAfterTwentySeconds) {
    launch();
    config()->setIsDownNewGame(true);
    config()->setIsAddCoinNewGame(true);
    // Exactly 20 seconds is still too short, yet both flags are cleared, which is why they have to
    // be set again before the longer trip.
    background(12, 0, 0, 20);
    EXPECT_EQ(config()->getScore(), 300);
    EXPECT_FALSE(config()->getIsDownNewGame());
    EXPECT_FALSE(config()->getIsAddCoinNewGame());
    EXPECT_TRUE(messages.empty());

    config()->setIsDownNewGame(true);
    config()->setIsAddCoinNewGame(true);
    background(12, 0, 0, 25);
    // The starting 300, plus 600 for the download and 100 for the coins. The two rewards are paid
    // in one return and announced by a single message.
    EXPECT_EQ(config()->getScore(), 300 + 600 + 100);
    EXPECT_EQ(flushedInt("key_score"), 1000);
    EXPECT_TRUE(config()->getIsDownloadFinishNewGame());
    EXPECT_TRUE(config()->getIsAddCoinFinishNewGame());
    EXPECT_EQ(store->flushedEntries().at("key_DownloadFinishNewGame").value, 1);
    EXPECT_EQ(store->flushedEntries().at("key_AddCoinFinishNewGame").value, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "奖励已经成功领取！");
    EXPECT_EQ(messages[0].second, "恭喜你！");

    // Finished rewards are not paid again.
    config()->setIsDownNewGame(true);
    // Both flags are set again and 60 seconds is long enough, so the stored finish flags are what
    // prevents a second payment.
    config()->setIsAddCoinNewGame(true);
    background(12, 0, 0, 60);
    EXPECT_EQ(config()->getScore(), 1000);
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(AppTest, TheCoinRewardArmedAloneMeasuresItsOwnTimeAway) {
    // Nothing else records the time of leaving here, so the stamp must come
    // from this trip, not from midnight or an earlier one.
    struct Case {
        // With a stamp left at midnight or at the 9:00 trip, a return at 15:00:05 would look like
        // hours away and the first row would pay. Measured from 15:00:00 it is 5 seconds.
        double away;
        int score;
    } cases[] = {{5, 300}, {20, 300}, {21, 400}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.away);
        launch();
        background(9, 0, 0, 60); // an earlier, unarmed trip
        config()->setIsAddCoinNewGame(true);
        background(15, 0, 0, k.away);
        EXPECT_EQ(config()->getScore(), k.score);
        EXPECT_FALSE(config()->getIsAddCoinNewGame());
        trickbox::shutdown();
        // Undoes what a paid pass leaves behind: the finish flag would block the next reward and
        // the raised score would shift the expected totals.
        store->setBool("key_AddCoinFinishNewGame", false);
        store->setInt("key_score", 300);
        store->flush();
    }
}

TEST_F(AppTest, ShutdownEndsTheProcessStateAndTheNextStartReadsTheStore) {
    launch();
    config()->addScore(-120);
    // This flag is not stored, unlike the score change above. The next start must therefore show
    // 300 - 120 = 180 but be hidden again.
    config()->setIsHidden(false);
    trickbox::shutdown();
    EXPECT_FALSE(trickbox::isStarted());
    EXPECT_EQ(engine::Director::instance().runningScene(), nullptr);
    EXPECT_EQ(engine::Director::instance().view(), nullptr);

    bool hookRan = false;
    // Added while no game is running. The hook has to survive the launch below and run at the
    // shutdown that follows it.
    trickbox::addShutdownHook([&] { hookRan = true; });
    // Drops whatever was not flushed, so the 180 read below must have been written by addScore
    // itself.
    store->discardPendingChanges();
    launch();
    EXPECT_EQ(config()->getScore(), 180);
    EXPECT_TRUE(config()->getIsHidden());
    EXPECT_EQ(topClass(), "MainScene");
    trickbox::shutdown();
    EXPECT_TRUE(hookRan);
    hookRan = false;
    trickbox::shutdown(); // hooks run once
    EXPECT_FALSE(hookRan);
}

TEST_F(AppTest, TouchesAndKeysReachTheRunningScene) {
    // Counts the calls it receives and keeps the location of the latest touch, so the test can
    // check both delivery and conversion.
    struct Recorder : engine::Layer {
        int backs = 0, menus = 0, began = 0;
        engine::Vec2 at;
        void onBackKey() override { ++backs; }
        void onMenuKey() override { ++menus; }
        bool touchBegan(engine::Touch* t) override {
            ++began;
            at = t->location();
            return true;
        }
        void registerTouchHandlers() override { addSingleTouchHandler(0, true); }
    };
    launch(2680, 1280);
    auto* layer = new Recorder();
    layer->init();
    layer->autorelease();
    engine::Director::instance().runningScene()->addChild(layer);
    layer->setKeysEnabled(true);
    layer->setTouchEnabled(true);

    trickbox::onBackKey();
    trickbox::onMenuKey();
    std::intptr_t id = 3;
    // The pixel position is halved to (100, 140) and then flipped, because layer coordinates count
    // y upwards: 640 - 140 = 500.
    float x = 200, y = 280; // pixels, y down; two pixels per point
    trickbox::onTouchesBegin(1, &id, &x, &y);
    trickbox::onTouchesEnd(1, &id, &x, &y);
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(layer->menus, 1);
    EXPECT_EQ(layer->began, 1);
    EXPECT_NEAR(layer->at.x, 100, 1e-3);
    EXPECT_NEAR(layer->at.y, 640 - 140, 1e-3);
}

} // namespace
} // namespace shelltest
