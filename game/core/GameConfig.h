// Everything the game remembers, in one object: coins ("score"), strategy
// points, deaths, the sound switch, the flags the host sets while the game
// runs, and the flags of the comment and new-game reward checks.
//
// Persisted fields are read once, in init(); from then on this object is the
// truth and every change of a persisted field is written to the engine's
// key-value store and flushed at once. A flush that fails is logged; the
// value stays in memory and in the store's pending changes, and the next
// successful flush writes it.
//
// The starting gift (300 coins, 2 strategy points) is given when the stored
// value is absent, which the store reports with the sentinel −999; writing it
// makes it present, so it is given once per installation.
#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>
#include <vector>

class GameConfig : public engine::Ref {
public:
    // One record of another game offered by the selector: keys "name" and "url".
    using MoreVersionRecord = std::map<std::string, std::string>;
    using MoreVersionList = std::vector<MoreVersionRecord>;
    using StringList = std::vector<std::string>;

    static constexpr int kAbsent = -999;
    static constexpr int kStartingScore = 300;
    static constexpr int kStartingStrategy = 2;

    // The single instance, created (and initialised from the store) on first use.
    static GameConfig* shareConfig();
    // Drops the instance, as the end of the process would; the next
    // shareConfig() reads the store again. For relaunches and tests.
    static void purgeConfig();

    // --- slots, in the order the rest of the game knows them ---------------
    virtual bool getIsPause() const { return isPause_; }
    virtual void setIsPause(bool v) { isPause_ = v; }
    virtual bool getIsMute4Effect() const { return isMute4Effect_; }
    virtual void setIsMute4Effect(bool v);
    virtual bool getIsMute4BackgroundMusic() const { return isMute4BackgroundMusic_; }
    virtual void setIsMute4BackgroundMusic(bool v);
    virtual int getScore() const { return score_; }
    virtual void setScore(int v);
    virtual int getStrategyLeft() const { return strategyLeft_; }
    virtual void setStrategyLeft(int v);
    virtual int getDeadCount() const { return deadCount_; }
    virtual void setDeadCount(int v);
    virtual int getFailureTimes() const { return failureTimes_; }
    virtual void setFailureTimes(int v) { failureTimes_ = v; }
    virtual const MoreVersionList& getMoreVersion() const { return moreVersion_; }
    virtual void setMoreVersion(const MoreVersionList& list) { moreVersion_ = list; }
    virtual int getShowComment() const { return showComment_; }
    virtual void setShowComment(int v) { showComment_ = v; }
    virtual bool getIsOtherMoreGame() const { return isOtherMoreGame_; }
    virtual void setIsOtherMoreGame(bool v) { isOtherMoreGame_ = v; }
    virtual int getADFrequency() const { return adFrequency_; }
    virtual void setADFrequency(int v) { adFrequency_ = v; }
    virtual bool getIsDownloadFinishNewGame() const { return isDownloadFinishNewGame_; }
    virtual void setIsDownloadFinishNewGame(bool v);
    virtual bool getIsDownNewGame() const { return isDownNewGame_; }
    virtual void setIsDownNewGame(bool v) { isDownNewGame_ = v; }
    virtual bool getIsPass() const { return isPass_; }
    virtual void setIsPass(bool v) { isPass_ = v; }
    virtual bool getIsPassAllLevelShareHelp() const { return isPassAllLevelShareHelp_; }
    virtual void setIsPassAllLevelShareHelp(bool v) { isPassAllLevelShareHelp_ = v; }
    virtual bool getIsHidden() const { return isHidden_; }
    virtual void setIsHidden(bool v) { isHidden_ = v; }
    virtual bool getIsHiddenAD() const { return isHiddenAD_; }
    virtual void setIsHiddenAD(bool v) { isHiddenAD_ = v; }
    virtual bool getIsCommentFinish() const { return isCommentFinish_; }
    virtual void setIsCommentFinish(bool v);
    virtual bool getIsCommentLink() const { return isCommentLink_; }
    virtual void setIsCommentLink(bool v) { isCommentLink_ = v; }
    virtual bool getIsLevelCommentLink() const { return isLevelCommentLink_; }
    virtual void setIsLevelCommentLink(bool v) { isLevelCommentLink_ = v; }
    virtual bool getIsLevelCommentFinish() const { return isLevelCommentFinish_; }
    virtual void setIsLevelCommentFinish(bool v) { isLevelCommentFinish_ = v; }
    virtual int getTimeNum1() const { return timeNum1_; }
    virtual void setTimeNum1(int v) { timeNum1_ = v; }
    virtual int getTimeNum2() const { return timeNum2_; }
    virtual void setTimeNum2(int v) { timeNum2_ = v; }
    virtual int getScoreChange() const { return scoreChange_; }
    virtual void setScoreChange(int v) { scoreChange_ = v; }
    virtual int getStrategyLeftChange() const { return strategyLeftChange_; }
    virtual void setStrategyLeftChange(int v) { strategyLeftChange_ = v; }
    virtual int getLifeChange() const { return lifeChange_; }
    virtual void setLifeChange(int v) { lifeChange_ = v; }
    virtual const std::vector<int>& getAllowStrategyLevel() const { return allowStrategyLevel_; }
    virtual void setAllowStrategyLevel(const std::vector<int>& list) { allowStrategyLevel_ = list; }
    virtual bool getIsOpenInAdClose() const { return isOpenInAdClose_; }
    virtual void setIsOpenInAdClose(bool v);
    virtual bool getIsClosedAD() const { return isClosedAD_; }
    virtual void setIsClosedAD(bool v);
    virtual bool getEnterBackground() const { return enterBackground_; }
    virtual void setEnterBackground(bool v) { enterBackground_ = v; }
    virtual int getStrangerDied() const { return strangerDied_; }
    virtual void setStrangerDied(int v) { strangerDied_ = v; }
    virtual const StringList& getAdWallMes() const { return adWallMes_; }
    virtual void setAdWallMes(const StringList& list) { adWallMes_ = list; }
    virtual bool getIsShowGameKey() const { return isShowGameKey_; }
    virtual void setIsShowGameKey(bool v);
    // An int 0/1 kept under a boolean key.
    virtual int getIsHadEnterShowGameKey() const { return isHadEnterShowGameKey_; }
    virtual void setIsHadEnterShowGameKey(int v);
    virtual bool getIsShow1006Gamekey() const { return isShow1006Gamekey_; }
    virtual void setIsShow1006Gamekey(bool v) { isShow1006Gamekey_ = v; }
    virtual const StringList& getShowGameKeyText() const { return showGameKeyText_; }
    virtual void setShowGameKeyText(const StringList& list) { showGameKeyText_ = list; }
    virtual bool getIsCoinPacks() const { return isCoinPacks_; }
    virtual void setIsCoinPacks(bool v) { isCoinPacks_ = v; }
    virtual bool getIsYiqibi() const { return isYiqibi_; }
    virtual void setIsYiqibi(bool v) { isYiqibi_ = v; }
    virtual int getNumPushAD() const { return numPushAD_; }
    virtual void setNumPushAD(int v) { numPushAD_ = v; }
    virtual bool getIsAddCoinFinishNewGame() const { return isAddCoinFinishNewGame_; }
    virtual void setIsAddCoinFinishNewGame(bool v);
    virtual bool getIsAddCoinNewGame() const { return isAddCoinNewGame_; }
    virtual void setIsAddCoinNewGame(bool v) { isAddCoinNewGame_ = v; }
    virtual bool getIsLanguageChinese() const { return isLanguageChinese_; }
    virtual void setIsLanguageChinese(bool v) { isLanguageChinese_ = v; }
    virtual bool getIsLanguageEnglish() const { return isLanguageEnglish_; }
    virtual void setIsLanguageEnglish(bool v) { isLanguageEnglish_ = v; }
    virtual int getAddCoinNewGame() const { return addCoinNewGame_; }
    virtual void setAddCoinNewGame(int v) { addCoinNewGame_ = v; }
    // Read from the store at start; a host change is not written back.
    virtual int getShareAddCoinPic() const { return shareAddCoinPic_; }
    virtual void setShareAddCoinPic(int v) { shareAddCoinPic_ = v; }
    virtual bool getIsWhoIdeaLevel() const { return isWhoIdeaLevel_; }
    virtual void setIsWhoIdeaLevel(bool v) { isWhoIdeaLevel_ = v; }

    virtual bool init();

    // --- counters ----------------------------------------------------------
    // Each adds n (negative spends), writes and flushes its key, adds n to its
    // change counter and returns the new value.
    int addScore(int n);
    int addStrategy(int n);
    int addDeatCount(int n);
    void failureAgain() { ++failureTimes_; }

    // The last offer-wall total already paid out; read from the store on every call.
    int getDMScore();
    void setDMScore(int v);

    // "name|url|name|url…": appends one record per complete pair; "" and "null" add nothing.
    void setMoreVersion(const char* text);
    // "name|description|url": appends every piece.
    void setShowGameKeyText(const char* text);

    // Whether the lost dialog that brings the run's count of lost dialogs to
    // `lostCount` asks for an interstitial. The host may set any frequency;
    // one below 1 means "never" (there is no sensible every-0th or every-−2nd).
    bool shouldShowInterstitial(int lostCount) const;

    static constexpr const char* kKeyBackgroundMusic = "key_b_background_music";
    static constexpr const char* kKeyEffect = "key_b_effect";
    static constexpr const char* kKeyScore = "key_score";
    static constexpr const char* kKeyStrategyLeft = "key_strategy_left";
    static constexpr const char* kKeyCommentFinish = "key_CommentFinish";
    static constexpr const char* kKeyDeadCount = "key_deadCount";
    static constexpr const char* kKeyOpenInAd = "key_isOpenInAd";
    static constexpr const char* kKeyClosedAD = "key_isClosedAD";
    static constexpr const char* kKeyShowGameKey = "key_is_ShowGameKey";
    static constexpr const char* kKeyHadShowGameKey = "key_is_isHadShowGameKey";
    static constexpr const char* kKeyDownloadFinishNewGame = "key_DownloadFinishNewGame";
    static constexpr const char* kKeyAddCoinFinishNewGame = "key_AddCoinFinishNewGame";
    static constexpr const char* kKeyShareAddCoinPic = "key_share_add_coin_pic";
    static constexpr const char* kKeyDMScore = "key_DMScore";

protected:
    GameConfig() = default;
    ~GameConfig() override = default;

private:
    void persistBool(const char* key, bool value);
    void persistInt(const char* key, int value);

    bool isPause_ = false;
    bool isMute4Effect_ = false;
    bool isMute4BackgroundMusic_ = false;
    int score_ = 0;
    int strategyLeft_ = 0;
    int deadCount_ = 0;
    int failureTimes_ = 0;
    MoreVersionList moreVersion_;
    int showComment_ = 0;
    bool isOtherMoreGame_ = false;
    int adFrequency_ = 0;
    bool isDownloadFinishNewGame_ = false;
    bool isDownNewGame_ = false;
    bool isPass_ = false;
    bool isPassAllLevelShareHelp_ = false;
    bool isHidden_ = false;
    bool isHiddenAD_ = false;
    bool isCommentFinish_ = false;
    bool isCommentLink_ = false;
    bool isLevelCommentLink_ = false;
    bool isLevelCommentFinish_ = false;
    int timeNum1_ = 0;
    int timeNum2_ = 0;
    int scoreChange_ = 0;
    int strategyLeftChange_ = 0;
    int lifeChange_ = 0;
    std::vector<int> allowStrategyLevel_;
    bool isOpenInAdClose_ = false;
    bool isClosedAD_ = false;
    bool enterBackground_ = false;
    int strangerDied_ = 0;
    StringList adWallMes_;
    bool isShowGameKey_ = false;
    int isHadEnterShowGameKey_ = 0;
    bool isShow1006Gamekey_ = false;
    StringList showGameKeyText_;
    bool isCoinPacks_ = false;
    bool isYiqibi_ = false;
    int numPushAD_ = 0;
    bool isAddCoinFinishNewGame_ = false;
    bool isAddCoinNewGame_ = false;
    bool isLanguageChinese_ = false;
    bool isLanguageEnglish_ = false;
    int addCoinNewGame_ = 0;
    int shareAddCoinPic_ = 0;
    bool isWhoIdeaLevel_ = false;
    int dmScore_ = 0;
};
