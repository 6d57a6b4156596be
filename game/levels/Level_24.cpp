/*
 * Runs a race of two runners along two fixed curves and watches who meets the flag. Releasing the
 * picked boy puts both runners at their starts, decides whether the lanes swap and calls StartRun,
 * which gives each a timed curve. While they run, update compares their boxes with the flag's, and
 * touchMoved may slide the flag by its handle; a hit goes to finish, which stops the checks and
 * ends the level. Running actions double as the race's state: with none on the boy, the next touch
 * picks him.
 */
#include "game/levels/Level_24.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/LayerColor.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <string>
#include <vector>

using engine::Rect;
using engine::Sprite;
using engine::Vec2;

namespace {

// The two lanes, as offsets from C in running order: anticlockwise from the
// top right, round the left end, to the right end of the bottom straight.
const std::vector<Vec2> kInnerLane = {{404, 144},   {354, 144},   {304, 144},   {254, 144},  {204, 144},  {154, 144},
                                      {104, 144},   {54, 144},    {4, 144},     {-54, 144},  {-104, 144}, {-167, 140},
                                      {-228, 125},  {-263, 90},   {-302, 48},   {-315, 4},   {-312, -44}, {-285, -106},
                                      {-241, -155}, {-167, -180}, {-104, -170}, {-54, -170}, {4, -170},   {54, -170},
                                      {104, -170},  {154, -170},  {204, -170},  {254, -170}};
// Both lanes have 28 points and pass the flag, which stands at x 0, at their 23rd: (4, -170) on
// the inner lane and (8, -230) here. The flag starts at height -200, between the two.
const std::vector<Vec2> kOuterLane = {{398, 192},   {348, 192},   {298, 192},   {258, 192},  {208, 192},  {158, 192},
                                      {108, 192},   {58, 192},    {8, 192},     {-58, 192},  {-158, 192}, {-214, 192},
                                      {-275, 177},  {-326, 126},  {-370, 55},   {-378, -12}, {-375, -81}, {-341, -155},
                                      {-252, -211}, {-214, -230}, {-158, -230}, {-58, -230}, {8, -230},   {58, -230},
                                      {108, -230},  {158, -230},  {208, -230},  {258, -230}};

// Seconds for a whole lane. The time belongs to the runner, not to the lane, so swapping lanes
// alone does not make the boy faster than the girl.
constexpr double kBoyLap = 3.0;
constexpr double kGirlLap = 2.5;

// The flag's handle slides only strictly within this band: its lower edge
// between these heights below the middle of the window ...
constexpr float kHandleLowest = -248;
constexpr float kHandleHighest = -212;
// ... and the flag itself never stands higher than this (in the window,
// which is always 640 high).
constexpr float kFlagHighest = 167;

// A lane's points in window coordinates.
std::vector<Vec2> inWindow(const std::vector<Vec2>& lane, Vec2 C) {
    // The lanes are kept as offsets so that they fit any window width; the curve needs the
    // absolute points.
    std::vector<Vec2> points;
    points.reserve(lane.size());
    for (Vec2 p : lane) points.push_back(C + p);
    return points;
}

} // namespace

Level_24* Level_24::create() {
    return engine::createAutoreleased(new Level_24(), [](Level_24* l) { return l->init(); });
}

bool Level_24::init() {
    if (!initWithTextureName("Runningman")) return false;
    setLevelTag(35);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(true);
    isSwapped_ = false;
    return true;
}

void Level_24::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("run_BG.mp3", true);
    engine::platform::audio().setMusicVolume(2);
    addPrompts("Level_24", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_24,strategy_1"));

    if (!place("bg_25.png", C)) return;
    if (!(boy_ = place("face_boy.png", C + boyHome_))) return;
    boy_->setUserData(kResting);
    if (!(girl_ = place("face_girl.png", C + girlHome_))) return;
    girl_->setUserData(kResting);
    if (!(finishFlag_ = place("final.png", C + Vec2{0, -200}))) return;

    // An invisible handle over the middle of the flag: the part a finger slides.
    const float flagHeight = finishFlag_->getContentSize().height;
    if (!(flagHandle_ = engine::LayerColor::create({255, 255, 255, 255}, 50, flagHeight))) return;
    // The handle's position is its lower left corner, so half its width (25) and half its height
    // are taken off to centre it on the flag.
    flagHandle_->setPosition(finishFlag_->getPosition() - Vec2{25, flagHeight / 2});
    flagHandle_->setOpacity(0);
    flagHandle_->setUserData(kResting);
    addChild(flagHandle_);

    // Comes last, so a scene whose building stopped early never starts the checks.
    startUpdate();
}

// Also stores the starts of the chosen lanes, which touchEnded uses at the next release. This
// race's runners were already placed from the old values.
void Level_24::StartRun(bool swapped) {
    const Vec2 C = centre();
    boyHome_ = swapped ? kInnerLane.front() : kOuterLane.front();
    girlHome_ = swapped ? kOuterLane.front() : kInnerLane.front();
    if (swapped) VoiceUtil::playEffect("touchmove.mp3", false);

    // Drops what is still running on them, so that each follows a single curve.
    boy_->stopAllActions();
    girl_->stopAllActions();
    boy_->runAction(engine::CatmullRomTo::create(kBoyLap, inWindow(swapped ? kInnerLane : kOuterLane, C)));
    girl_->runAction(engine::CatmullRomTo::create(kGirlLap, inWindow(swapped ? kOuterLane : kInnerLane, C)));
}

bool Level_24::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    if (!boy_ || !girl_ || !finishFlag_ || !flagHandle_) return true;

    // Between races any touch picks the boy: its release starts the next race.
    if (boy_->getUserData() == kResting && boy_->runningActionCount() == 0) {
        boy_->setUserData(kHeld);
        return true;
    }
    // The flag can be taken only during a race, so it cannot be moved into position beforehand.
    const bool racing = boy_->runningActionCount() > 0 || girl_->runningActionCount() > 0;
    if (flagHandle_->getUserData() == kResting && flagHandle_->boundingBox().contains(touchToNodeSpace(touch)) &&
        racing)
        flagHandle_->setUserData(kHeld);
    return true;
}

void Level_24::touchMoved(engine::Touch* touch) {
    if (!boy_ || !flagHandle_ || !finishFlag_) return;
    const Vec2 at = touchToNodeSpace(touch);
    const float dy = touch->delta().y;
    const float H = winSize().height;

    // The boy follows the finger that stays on him, but only in the upper half.
    if (isHeld(boy_) && boy_->boundingBox().contains(at) && boy_->getPositionY() + dy > 0.5f * H) {
        dragBy(boy_, touch);
        return;
    }
    // The negative margin widens the handle's box, so a finger that runs ahead of it keeps hold.
    if (isHeld(flagHandle_) && Utils::shrinkRect(flagHandle_->boundingBox(), -4, -4).contains(at)) {
        const float handleY = flagHandle_->getPositionY() + dy;
        // A step that would leave the band is refused whole, not cut short, and the handle stays
        // held. In a window 640 high the band runs from 72 to 108: from 100, a step of 10 up would
        // give 110 and is dropped, while a step of 5 gives 105 and counts.
        if (handleY <= 0.5f * H + kHandleLowest || handleY >= 0.5f * H + kHandleHighest) return;
        VoiceUtil::playEffect("touchmove.mp3", false);
        flagHandle_->setPositionY(handleY);
        finishFlag_->setPositionY(handleY + finishFlag_->getContentSize().height / 2 + dy);
        engine::log("m_layer:%f m_flag:%f", handleY, finishFlag_->getPositionY());
    }
}

void Level_24::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return;
    if (!boy_ || !girl_) return;

    if (isHeld(boy_)) {
        // Let go a little below his start (never beside or above it), the
        // boy swaps lanes with the girl for this race.
        const Vec2 C = centre();
        const Vec2 b = boy_->getPosition();
        // boyHome_ still holds the start of the lane he ran last, as only StartRun below changes
        // it.
        const Vec2 home = C + boyHome_;
        const engine::Size size = boy_->getContentSize();
        const bool besideHome = home.x - size.width / 2 - 60 < b.x && b.x < home.x + size.width / 2 + 60;
        // For a picture 80 wide and 100 high, he must be less than 100 to either side of his start
        // and more than 10 but less than 200 below it. A plain tap leaves him at his start, fails
        // this test and keeps the lanes as they were.
        const bool belowHome = home.y - size.height / 2 - 150 < b.y && b.y < home.y - 0.1f * size.height;
        if (besideHome && belowHome) isSwapped_ = !isSwapped_;

        VoiceUtil::playEffect("running_walk.mp3", false);
        boy_->setPosition(C + boyHome_);
        girl_->setPosition(C + girlHome_);
        StartRun(isSwapped_);
    }
    // Put down only after StartRun: his lap is running by now, so the next touch tries the flag's
    // handle instead of picking him again.
    putDown(boy_);
    putDown(girl_);
    putDown(flagHandle_);
}

void Level_24::update(float) {
    if (!boy_ || !girl_ || !finishFlag_) return;
    engine::log("qizhi：%f", finishFlag_->getPositionY());

    // A runner counts with the middle of his picture, and only while running.
    const Rect flag = Utils::getRect(finishFlag_);
    auto touchesFlag = [&flag](Sprite* runner) {
        // The box is trimmed on all sides, so a mere brush of the picture's edge against the flag
        // is no hit. The action count keeps a runner who has come to rest from setting it off.
        return Utils::shrinkRect(runner->boundingBox(), 0.3f, 0.3f).intersects(flag) &&
               runner->runningActionCount() > 0;
    };
    if (touchesFlag(boy_)) finish(boy_, girl_);
    if (touchesFlag(girl_)) finish(girl_, boy_);

    if (finishFlag_->getPositionY() > kFlagHighest) finishFlag_->setPositionY(kFlagHighest);
}

void Level_24::finish(Sprite* winner, Sprite* loser) {
    const bool boyWon = winner == boy_;
    // Without this the winner, who still overlaps the flag, would set off the finish again in the
    // next frame.
    unscheduleAll();
    setIsTouchAvailable(false);
    VoiceUtil::playEffect(boyWon ? "run_hihihihihihi.mp3" : "highJump_wuuuu.mp3", false);
    engine::log("%s", boyWon ? "碰撞到主角" : "碰撞到对手");

    const std::string face = boyWon ? "face_boy" : "face_girl";
    // The winner's lap is not stopped: the laughing face is added to it, so he or she runs on to
    // the end of the lane.
    winner->runAction(
        engine::forever(Utils::createFramesAnimate(0.5f, 0.5f, -1, face + "_smile_1.png", face + "_smile_2.png")));
    winner->setFlipX(true);
    if (engine::SpriteFrame* knocked = engine::SpriteFrameCache::instance().frame("final_0.png"))
        finishFlag_->setSpriteFrame(knocked);

    // The girl cries three times over, the boy four.
    const std::string other = boyWon ? "face_girl" : "face_boy";
    // Three pairs make six frames for the girl, four make eight for the boy. The ending follows
    // the last frame, so the length of this list sets how long the result waits.
    std::vector<std::string> tears;
    for (int i = 0; i < (boyWon ? 3 : 4); ++i) {
        tears.push_back(other + "_cry_1.png");
        tears.push_back(other + "_cry_2.png");
    }
    // Ends the loser's lap on the spot, so the crying plays where he or she was caught.
    loser->stopAllActions();
    loser->runAction(engine::seq(Utils::createFramesAnimate(tears, 0.5f, 0.5f, 1),
                                 boyWon ? callGameWin("Level_24,win_Text_1") : callGameOver("Level_24,over_Text_1")));
}

void Level_24::gameWinAnimation() { gameWinAfter(1.5, "Level_24,win_Text_1"); }

void Level_24::gameOverAnimation() { gameOverAfter(0.2, "Level_24,over_Text_1"); }
