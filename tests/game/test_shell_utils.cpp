// The sound switch gates, text lookup, splitting, hit-test rectangles and
// frame animations.

#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Composition.h"
#include "engine/platform/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/core/GameConfig.h"
#include "test_shell_fixture.h"

#include <cmath>

namespace shelltest {
namespace {

using Effect = engine::RecordingAudioEngine::EffectState;

// Checks helpers by their visible results: the state of a recording audio engine, returned values,
// log lines and actions run on a sprite. The sound tests flip flags in GameConfig and call
// VoiceUtil again, since the flags count at the time of each call. The text tests write a
// dictionary file and may replace it between two lookups. The animation tests first put named
// frames into the shared frame cache, then let a running scene advance. Splitting, rectangles and
// number texts need no fixture.
class VoiceUtilTest : public ShellFixture {};

TEST_F(VoiceUtilTest, EffectsPlayOnlyWithTheSwitchOnAndNoSkipInProgress) {
    struct Case {
        bool mute, pass, plays;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}, {true, true, false}};
    GameConfig* c = GameConfig::shareConfig();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mute " << k.mute << ", pass " << k.pass);
        c->setIsMute4Effect(k.mute);
        c->setIsPass(k.pass);
        // Counted anew for each row, because the effect started by the first row is still in the
        // list when the later rows run.
        std::size_t before = audio->effects().size();
        unsigned id = VoiceUtil::playEffect("common_click3.mp3", false);
        // An id of 0 means that nothing was started.
        EXPECT_EQ(id != 0, k.plays);
        EXPECT_EQ(audio->effects().size(), before + (k.plays ? 1 : 0));
    }
}

TEST_F(VoiceUtilTest, OnlyTheEffectFlagGatesMusicAndEffects) {
    GameConfig* c = GameConfig::shareConfig();
    c->setIsMute4BackgroundMusic(true); // the other half alone gates nothing
    EXPECT_NE(VoiceUtil::playEffect("a.mp3", false), 0u);
    VoiceUtil::playBackgroundMusic("bg.mp3", true);
    EXPECT_TRUE(audio->isMusicPlaying());
}

TEST_F(VoiceUtilTest, MutedMusicStartsPausedAndResumesOnTheRightTrackWhenSwitchedOn) {
    GameConfig* c = GameConfig::shareConfig();
    c->setIsMute4Effect(true);
    // The call is not dropped while muted: the engine takes the track and holds it paused, so
    // switching the sound on later needs no file name.
    VoiceUtil::playBackgroundMusic("level_bg.mp3", true);
    EXPECT_EQ(audio->currentTrack(), "level_bg.mp3");
    EXPECT_TRUE(audio->isMusicPaused());
    VoiceUtil::resumeBackgroundMusic();
    EXPECT_FALSE(audio->isMusicPlaying());

    c->setIsMute4Effect(false);
    // Changing the flag is followed by an explicit resume; the test does not expect the switch to
    // start the music by itself.
    VoiceUtil::resumeBackgroundMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_EQ(audio->currentTrack(), "level_bg.mp3");
}

TEST_F(VoiceUtilTest, PausingAndStoppingAreNeverGatedResumingIs) {
    GameConfig* c = GameConfig::shareConfig();
    // Everything is started while the switch is on, since a muted playEffect returns 0 and would
    // leave nothing to pause.
    unsigned a = VoiceUtil::playEffect("a.mp3", true);
    unsigned b = VoiceUtil::playEffect("b.mp3", true);
    VoiceUtil::playBackgroundMusic("bg.mp3", true);
    c->setIsMute4Effect(true);

    VoiceUtil::pauseEffect(static_cast<int>(a));
    EXPECT_EQ(audio->effect(a)->state, Effect::Paused);
    VoiceUtil::resumeEffect(static_cast<int>(a));
    EXPECT_EQ(audio->effect(a)->state, Effect::Paused);
    VoiceUtil::pauseAllEffect();
    VoiceUtil::resumeAllEffect();
    // One state proves two things: pauseAllEffect worked although muted, and resumeAllEffect after
    // it did nothing.
    EXPECT_EQ(audio->effect(b)->state, Effect::Paused);
    VoiceUtil::pauseBackgroundMusic();
    EXPECT_FALSE(audio->isMusicPlaying());

    c->setIsMute4Effect(false);
    VoiceUtil::resumeEffect(static_cast<int>(a));
    EXPECT_EQ(audio->effect(a)->state, Effect::Playing);
    // The first effect is already playing again, so the second one tells whether this call worked.
    VoiceUtil::resumeAllEffect();
    EXPECT_EQ(audio->effect(b)->state, Effect::Playing);

    VoiceUtil::stopEffect(static_cast<int>(a));
    // A stopped effect is gone from the engine, not kept in some stopped state, so looking it up
    // gives null.
    EXPECT_EQ(audio->effect(a), nullptr);
    VoiceUtil::stopAllEffect();
    EXPECT_TRUE(audio->effects().empty());
    VoiceUtil::stopBackgroundMusic(false);
    EXPECT_EQ(audio->currentTrack(), "");
}

TEST_F(VoiceUtilTest, EffectIdZeroOrNegativeIsIgnored) {
    unsigned a = VoiceUtil::playEffect("a.mp3", true);
    // Forgets the start of the effect, so the empty list below proves that none of the nine calls
    // reached the engine.
    audio->clearEvents();
    // The ids are passed as int while the engine's are unsigned: -1 handed on unchecked would
    // become 4294967295.
    for (int id : {0, -1, -100}) {
        VoiceUtil::stopEffect(id);
        VoiceUtil::pauseEffect(id);
        VoiceUtil::resumeEffect(id);
    }
    EXPECT_TRUE(audio->events().empty());
    EXPECT_EQ(audio->effect(a)->state, Effect::Playing);
}

class TextTest : public ShellFixture {
protected:
    // Each odd entry serves a case: count holds an integer instead of a text, the key a,b contains
    // a comma, and flat lies at the top level without being a section. levelText goes into the XML
    // unescaped, so it must not contain < or &.
    void writeDictionary(const std::string& levelText) {
        writeResource(Utils::kDictionaryFile,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>Level_FTo</key><dict><key>win_Text_1</key><string>" + levelText + "</string>"
                      "<key>count</key><integer>3</integer></dict>"
                      "<key>Common</key><dict><key>a,b</key><string>逗号</string></dict>"
                      "<key>flat</key><string>not a section</string>"
                      "</dict></plist>\n");
    }
};

TEST_F(TextTest, LooksUpSectionAndKeyAndSeesAReplacedDictionary) {
    writeDictionary("恭喜过关！");
    EXPECT_EQ(Utils::getString("Level_FTo", "win_Text_1"), "恭喜过关！");
    EXPECT_EQ(Utils::getTextByKey("Level_FTo,win_Text_1"), "恭喜过关！");
    // The same file changes after it has been read, so a parsed dictionary that is kept too long
    // fails here.
    writeDictionary("第二版");
    EXPECT_EQ(Utils::getString("Level_FTo", "win_Text_1"), "第二版");
    // Only the first comma splits a text key.
    EXPECT_EQ(Utils::getTextByKey("Common,a,b"), "逗号");
}

TEST_F(TextTest, MissingOrMalformedEntriesGiveEmptyTextAndALogLine) {
    writeDictionary("x");
    struct Case {
        const char* section;
        const char* key;
        const char* logged;
    } cases[] = {
        {"Level_99", "win_Text_1", "no section Level_99"},
        {"Level_FTo", "over_Text_9", "no text over_Text_9"},
        {"Level_FTo", "count", "no text count"}, // an integer is not a text
        {"flat", "x", "no section flat"},
        {"", "", "no section"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.section << "," << k.key);
        engine::LogCapture log;
        EXPECT_EQ(Utils::getString(k.section, k.key), "");
        EXPECT_TRUE(log.contains(k.logged));
    }
    // These fail by their form: no comma, nothing at all, no section before the comma, no key
    // after it. Two empty parts given to getString do reach the lookup and are reported as a
    // missing section instead.
    for (const char* textKey : {"win_Text_1", "", ",win_Text_1", "Level_FTo,"}) {
        engine::LogCapture log;
        EXPECT_EQ(Utils::getTextByKey(textKey), "") << textKey;
        EXPECT_TRUE(log.contains("not of the form")) << textKey;
    }
}

TEST_F(TextTest, AMissingOrBrokenDictionaryGivesEmptyText) {
    {
        // No dictionary exists yet in this test. The block ends this capture before the broken
        // file is written, so the parse count further down sees none of its lines.
        engine::LogCapture log;
        EXPECT_EQ(Utils::getString("Level_FTo", "win_Text_1"), "");
        EXPECT_TRUE(log.contains("could not be read"));
    }
    // The text breaks off before dict and plist are closed: the file is there but does not parse,
    // and callers get the same empty text as for a missing one.
    writeResource(Utils::kDictionaryFile, "<plist><dict><key>Level_FTo</key>");
    engine::LogCapture log;
    EXPECT_EQ(Utils::getString("Level_FTo", "win_Text_1"), "");
    EXPECT_TRUE(log.contains("could not be read"));
    // The dictionary is parsed once, not at every lookup: its problem is told once.
    EXPECT_EQ(Utils::getString("Level_FTo", "win_Text_1"), "");
    EXPECT_EQ(Utils::getString("Common", "a,b"), "");
    int parses = 0;
    // rfind with position 0 can match at the start of the line alone, so this counts lines
    // beginning with "plist ". Three lookups of the broken file may add one such line in total.
    for (const std::string& line : log.lines()) parses += line.rfind("plist ", 0) == 0;
    EXPECT_EQ(parses, 1);
    // A new search path finds another file: that one is read.
    std::filesystem::create_directories(dir / "art");
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // directory joins the search paths.
    std::ofstream(dir / "art" / Utils::kDictionaryFile)
        << "<plist><dict><key>Common</key><dict><key>a,b</key><string>新</string></dict></dict></plist>";
    // The broken file still lies under the old path. For the new text to appear, the added path
    // has to win and the remembered failure has to be given up.
    engine::FileUtils::instance().addSearchPath((dir / "art").string(), true);
    EXPECT_EQ(Utils::getTextByKey("Common,a,b"), "新");
}

TEST(UtilsSplit, KeepsEmptyPiecesAndKnowsNull) {
    using V = std::vector<std::string>;
    // Empty text, "null" and "NULL" give no pieces, but "Null" is ordinary text. Otherwise n
    // separators give n + 1 pieces, so "a||b" has three with an empty one in the middle. An empty
    // separator returns the text whole; searching for it would match everywhere without moving on.
    struct Case {
        const char* text;
        const char* sep;
        V pieces;
    } cases[] = {
        {"", "|", {}},
        {"null", "|", {}},
        {"NULL", ",", {}},
        {"Null", ",", {"Null"}},
        {"a|b", "|", {"a", "b"}},
        {"a||b", "|", {"a", "", "b"}},
        {"a|", "|", {"a", ""}},
        {"|a", "|", {"", "a"}},
        {"one", "|", {"one"}},
        {"a--b--c", "--", {"a", "b", "c"}},
        {"a|b", "", {"a|b"}},
    };
    for (const Case& k : cases) EXPECT_EQ(Utils::split(k.text, k.sep), k.pieces) << '"' << k.text << '"';
}

TEST(UtilsRect, GetRectAndShrinkRect) {
    engine::Node* node = engine::Node::create();
    node->setContentSize({100, 40});
    node->setPosition(50, 80);
    node->setScale(3); // ignored: the rectangle is the unscaled bounds
    // The origin lies half the size before the position: 50 - 100 / 2 = 0 and 80 - 40 / 2 = 60.
    EXPECT_EQ(Utils::getRect(node), engine::Rect(0, 60, 100, 40));
    EXPECT_EQ(Utils::getRect(nullptr), engine::Rect());

    engine::Rect r(10, 20, 200, 100);
    EXPECT_EQ(Utils::shrinkRect(r, 0, 0), r);
    // Each fraction comes off both sides: a quarter of 200 is 50, so x goes from 10 to 60 and the
    // width to 100; a quarter of 100 is 25, so y goes from 20 to 45 and the height to 50.
    EXPECT_EQ(Utils::shrinkRect(r, 0.25f, 0.25f), engine::Rect(60, 45, 100, 50));
    EXPECT_EQ(Utils::shrinkRect(r, 0.1f, 0), engine::Rect(30, 20, 160, 100));
    // This test runs no frames, so the pool is emptied by hand to let go of the node.
    engine::AutoreleasePool::instance().drain();
}

TEST(UtilsIntToString, Decimal) {
    EXPECT_EQ(int_to_string(0), "0");
    EXPECT_EQ(int_to_string(305), "305");
    EXPECT_EQ(int_to_string(-90), "-90");
    // The smallest int has no positive counterpart, so a conversion that negates first would
    // overflow on it.
    EXPECT_EQ(int_to_string(INT32_MIN), "-2147483648");
}

class FramesTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        for (const char* name : {"boom_1.png", "boom_2.png", "boom_3.png"}) {
            engine::SpriteFrame* frame = engine::SpriteFrame::create(-1, {0, 0, 10, 10}, false, {}, {10, 10});
            frame->setName(name);
            // The name is given twice for two uses: the cache finds the frame by this key, while
            // shown() reads the name set on the frame itself.
            engine::SpriteFrameCache::instance().addFrame(name, frame);
        }
        scene = engine::Scene::create();
        engine::Director::instance().runWithScene(scene);
        sprite = engine::Sprite::create();
        scene->addChild(sprite);
    }
    engine::SpriteFrameCache& cache() { return engine::SpriteFrameCache::instance(); }
    // Gives an empty text while the sprite has no frame, so a failed check is reported instead of
    // a null pointer being followed.
    std::string shown() const { return sprite->spriteFrame() ? sprite->spriteFrame()->name() : ""; }

    engine::Scene* scene = nullptr;
    engine::Sprite* sprite = nullptr;
};

TEST_F(FramesTest, DurationIsFramesTimesDelayTimesLoops) {
    // 3 frames times 2 times 0.1 s make 0.6 s, and three loops make 1.8 s. Zero and negative loop
    // counts are taken as one round.
    struct Case {
        int loops;
        double seconds;
    } cases[] = {{1, 0.6}, {3, 1.8}, {0, 0.6}, {-1, 0.6}, {-7, 0.6}};
    for (const Case& k : cases) {
        engine::Animate* a = Utils::createFramesAnimate(2, 0.1f, k.loops, "boom_1.png", "boom_2.png", "boom_3.png",
                                                        nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_NEAR(a->duration(), k.seconds, 1e-6) << "loops " << k.loops;
    }
    // The list form, and a list without its terminator, give the same animation.
    EXPECT_NEAR(Utils::createFramesAnimate({"boom_1.png", "boom_2.png"}, 1, 0.25f, 2)->duration(), 1.0, 1e-6);
    EXPECT_NEAR(Utils::createFramesAnimate(1, 0.25f, 2, "boom_1.png", "boom_2.png")->duration(), 1.0, 1e-6);
}

TEST_F(FramesTest, TheListEndsAtTheFirstNullAndMissingFramesAreLeftOut) {
    engine::LogCapture log;
    // NULL may be a plain integer constant and not a pointer, so the argument handling has to
    // accept it as the end too; boom_2.png behind it must not be used.
    engine::Animate* a = Utils::createFramesAnimate(1, 0.1f, 1, "boom_1.png", "nope.png", "boom_3.png", NULL,
                                                    "boom_2.png");
    ASSERT_NE(a, nullptr);
    // Stops the test on a wrong count, as the two lines below index into the list.
    ASSERT_EQ(a->animation()->frames().size(), 2u);
    EXPECT_EQ(a->animation()->frames()[0].frame->name(), "boom_1.png");
    EXPECT_EQ(a->animation()->frames()[1].frame->name(), "boom_3.png");
    EXPECT_TRUE(log.contains("nope.png"));

    // No frame at all still gives an action, so a sequence around it runs on.
    engine::Animate* empty = Utils::createFramesAnimate(1, 0.1f, 1, "gone.png", nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->animation()->frames().empty());
}

TEST_F(FramesTest, PlayAnimationRunsOnceCountedOrForever) {
    engine::Action* once = Utils::playAnimation(sprite, 1, 0.1f, 0, "boom_1.png", "boom_2.png", nullptr);
    ASSERT_NE(once, nullptr);
    frames(1);
    EXPECT_EQ(shown(), "boom_1.png");
    // The animation lasts 2 times 0.1 s, which 30 frames must outlast: the last picture stays and
    // the action has left the sprite.
    frames(30);
    EXPECT_EQ(shown(), "boom_2.png");
    EXPECT_EQ(sprite->runningActionCount(), 0u);

    engine::Action* forever = Utils::playAnimation(sprite, 1, 0.1f, -1, "boom_1.png", "boom_3.png", nullptr);
    // A count of -1 gives an endless action around the animation, so it is still running after the
    // 300 frames below.
    ASSERT_NE(dynamic_cast<engine::RepeatForever*>(forever), nullptr);
    frames(1);
    frames(60 * 5);
    EXPECT_EQ(sprite->runningActionCount(), 1u);

    // The endless action would never leave by itself and would go on changing frames beside the
    // next one.
    sprite->stopAllActions();
    engine::Action* counted = Utils::playAnimation(sprite, 1, 0.1f, 2, "boom_1.png", "boom_2.png", nullptr);
    // A counted run is a single Animate with its rounds inside: 2 frames times 0.1 s times 2
    // rounds are 0.4 s.
    EXPECT_NEAR(dynamic_cast<engine::Animate*>(counted)->duration(), 0.4, 1e-6);

    engine::LogCapture log;
    EXPECT_EQ(Utils::playAnimation(nullptr, 1, 0.1f, 1, "boom_1.png", nullptr), nullptr);
    EXPECT_TRUE(log.contains("no sprite"));
}

} // namespace
} // namespace shelltest
