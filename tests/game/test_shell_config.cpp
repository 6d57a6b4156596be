// The persistent game state: defaults, the one-time starting gift, write-
// through of every persisted field, change counters, and bad stored data.

#include "game/core/GameConfig.h"

#include "engine/platform/Log.h"
#include "test_shell_fixture.h"

#include <climits>
#include <functional>

namespace shelltest {
namespace {

using Entry = engine::KeyValueStore::Entry;

// Checks the persistent game state directly, without launching the game, against the in-memory
// store that the fixture installs. A test sets values through the config and then looks at the
// flushed entries, at the config read again by relaunch, or at both. Creating the config on an
// empty store already writes the starting gift, so flush counts and snapshots are taken after that
// point. A relaunch destroys the shared config, so pointers obtained earlier must be replaced by
// the one it returns.
class GameConfigTest : public ShellFixture {
protected:
    // What a new process sees: the game state read again from what was flushed.
    GameConfig* relaunch() {
        // The old state must go first and unflushed changes next, before shareConfig reads the
        // store. With the discard last, the new config could pick up values that a real process
        // end would have lost.
        GameConfig::purgeConfig();
        store->discardPendingChanges();
        return GameConfig::shareConfig();
    }
};

TEST_F(GameConfigTest, FirstStartGivesTheGiftAndTheDefaults) {
    // The store is empty, so both gift values are absent and are filled in and flushed by this
    // very call.
    GameConfig* c = GameConfig::shareConfig();
    EXPECT_EQ(c->getScore(), 300);
    EXPECT_EQ(c->getStrategyLeft(), 2);
    EXPECT_EQ(flushedInt("key_score"), 300);
    EXPECT_EQ(flushedInt("key_strategy_left"), 2);

    EXPECT_EQ(c->getDeadCount(), 0);
    EXPECT_EQ(c->getADFrequency(), 3);
    EXPECT_EQ(c->getShowComment(), 30);
    EXPECT_EQ(c->getAddCoinNewGame(), 100);
    EXPECT_TRUE(c->getIsHidden());
    EXPECT_TRUE(c->getIsHiddenAD());
    EXPECT_FALSE(c->getIsPause());
    EXPECT_FALSE(c->getIsMute4Effect());
    EXPECT_FALSE(c->getIsMute4BackgroundMusic());
    EXPECT_EQ(c->getIsHadEnterShowGameKey(), 0);
    EXPECT_EQ(c->getShareAddCoinPic(), 0);
    EXPECT_TRUE(c->getMoreVersion().empty());
    EXPECT_TRUE(c->getShowGameKeyText().empty());
    // Only the gift was written; nothing else was invented on the first start.
    EXPECT_EQ(store->flushedEntries().size(), 2u);
}

TEST_F(GameConfigTest, LaterStartsKeepWhatWasStoredAndTakeMinus999ForAbsent) {
    // The columns are the stored score and strategy count, then the values expected after a start.
    // The last row shows that the two are judged separately: the score gets its gift of 300 while
    // the stored 4 stays.
    struct Case {
        int storedScore, storedStrategy, score, strategy;
    } cases[] = {
        {0, 0, 0, 0},            // a player who spent everything keeps nothing, no new gift
        {1234, 7, 1234, 7},
        {-5, -1, -5, -1},        // never clamped
        {-999, -999, 300, 2},    // the sentinel itself reads as "absent"
        {-999, 4, 300, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << k.storedScore << "/" << k.storedStrategy);
        // The store is shared by the passes, so both keys are overwritten and flushed before the
        // config is created again.
        store->setInt("key_score", k.storedScore);
        store->setInt("key_strategy_left", k.storedStrategy);
        store->flush();
        GameConfig* c = relaunch();
        EXPECT_EQ(c->getScore(), k.score);
        EXPECT_EQ(c->getStrategyLeft(), k.strategy);
        // The gift must be written back and not just held in memory: after the row with -999 for
        // both, the store has to contain 300 and 2.
        EXPECT_EQ(flushedInt("key_score"), k.score);
        EXPECT_EQ(flushedInt("key_strategy_left"), k.strategy);
    }
}

TEST_F(GameConfigTest, HostFlagsAreResetOnEveryStart) {
    GameConfig* c = GameConfig::shareConfig();
    // The four values set here differ from their defaults, so a start that kept one of them would
    // be noticed.
    c->setIsHidden(false);
    c->setIsHiddenAD(false);
    c->setADFrequency(7);
    c->setShareAddCoinPic(2);
    c = relaunch();
    EXPECT_TRUE(c->getIsHidden());
    EXPECT_TRUE(c->getIsHiddenAD());
    EXPECT_EQ(c->getADFrequency(), 3);
    EXPECT_EQ(c->getShareAddCoinPic(), 0); // a host change is not written back

    // This field is read from the store at start although its setter does not write it, so the
    // test has to put the value there itself.
    store->setInt("key_share_add_coin_pic", 3);
    store->flush();
    EXPECT_EQ(relaunch()->getShareAddCoinPic(), 3);
}

TEST_F(GameConfigTest, PersistedSettersWriteThroughAndSurviveARelaunch) {
    // One row per persisted field: the key, a call to the setter, the entry expected in the store,
    // and a test of the getter on a config read again. A new persisted field needs a row here.
    struct Case {
        const char* key;
        std::function<void(GameConfig*)> set;
        Entry stored;
        std::function<bool(GameConfig*)> reads;
    } cases[] = {
        {"key_b_effect", [](GameConfig* c) { c->setIsMute4Effect(true); }, {Entry::Type::Bool, 1},
         [](GameConfig* c) { return c->getIsMute4Effect(); }},
        {"key_b_background_music", [](GameConfig* c) { c->setIsMute4BackgroundMusic(true); }, {Entry::Type::Bool, 1},
         [](GameConfig* c) { return c->getIsMute4BackgroundMusic(); }},
        {"key_score", [](GameConfig* c) { c->setScore(41); }, {Entry::Type::Int, 41},
         [](GameConfig* c) { return c->getScore() == 41; }},
        {"key_strategy_left", [](GameConfig* c) { c->setStrategyLeft(9); }, {Entry::Type::Int, 9},
         [](GameConfig* c) { return c->getStrategyLeft() == 9; }},
        {"key_deadCount", [](GameConfig* c) { c->setDeadCount(12); }, {Entry::Type::Int, 12},
         [](GameConfig* c) { return c->getDeadCount() == 12; }},
        {"key_CommentFinish", [](GameConfig* c) { c->setIsCommentFinish(true); }, {Entry::Type::Bool, 1},
         [](GameConfig* c) { return c->getIsCommentFinish(); }},
        {"key_DownloadFinishNewGame", [](GameConfig* c) { c->setIsDownloadFinishNewGame(true); },
         {Entry::Type::Bool, 1}, [](GameConfig* c) { return c->getIsDownloadFinishNewGame(); }},
        {"key_AddCoinFinishNewGame", [](GameConfig* c) { c->setIsAddCoinFinishNewGame(true); },
         {Entry::Type::Bool, 1}, [](GameConfig* c) { return c->getIsAddCoinFinishNewGame(); }},
        {"key_isOpenInAd", [](GameConfig* c) { c->setIsOpenInAdClose(true); }, {Entry::Type::Bool, 1},
         [](GameConfig* c) { return c->getIsOpenInAdClose(); }},
        {"key_isClosedAD", [](GameConfig* c) { c->setIsClosedAD(true); }, {Entry::Type::Bool, 1},
         [](GameConfig* c) { return c->getIsClosedAD(); }},
        {"key_is_ShowGameKey", [](GameConfig* c) { c->setIsShowGameKey(true); }, {Entry::Type::Bool, 1},
         [](GameConfig* c) { return c->getIsShowGameKey(); }},
        {"key_is_isHadShowGameKey", [](GameConfig* c) { c->setIsHadEnterShowGameKey(1); }, {Entry::Type::Bool, 1},
         [](GameConfig* c) { return c->getIsHadEnterShowGameKey() == 1; }},
        {"key_DMScore", [](GameConfig* c) { c->setDMScore(77); }, {Entry::Type::Int, 77},
         [](GameConfig* c) { return c->getDMScore() == 77; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // Fetched again in each pass, because the relaunch at the end of the previous one
        // destroyed the old object.
        GameConfig* c = GameConfig::shareConfig();
        // Read after shareConfig, since the first start flushes the gift. A setter must then cause
        // exactly one flush.
        int flushes = store->flushCount();
        k.set(c);
        EXPECT_EQ(store->flushCount(), flushes + 1);
        // Ends the test when the key is missing, because at() on the next line would throw.
        ASSERT_TRUE(store->flushedEntries().count(k.key));
        // Type and value are both compared. setIsHadEnterShowGameKey, for instance, takes the
        // number 1 but must store a Bool.
        EXPECT_EQ(store->flushedEntries().at(k.key), k.stored);
        // relaunch discards pending changes, so the value can only come from what the setter
        // flushed.
        EXPECT_TRUE(k.reads(relaunch()));
    }
}

TEST_F(GameConfigTest, RunOnlyFieldsAreNeverStored) {
    GameConfig* c = GameConfig::shareConfig();
    // A copy, taken once the gift has been written, so that any later difference comes from the
    // setters below.
    auto before = store->flushedEntries();
    c->setIsPause(true);
    c->setIsPass(true);
    c->setIsCommentLink(true);
    c->setIsLevelCommentLink(true);
    c->setIsDownNewGame(true);
    c->setIsAddCoinNewGame(true);
    c->setTimeNum1(5);
    c->setADFrequency(9);
    c->setShareAddCoinPic(4);
    c->setIsWhoIdeaLevel(true);
    c->failureAgain();
    EXPECT_EQ(c->getFailureTimes(), 1);
    // Compares the entries including changes not yet flushed. The next line adds that nothing is
    // waiting for a later flush either.
    EXPECT_EQ(store->entries(), before);
    EXPECT_FALSE(store->hasPendingChanges());
}

TEST_F(GameConfigTest, CountersAddWriteAndTrackTheirChanges) {
    GameConfig* c = GameConfig::shareConfig();
    // The change counter adds up over several calls: +10 and -100 leave -90, while the score goes
    // from 300 to 310 to 210.
    EXPECT_EQ(c->addScore(10), 310);
    EXPECT_EQ(c->addScore(-100), 210);
    EXPECT_EQ(c->getScoreChange(), -90);
    EXPECT_EQ(flushedInt("key_score"), 210);

    EXPECT_EQ(c->addStrategy(3), 5);
    EXPECT_EQ(c->getStrategyLeftChange(), 3);
    EXPECT_EQ(flushedInt("key_strategy_left"), 5);

    // The count starts at 0 and goes up by one per call. The matching change counter is the life
    // change, which reaches 2.
    EXPECT_EQ(c->addDeatCount(1), 1);
    EXPECT_EQ(c->addDeatCount(1), 2);
    EXPECT_EQ(c->getLifeChange(), 2);
    EXPECT_EQ(flushedInt("key_deadCount"), 2);

    // The floating feedback resets a counter after showing it; the next add counts from there.
    c->setScoreChange(0);
    // After the reset the counter must show 5. Without it the earlier -90 would still be included,
    // giving -85.
    c->addScore(5);
    EXPECT_EQ(c->getScoreChange(), 5);
}

TEST_F(GameConfigTest, AnAddThatWouldOverflowChangesNothing) {
    GameConfig* c = GameConfig::shareConfig();
    // One below the largest int, so adding 5 would overflow while adding 1 still fits.
    c->setScore(INT_MAX - 1);
    engine::LogCapture log;
    EXPECT_EQ(c->addScore(5), INT_MAX - 1);
    // A refused add must leave the change counter alone too, or the feedback would show points
    // that were never given.
    EXPECT_EQ(c->getScoreChange(), 0);
    EXPECT_EQ(flushedInt("key_score"), INT_MAX - 1);
    EXPECT_TRUE(log.contains("leaves the number range"));
    // The upper limit is inclusive: a sum of exactly INT_MAX is accepted.
    EXPECT_EQ(c->addScore(1), INT_MAX);
}

TEST_F(GameConfigTest, AFailedFlushIsLoggedAndTheValueIsSavedLater) {
    GameConfig* c = GameConfig::shareConfig();
    // Switched on after the config was created, so the gift of 300 has already been flushed and is
    // what the store falls back to.
    store->setFailWrites(true);
    {
        engine::LogCapture log;
        c->addScore(50);
        EXPECT_TRUE(log.contains("could not save key_score"));
    }
    // The running game goes on with 350 although the store still holds 300.
    EXPECT_EQ(c->getScore(), 350);
    EXPECT_EQ(flushedInt("key_score"), 300);
    store->setFailWrites(false);
    // Writes a different key, yet its flush also carries the score left pending by the failed one,
    // so 300 becomes 350 in the store.
    c->addDeatCount(1);
    EXPECT_EQ(flushedInt("key_score"), 350);
    EXPECT_EQ(flushedInt("key_deadCount"), 1);
}

TEST_F(GameConfigTest, ADamagedStoreFileIsSetAsideAndTheGameStartsFresh) {
    std::string path = (dir / "trickbox.store").string();
    // The first line is a header, the number on the second has a stray letter, and control bytes
    // follow. The escape \x02 ends before the g because g is not a hex digit; a letter from a to f
    // there would be taken into it.
    const std::string junk = "trickbox-store 1\nint key_score 12x\n\x01\x02garbage";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the store opens it.
    std::ofstream(path, std::ios::binary) << junk;
    engine::LogCapture log;
    // The returned previous store is dropped and thereby destroyed, so the fixture's store pointer
    // must not be used in the rest of this test.
    engine::platform::setKeyValueStore(std::make_unique<engine::FileKeyValueStore>(path));
    GameConfig* c = GameConfig::shareConfig();
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_EQ(c->getScore(), 300);
    EXPECT_EQ(c->getStrategyLeft(), 2);
    // The damaged file is kept beside the new one, not thrown away.
    auto aside = engine::FileUtils::readPath(path + ".damaged-1");
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, junk);
    GameConfig::purgeConfig();
}

TEST_F(GameConfigTest, MoreVersionTextBecomesNameUrlRecords) {
    GameConfig* c = GameConfig::shareConfig();
    // The text "null", an empty string and a null pointer must each add no record.
    c->setMoreVersion("null");
    c->setMoreVersion("");
    c->setMoreVersion(static_cast<const char*>(nullptr));
    EXPECT_TRUE(c->getMoreVersion().empty());

    c->setMoreVersion("Game A|http://a|Game B|http://b");
    // The pieces are taken in pairs, name then url, so four pieces make two records. The count is
    // asserted because the records are indexed next.
    ASSERT_EQ(c->getMoreVersion().size(), 2u);
    EXPECT_EQ(c->getMoreVersion()[0].at("name"), "Game A");
    EXPECT_EQ(c->getMoreVersion()[0].at("url"), "http://a");
    EXPECT_EQ(c->getMoreVersion()[1].at("name"), "Game B");
    EXPECT_EQ(c->getMoreVersion()[1].at("url"), "http://b");

    c->setMoreVersion("Game C|http://c|orphan"); // appended; the name without a url is dropped
    ASSERT_EQ(c->getMoreVersion().size(), 3u);
    EXPECT_EQ(c->getMoreVersion()[2].at("url"), "http://c");
}

TEST_F(GameConfigTest, ShowGameKeyTextKeepsEveryPiece) {
    GameConfig* c = GameConfig::shareConfig();
    engine::LogCapture log;
    // Three pieces separated by bars. The log must report the number 3 and the last piece as the
    // url.
    c->setShowGameKeyText("新游戏|好玩的描述|http://x");
    EXPECT_EQ(c->getShowGameKeyText(), (std::vector<std::string>{"新游戏", "好玩的描述", "http://x"}));
    EXPECT_TRUE(log.contains("几个数组:3"));
    EXPECT_TRUE(log.contains("_url:http://x"));
    // Pieces are appended to the earlier ones, so the list grows from three to four.
    c->setShowGameKeyText("only"); // fewer pieces than logged: no reading past the end
    EXPECT_EQ(c->getShowGameKeyText().size(), 4u);
}

TEST_F(GameConfigTest, InterstitialFrequencyBelowOneMeansNever) {
    GameConfig* c = GameConfig::shareConfig();
    // An interstitial is due when the number of the lost dialog is a multiple of the frequency:
    // with 3, at dialogs 3 and 6. Zero and negative frequencies, down to INT_MIN, must never make
    // one due.
    struct Case {
        int frequency;
        std::vector<bool> due; // lost dialogs 1, 2, 3 …
    } cases[] = {
        {3, {false, false, true, false, false, true}},
        {1, {true, true, true}},
        {2, {false, true, false, true}},
        {0, {false, false, false, false}},
        {-3, {false, false, false, false}},
        {INT_MIN, {false, false}},
    };
    for (const Case& k : cases) {
        c->setADFrequency(k.frequency);
        // The list starts at index 0 but dialogs are counted from 1, hence the added one: index 2
        // in the first row stands for the third lost dialog.
        for (std::size_t i = 0; i < k.due.size(); ++i)
            EXPECT_EQ(c->shouldShowInterstitial(static_cast<int>(i) + 1), k.due[i])
                << "frequency " << k.frequency << ", lost dialog " << i + 1;
    }
}

} // namespace
} // namespace shelltest
