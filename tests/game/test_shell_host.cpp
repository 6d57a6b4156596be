// The host bridge: request texts byte for byte, the dialog call, life without
// a host, the host's callbacks and the offer-wall payout.

#include "game/app/CommonInterface.h"
#include "game/app/DMScoreManager.h"
#include "game/app/HostCallbacks.h"
#include "game/app/JniUtil.h"

#include "engine/platform/Log.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"
#include "test_shell_fixture.h"

#include <climits>
#include <functional>

namespace shelltest {
namespace {

// Sends requests out through CommonInterface and JniUtil and feeds numbers in through
// trickbox::host and DMScoreManager, then checks what the host was asked, what was logged and what
// GameConfig and the flushed store hold. The host and the store come from the fixture and can be
// inspected: one lists its calls and can be told to fail lookups, the other shows its flushed
// entries. The tests count on a starting balance of 300 coins. Rows of a table share one
// GameConfig, so a row may rely on what an earlier row left behind, and their order matters.
class HostTest : public ShellFixture {};

TEST_F(HostTest, RequestsAreTheExactJsonTexts) {
    // Set before anything is sent, because shares asking for help carry the tag: true adds
    // "levelTag":19 to the attributes, while false leaves that key out altogether.
    LevelControler::shareControler()->setCurrentLevelTag(19);
    struct Case {
        std::function<void()> send;
        const char* json;
    } cases[] = {
        {CommonInterface::adScreenShow, R"({"group":"ad", "func":"openAdFullScreen", "attr":{}})"},
        {CommonInterface::feedback, R"({"group":"inside", "func":"feedback", "attr":{}})"},
        {CommonInterface::commentUs, R"({"group":"link", "func":"commentus", "attr":{}})"},
        {CommonInterface::goStartGameShowGameKey, R"({"group":"about", "func":"showGameKeyText", "attr":{}})"},
        {[] { CommonInterface::weiboShare(false); },
         R"({"group":"share", "func":"sina_weibo", "attr":{"isHelp":false}})"},
        {[] { CommonInterface::qzoneShare(true); },
         R"({"group":"share", "func":"qzone", "attr":{"isHelp":true, "levelTag":19}})"},
        {[] { CommonInterface::weixinfriendShare(true); },
         R"({"group":"share", "func":"weixin_circle", "attr":{"isHelp":true, "levelTag":19}})"},
        {[] { CommonInterface::facebookShare(false); },
         R"({"group":"share", "func":"facebook", "attr":{"isHelp":false}})"},
    };
    for (const Case& k : cases) {
        // Emptying the list makes calls()[0] this row's own request, and the check for a size of
        // one also catches a request that is sent twice.
        host->clear();
        k.send();
        ASSERT_EQ(host->calls().size(), 1u) << k.json;
        const engine::NativeCall& call = host->calls()[0];
        EXPECT_EQ(call.className, "com.velmorin.utils.JniUtils");
        EXPECT_EQ(call.method, "callJni");
        EXPECT_EQ(call.signature, "(Ljava/lang/String;)V");
        ASSERT_EQ(call.args.size(), 1u);
        // Compared as text and not as parsed JSON, so key order and the blanks after the commas
        // count as well.
        EXPECT_EQ(std::get<std::string>(call.args[0]), k.json);
    }
}

TEST_F(HostTest, OperationsWithoutAHostCounterpartSendNothing) {
    engine::LogCapture log;
    CommonInterface::adVideo();
    CommonInterface::newGameAddress();
    CommonInterface::gameingShowGoodComment();
    CommonInterface::showLOL();
    CommonInterface::aboutUs();
    CommonInterface::statisticalPassLevel();
    CommonInterface::tencentweiboShare(true);
    // Index 0 has no entry at this point, just like -1; both calls have to end without a request
    // to the host.
    CommonInterface::goMoreVresion(0);
    CommonInterface::goMoreVresion(-1);
    CommonInterface::showADBanner();
    CommonInterface::removeADBanner();
    CommonInterface::goMoreGameAddress();
    CommonInterface::statisticalTips();
    CommonInterface::statisticalSkip();
    CommonInterface::douBanShare(true);
    CommonInterface::addCoinItemDW();
    EXPECT_EQ(CommonInterface::chargingMethod(), 0);
    EXPECT_TRUE(host->calls().empty());
    EXPECT_TRUE(log.contains("gameingShowGoodComment"));
    EXPECT_TRUE(log.contains("no other game 0"));

    // Names and addresses alternate between the bars, and the index counts pairs from zero: 0 is A
    // with its address, 1 is B with its address.
    GameConfig::shareConfig()->setMoreVersion("A|http://a|B|http://b");
    // Drops what was logged so far, so the address found below can only come from the call with
    // index 1.
    log.clear();
    CommonInterface::goMoreVresion(1);
    EXPECT_TRUE(log.contains("http://b"));
    EXPECT_TRUE(host->calls().empty());
}

TEST_F(HostTest, TheExitDialogCarriesBothTextsAndTheFlag) {
    EXPECT_TRUE(JniUtil::showTipDialog("提示", "你确定要退出游戏？", true));
    ASSERT_EQ(host->calls().size(), 1u);
    const engine::NativeCall& call = host->calls()[0];
    EXPECT_EQ(call.className, "com.velmorin.utils.JavaExitUtils");
    EXPECT_EQ(call.method, "showTipDialog");
    EXPECT_EQ(call.signature, "(Ljava/lang/String;Ljava/lang/String;Z)V");
    // The whole list is compared at once: number, order, value and held type. The flag has to
    // arrive as a bool to match the Z in the signature, not as a number or a text.
    EXPECT_EQ(call.args,
              (std::vector<engine::NativeArg>{std::string("提示"), std::string("你确定要退出游戏？"), true}));
}

TEST_F(HostTest, AMissingHostIsLoggedAndTheGameGoesOn) {
    // Every lookup fails from here on. Both JniUtil calls then report false to their caller, and
    // the score of 300 at the end shows that the failed requests cost no coins.
    host->setFailLookups(true);
    engine::LogCapture log;
    EXPECT_FALSE(JniUtil::callJni(R"({"group":"ad", "func":"openAdFullScreen", "attr":{}})"));
    EXPECT_FALSE(JniUtil::showTipDialog("提示", "x", true));
    CommonInterface::feedback();
    EXPECT_TRUE(log.contains("not found"));
    EXPECT_EQ(GameConfig::shareConfig()->getScore(), 300);
}

TEST_F(HostTest, CallbacksChangeTheGameState) {
    GameConfig* c = GameConfig::shareConfig();
    // 300 + 5 = 305 has to show both in memory and among the flushed entries, so the coins are
    // stored before the callback returns; getScoreChange keeps the difference of 5.
    trickbox::host::addShareScore(5);
    EXPECT_EQ(c->getScore(), 305);
    EXPECT_EQ(flushedInt("key_score"), 305);
    EXPECT_EQ(c->getScoreChange(), 5);

    trickbox::host::setIsHidden(false);
    trickbox::host::setIsHiddenAD(false);
    trickbox::host::setShareAddCoinPic(2);
    trickbox::host::setADFrequency(5);
    EXPECT_FALSE(c->getIsHidden());
    EXPECT_FALSE(c->getIsHiddenAD());
    EXPECT_EQ(c->getShareAddCoinPic(), 2);
    // Unlike the score, this value has changed in memory alone: nothing was flushed under its key.
    EXPECT_FALSE(flushedInt("key_share_add_coin_pic").has_value());
    EXPECT_EQ(c->getADFrequency(), 5);

    engine::LogCapture log;
    trickbox::host::setIsKTPLAY(true);
    EXPECT_TRUE(log.contains("setIsKTPLAY(true)"));

    CommonInterface::successShare();
    // The share adds 3 coins to the 305 left by addShareScore above.
    EXPECT_EQ(c->getScore(), 308);
}

TEST_F(HostTest, AFrequencyBelowOneIsKeptAndMeansNoInterstitials) {
    GameConfig* c = GameConfig::shareConfig();
    // Both values are stored as they came, not clamped, so shouldShowInterstitial itself has to
    // cope with them; a remainder by a frequency of 0 would be undefined.
    for (int frequency : {0, -4}) {
        engine::LogCapture log;
        trickbox::host::setADFrequency(frequency);
        EXPECT_EQ(c->getADFrequency(), frequency);
        EXPECT_TRUE(log.contains("no interstitials"));
        // The counts take in 0, 4, 8 and 12, where a bare remainder test against -4 would give
        // zero and wrongly show an ad.
        for (int lost = 0; lost <= 12; ++lost) EXPECT_FALSE(c->shouldShowInterstitial(lost));
    }
}

TEST_F(HostTest, CallbacksByNameCheckNameAndRange) {
    GameConfig* c = GameConfig::shareConfig();
    // The rows build on each other, as holds reads the live GameConfig after the call. 1LL << 40
    // fits the long long parameter but not an int, so it is refused and the 4 from the row before
    // must stand; LLONG_MIN is refused likewise and leaves the 305 made by adding 5 to 300.
    struct Case {
        const char* name;
        long long value;
        bool accepted;
        std::function<bool()> holds;
    } cases[] = {
        {"setIsHidden", 0, true, [&] { return !c->getIsHidden(); }},
        {"setIsHidden", 1, true, [&] { return c->getIsHidden(); }},
        {"setIsHiddenAD", 0, true, [&] { return !c->getIsHiddenAD(); }},
        {"setADFrequency", 4, true, [&] { return c->getADFrequency() == 4; }},
        {"setADFrequency", 1LL << 40, false, [&] { return c->getADFrequency() == 4; }},
        {"setShareAddCoinPic", 1, true, [&] { return c->getShareAddCoinPic() == 1; }},
        {"addShareScore", 5, true, [&] { return c->getScore() == 305; }},
        {"addShareScore", LLONG_MIN, false, [&] { return c->getScore() == 305; }},
        {"setIsKTPLAY", 1, true, [] { return true; }},
        {"callJni", 1, false, [&] { return c->getScore() == 305; }},
        {"", 1, false, [] { return true; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.name << " " << k.value);
        std::string why;
        EXPECT_EQ(trickbox::host::invoke(k.name, k.value, &why), k.accepted);
        // A reason is given exactly when the call is refused. The string is new for each row, so
        // no text carries over from an earlier one.
        EXPECT_EQ(why.empty(), k.accepted);
        EXPECT_TRUE(k.holds());
    }
}

// Whatever number a host sends, the game goes on, the coins never go below
// zero and nothing but the callback's own field changes.
TEST_F(HostTest, HostileCallbackValuesChangeNothingTheyShouldNot) {
    GameConfig* c = GameConfig::shareConfig();
    struct Case {
        const char* name;
        int value;
        // A flag takes any number but zero as true, INT_MIN included; setShareAddCoinPic keeps its
        // number as it came, negative or not; a coin amount that is zero, negative or too large to
        // add leaves the balance at 300.
        std::function<bool()> holds;
    } cases[] = {
        {"setADFrequency", 0, [&] { return c->getADFrequency() == 0 && !c->shouldShowInterstitial(0); }},
        {"setADFrequency", -1, [&] { return c->getADFrequency() == -1 && !c->shouldShowInterstitial(3); }},
        {"setADFrequency", INT_MAX, [&] { return !c->shouldShowInterstitial(INT_MAX - 1); }},
        {"setADFrequency", INT_MIN, [&] { return !c->shouldShowInterstitial(INT_MIN); }},
        {"setIsHidden", 0, [&] { return !c->getIsHidden(); }},
        {"setIsHidden", -1, [&] { return c->getIsHidden(); }},
        {"setIsHidden", INT_MAX, [&] { return c->getIsHidden(); }},
        {"setIsHidden", INT_MIN, [&] { return c->getIsHidden(); }},
        {"setIsHiddenAD", 0, [&] { return !c->getIsHiddenAD(); }},
        {"setIsHiddenAD", INT_MIN, [&] { return c->getIsHiddenAD(); }},
        {"setIsKTPLAY", INT_MIN, [] { return true; }},
        {"setIsKTPLAY", INT_MAX, [] { return true; }},
        {"setShareAddCoinPic", 0, [&] { return c->getShareAddCoinPic() == 0; }},
        {"setShareAddCoinPic", -1, [&] { return c->getShareAddCoinPic() == -1; }},
        {"setShareAddCoinPic", INT_MIN, [&] { return c->getShareAddCoinPic() == INT_MIN; }},
        {"setShareAddCoinPic", INT_MAX, [&] { return c->getShareAddCoinPic() == INT_MAX; }},
        {"addShareScore", 0, [&] { return c->getScore() == 300; }},
        {"addShareScore", -1, [&] { return c->getScore() == 300; }},
        {"addShareScore", INT_MIN, [&] { return c->getScore() == 300; }},
        {"addShareScore", INT_MAX, [&] { return c->getScore() == 300; }}, // the sum would leave the int range
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.name << " " << k.value);
        engine::LogCapture log;
        // All these values fit an int, so the range check of the call by name lets them through
        // and the callbacks themselves have to deal with the extremes.
        EXPECT_TRUE(trickbox::host::invoke(k.name, k.value));
        EXPECT_TRUE(k.holds());
        EXPECT_GE(c->getScore(), 0);
        // Also fails when no score was ever flushed, since an empty optional equals no number.
        EXPECT_EQ(flushedInt("key_score"), c->getScore());
        // No callback in the table owns these two fields; they must keep their starting values of
        // 2 and 0.
        EXPECT_EQ(c->getStrategyLeft(), 2);
        EXPECT_EQ(c->getDeadCount(), 0);
    }
    // The offer wall's running total, just as hostile.
    for (int total : {0, -1, INT_MIN, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(total);
        // The step from INT_MAX down to INT_MIN matters most: subtracting one from the other as
        // ints would overflow. Whatever is reported, no coins may be taken away.
        DMScoreManager::shareDMScoreManager()->updata(total);
        EXPECT_GE(c->getScore(), 300);
        EXPECT_EQ(flushedInt("key_score"), c->getScore());
    }
}

// Every request the game can send, with no host to take it: logged, and the
// game goes on with its state as it was.
TEST_F(HostTest, EveryRequestWithoutAHostIsLoggedAndChangesNothing) {
    GameConfig* c = GameConfig::shareConfig();
    // With one game listed, index 0 has an entry while -1, INT_MAX and INT_MIN do not, so the
    // table meets both outcomes of goMoreVresion.
    c->setMoreVersion("Game A|http://a");
    host->setFailLookups(true);
    const std::function<void()> requests[] = {
        [] { CommonInterface::adScreenShow(); },
        [] { CommonInterface::feedback(); },
        [] { CommonInterface::commentUs(); },
        [] { CommonInterface::goStartGameShowGameKey(); },
        [] { CommonInterface::weiboShare(false); },
        [] { CommonInterface::qzoneShare(true); },
        [] { CommonInterface::weixinfriendShare(false); },
        [] { CommonInterface::facebookShare(true); },
        [] { CommonInterface::tencentweiboShare(true); },
        [] { CommonInterface::goMoreVresion(0); },
        [] { CommonInterface::goMoreVresion(-1); },
        [] { CommonInterface::goMoreVresion(INT_MAX); },
        [] { CommonInterface::goMoreVresion(INT_MIN); },
        [] { JniUtil::callJni(nullptr); },
        [] { JniUtil::showTipDialog("提示", "你确定要退出游戏？", true); },
        [] { JniUtil::showTipDialog(nullptr, nullptr, false); },
    };
    // Taken after setMoreVersion, so anything written by the setup belongs to the baseline and a
    // difference can only come from a request.
    const auto before = store->flushedEntries();
    int i = 0;
    for (const auto& request : requests) {
        SCOPED_TRACE(i++);
        // A new capture for each request, so the log line of one cannot hide the silence of
        // another.
        engine::LogCapture log;
        request();
        EXPECT_FALSE(log.lines().empty());
        EXPECT_EQ(store->flushedEntries(), before);
        EXPECT_EQ(c->getScore(), 300);
    }
    // Calls whose lookup failed are still listed, with found left false. Without this check the
    // loop below would also pass on an empty list.
    EXPECT_FALSE(host->calls().empty());
    for (const engine::NativeCall& call : host->calls()) EXPECT_FALSE(call.found) << call.method;
}

TEST_F(HostTest, OfferWallPaysEachCoinOfTheRunningTotalOnce) {
    GameConfig* c = GameConfig::shareConfig();
    DMScoreManager* wall = DMScoreManager::shareDMScoreManager();
    // A report pays what exceeds the highest total so far: 80 after 50 pays 30. Falling to 10 pays
    // nothing and does not lower that mark, so the second 80 pays nothing and 81 pays 1.
    struct Step {
        int total, paid, score;
    } steps[] = {{50, 50, 350}, {50, 0, 350}, {80, 30, 380}, {10, 0, 380}, {80, 0, 380}, {81, 1, 381}};
    for (const Step& s : steps) {
        EXPECT_EQ(wall->updata(s.total), s.paid) << "total " << s.total;
        EXPECT_EQ(c->getScore(), s.score) << "total " << s.total;
    }
    // Payouts alone do not close the ads; that also takes setIsOpenInAdClose(true), which this
    // test never calls.
    EXPECT_FALSE(c->getIsClosedAD());

    // The total already paid survives a restart.
    trickbox::shutdown();
    // Just the flushed values are left for the new start, so a total that was not flushed would be
    // paid a second time. The singletons are fetched again below, because c and wall date from
    // before the shutdown.
    store->discardPendingChanges();
    EXPECT_EQ(DMScoreManager::shareDMScoreManager()->updata(81), 0);
    EXPECT_EQ(GameConfig::shareConfig()->getScore(), 381);
}

TEST_F(HostTest, AnOfferWallPayoutTheBalanceCannotHoldStaysDue) {
    GameConfig* c = GameConfig::shareConfig();
    DMScoreManager* wall = DMScoreManager::shareDMScoreManager();
    c->setIsOpenInAdClose(true);
    // Leaves room for 10 coins. The 20 due are not paid in part: updata returns 0 and the paid
    // total stays 0, which keeps the whole amount owed.
    c->setScore(INT_MAX - 10);
    engine::LogCapture log;
    EXPECT_EQ(wall->updata(20), 0);
    EXPECT_TRUE(log.contains("kept for later"));
    EXPECT_EQ(c->getScore(), INT_MAX - 10);
    EXPECT_EQ(c->getDMScore(), 0);
    // A payout that was put off must not close the ads either, although the offer is open.
    EXPECT_FALSE(c->getIsClosedAD());

    c->setScore(0); // spent: the same report now pays in full
    EXPECT_EQ(wall->updata(20), 20);
    EXPECT_EQ(c->getScore(), 20);
    EXPECT_EQ(c->getDMScore(), 20);
}

TEST_F(HostTest, OfferWallFromACloseAdsOfferClosesTheAds) {
    GameConfig* c = GameConfig::shareConfig();
    c->setIsOpenInAdClose(true);
    // Zero is reported first, while the ads are still open: it pays nothing, so a report by itself
    // must not close them.
    DMScoreManager::shareDMScoreManager()->updata(0);
    EXPECT_FALSE(c->getIsClosedAD());
    DMScoreManager::shareDMScoreManager()->updata(100);
    EXPECT_TRUE(c->getIsClosedAD());
    // at() throws when the key is missing, so the closed state must have been flushed and not
    // merely set in memory.
    EXPECT_EQ(store->flushedEntries().at("key_isClosedAD").value, 1);
    EXPECT_EQ(flushedInt("key_DMScore"), 100);
}

} // namespace
} // namespace shelltest
