/*
 * Keeps the game's counters and flags in memory and copies the persisted ones to the key-value
 * store on every change. shareConfig() creates the object and init() fills it, first from the
 * store and then with launch values for what lasts one session. Setters assign the field and then
 * persist it, while the add functions first check the sum, then persist it and track the change
 * separately. The rest turns host text into lists and decides when an interstitial is due.
 */
#include "game/core/GameConfig.h"

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "game/core/Utils.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

GameConfig* g_config = nullptr;

engine::KeyValueStore& store() { return engine::platform::keyValueStore(); }

// The result is logged and not returned, so setters behave the same whether or not the write
// reached the disk.
void flushStore(const char* key) {
    if (!store().flush())
        engine::log("GameConfig: could not save %s; the value is kept and saved with the next change", key);
}

// Adds n to value unless the sum leaves the int range; a sum that would is
// logged and nothing changes (a host can send any number).
bool addChecked(int& value, int n, const char* what) {
    // Summed in 64 bits because signed int overflow is undefined. With value 2147483647 and n 1
    // the sum is 2147483648, above the int maximum, so value stays as it was and the caller gets
    // false.
    std::int64_t sum = static_cast<std::int64_t>(value) + n;
    if (sum > std::numeric_limits<int>::max() || sum < std::numeric_limits<int>::min()) {
        engine::log("GameConfig: adding %d to %s %d leaves the number range; ignored", n, what, value);
        return false;
    }
    value = static_cast<int>(sum);
    return true;
}

} // namespace

// The pointer is published after init() succeeds, so a failed attempt leaves nothing behind and
// the next call tries again. For the same reason init() must not call shareConfig(): it would
// still find no instance and start building another.
GameConfig* GameConfig::shareConfig() {
    if (!g_config) {
        auto* config = new GameConfig();
        if (!config->init()) {
            config->release();
            return nullptr;
        }
        g_config = config;
    }
    return g_config;
}

void GameConfig::purgeConfig() {
    if (!g_config) return;
    GameConfig* config = g_config;
    // Cleared before the release, so anything that asks for the instance during destruction does
    // not get the dying one. Pointers obtained earlier from shareConfig() should not be used after
    // this.
    g_config = nullptr;
    config->release();
}

// Running this again on a live object would throw away what the host has set, since the session
// fields go back to their launch values. A host call made before launch is kept because
// shareConfig() finishes init() before the setter runs. dmScore_ is left out here, as getDMScore()
// reads it from the store itself.
bool GameConfig::init() {
    engine::KeyValueStore& s = store();
    isMute4BackgroundMusic_ = s.getBool(kKeyBackgroundMusic, false);
    isMute4Effect_ = s.getBool(kKeyEffect, false);
    // These two default to the sentinel and not to 0, because 0 is a balance a player can really
    // reach and must not bring the starting gift again.
    score_ = s.getInt(kKeyScore, kAbsent);
    strategyLeft_ = s.getInt(kKeyStrategyLeft, kAbsent);
    isCommentFinish_ = s.getBool(kKeyCommentFinish, false);
    deadCount_ = s.getInt(kKeyDeadCount, 0);
    isOpenInAdClose_ = s.getBool(kKeyOpenInAd, false);
    isClosedAD_ = s.getBool(kKeyClosedAD, false);
    isShowGameKey_ = s.getBool(kKeyShowGameKey, false);
    isHadEnterShowGameKey_ = s.getBool(kKeyHadShowGameKey, false) ? 1 : 0;
    isDownloadFinishNewGame_ = s.getBool(kKeyDownloadFinishNewGame, false);
    isAddCoinFinishNewGame_ = s.getBool(kKeyAddCoinFinishNewGame, false);
    shareAddCoinPic_ = s.getInt(kKeyShareAddCoinPic, 0);

    // From here on nothing comes from the store. These values replace the zeros and falses of the
    // member initialisers, which matters where they differ: an adFrequency_ left at 0 would mean
    // no interstitials at all.
    isPause_ = false;
    failureTimes_ = 0;
    moreVersion_.clear();
    showComment_ = 30;
    isOtherMoreGame_ = false;
    adFrequency_ = 3;
    isDownNewGame_ = false;
    isPass_ = false;
    isPassAllLevelShareHelp_ = false;
    isHidden_ = true;
    isHiddenAD_ = true;
    isCommentLink_ = false;
    isLevelCommentLink_ = false;
    isLevelCommentFinish_ = false;
    timeNum1_ = 0;
    timeNum2_ = 0;
    scoreChange_ = 0;
    strategyLeftChange_ = 0;
    lifeChange_ = 0;
    allowStrategyLevel_.clear();
    enterBackground_ = false;
    strangerDied_ = 0;
    adWallMes_.clear();
    isShow1006Gamekey_ = false;
    showGameKeyText_.clear();
    isCoinPacks_ = false;
    isYiqibi_ = false;
    numPushAD_ = 0;
    isAddCoinNewGame_ = false;
    isLanguageChinese_ = false;
    isLanguageEnglish_ = false;
    addCoinNewGame_ = 100;
    isWhoIdeaLevel_ = false;

    // setScore replaces the sentinel, where addScore would count from it: −999 + 300 would store
    // −699 and also show up in scoreChange_.
    if (score_ == kAbsent) setScore(kStartingScore);
    if (strategyLeft_ == kAbsent) setStrategyLeft(kStartingStrategy);
    return true;
}

void GameConfig::persistBool(const char* key, bool value) {
    store().setBool(key, value);
    flushStore(key);
}

void GameConfig::persistInt(const char* key, int value) {
    store().setInt(key, value);
    flushStore(key);
}

void GameConfig::setIsMute4Effect(bool v) {
    isMute4Effect_ = v;
    persistBool(kKeyEffect, v);
}

void GameConfig::setIsMute4BackgroundMusic(bool v) {
    isMute4BackgroundMusic_ = v;
    persistBool(kKeyBackgroundMusic, v);
}

void GameConfig::setScore(int v) {
    score_ = v;
    persistInt(kKeyScore, v);
}

void GameConfig::setStrategyLeft(int v) {
    strategyLeft_ = v;
    persistInt(kKeyStrategyLeft, v);
}

void GameConfig::setDeadCount(int v) {
    deadCount_ = v;
    persistInt(kKeyDeadCount, v);
}

void GameConfig::setIsDownloadFinishNewGame(bool v) {
    isDownloadFinishNewGame_ = v;
    persistBool(kKeyDownloadFinishNewGame, v);
}

void GameConfig::setIsCommentFinish(bool v) {
    isCommentFinish_ = v;
    persistBool(kKeyCommentFinish, v);
}

void GameConfig::setIsOpenInAdClose(bool v) {
    isOpenInAdClose_ = v;
    persistBool(kKeyOpenInAd, v);
}

void GameConfig::setIsClosedAD(bool v) {
    isClosedAD_ = v;
    persistBool(kKeyClosedAD, v);
}

void GameConfig::setIsShowGameKey(bool v) {
    isShowGameKey_ = v;
    persistBool(kKeyShowGameKey, v);
}

void GameConfig::setIsHadEnterShowGameKey(int v) {
    // Any non-zero number becomes 1, so a 7 reads back as 1 both now and after a relaunch from the
    // boolean key.
    isHadEnterShowGameKey_ = v != 0 ? 1 : 0;
    persistBool(kKeyHadShowGameKey, v != 0);
}

void GameConfig::setIsAddCoinFinishNewGame(bool v) {
    isAddCoinFinishNewGame_ = v;
    persistBool(kKeyAddCoinFinishNewGame, v);
}

// The balance is saved before the change counter is touched, and the counter has its own range
// check, so a full counter does not undo the coins. With 300 coins, n = −50 stores 250 and moves
// scoreChange_ by −50. The int range is the sole limit here: n = −400 would store −100, so code
// that spends has to compare the balance first.
int GameConfig::addScore(int n) {
    if (!addChecked(score_, n, "the coins")) return score_;
    persistInt(kKeyScore, score_);
    addChecked(scoreChange_, n, "the coin change");
    return score_;
}

int GameConfig::addStrategy(int n) {
    if (!addChecked(strategyLeft_, n, "the strategy points")) return strategyLeft_;
    persistInt(kKeyStrategyLeft, strategyLeft_);
    addChecked(strategyLeftChange_, n, "the strategy change");
    return strategyLeft_;
}

int GameConfig::addDeatCount(int n) {
    if (!addChecked(deadCount_, n, "the deaths")) return deadCount_;
    persistInt(kKeyDeadCount, deadCount_);
    addChecked(lifeChange_, n, "the death change");
    return deadCount_;
}

int GameConfig::getDMScore() {
    // The field is overwritten on each call, and an absent key counts as nothing paid out yet.
    dmScore_ = store().getInt(kKeyDMScore, 0);
    return dmScore_;
}

void GameConfig::setDMScore(int v) {
    dmScore_ = v;
    persistInt(kKeyDMScore, v);
}

void GameConfig::setMoreVersion(const char* text) {
    if (!text || !*text || std::strcmp(text, "null") == 0) return;
    // The extra bar closes the last piece, so the loop needs no special case for the end of the
    // text: "a|b|c" becomes "a|b|c|" and yields a, b and c.
    std::string rest = std::string(text) + "|";
    std::vector<std::string> pieces;
    for (std::size_t start = 0, bar; (bar = rest.find('|', start)) != std::string::npos; start = bar + 1)
        pieces.push_back(rest.substr(start, bar - start));
    // Steps by pairs and stops when a name has no partner: a, b, c gives one record {a, b} and
    // drops c. Records are appended, so sending the same text twice lists the games twice.
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2)
        moreVersion_.push_back({{"name", pieces[i]}, {"url", pieces[i + 1]}});
}

void GameConfig::setShowGameKeyText(const char* text) {
    std::vector<std::string> pieces = Utils::split(text ? text : "", "|");
    // Short texts log empty strings for the missing pieces. The pointer belongs to pieces, so it
    // must not be kept beyond this function.
    auto piece = [&](std::size_t i) { return i < pieces.size() ? pieces[i].c_str() : ""; };
    engine::log("几个数组:%d", static_cast<int>(pieces.size()));
    engine::log("_name:%s", piece(0));
    engine::log("_dex:%s", piece(1));
    engine::log("_url:%s", piece(2));
    showGameKeyText_.insert(showGameKeyText_.end(), pieces.begin(), pieces.end());
}

bool GameConfig::shouldShowInterstitial(int lostCount) const {
    // Tested first because a frequency of 0 would divide by zero below. With 3, lost counts 3, 6
    // and 9 ask for an interstitial; a count of 0 does so for every positive frequency.
    if (adFrequency_ < 1) return false;
    return lostCount % adFrequency_ == 0;
}
