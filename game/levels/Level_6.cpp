/*
 * Runs a scene where the player clears a pile of things by swiping the top one away until the last
 * can be pressed. mask_ holds the pile top first, and only its front item answers to a touch.
 * touchBegan picks what a finger does (win, set off a device or drag), touchMoved carries the
 * item, and touchEnded throws it or calls putBack. trackedTouch_ limits this to one finger at a
 * time, and the touch gate stays shut for the first 4 s and closes again as soon as the outcome is
 * decided.
 */
#include "game/levels/Level_6.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteBatchNode.h"
#include "game/core/GameConfig.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::call;
using engine::delay;
using engine::FadeIn;
using engine::FadeOut;
using engine::MoveBy;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// A swipe of this length (start to end) throws the top item off the pile.
constexpr float kThrowDistance = 180;
// A press this close to a power button switches the device on.
constexpr float kPowerReach = 35;

// Where each device's power button is (from the window centre), and where in
// its cover the explosion shows, at what scale.
const struct {
    int tag;
    Vec2 spot;
    Vec2 boomAt;
    float scale;
} kPowerButtons[] = {
    {1, {309, -149}, {280, 320}, 1.0f}, // notebook
    {2, {327, -38}, {152, 130}, 0.8f},  // tablet
    {3, {197, -32}, {82, 55}, 0.3f},    // phone
};

} // namespace

Level_6* Level_6::create() {
    return engine::createAutoreleased(new Level_6(), [](Level_6* l) { return l->init(); });
}

bool Level_6::init() {
    if (!initWithTextureName("watch_TV")) return false;
    setLevelTag(29);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(false);
    dragItem_ = nullptr;
    trackedTouch_.reset();
    return true;
}

void Level_6::initScene() {
    const Vec2 C = centre();
    const engine::Size W = winSize();
    VoiceUtil::playBackgroundMusic("6_TV.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_6", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_6,strategy_1"));

    if (!place("bg_06.png", C + Vec2{150, 0})) return;
    if (!(boyHead_ = place("boy_head.png", C + Vec2{-164, 163}, 1))) return;
    // A child of the head, so gameOverAnimation removes it together with the head's children;
    // boyFace_ must not be used after that.
    if (!(boyFace_ = placeIn(boyHead_, "boy_face_1.png", {}))) return;
    boyFace_->setAnchorPoint({0, 0});
    if (!(girlFace_ = place("girl_face.png", C + Vec2{-306, 76}, 1))) return;
    if (!(girlHand_ = place("girl_hand.png", C + Vec2{-272, -50}, 1))) return;
    if (!(tv_ = place("tv.png", {W.width, 425}, 1))) return;
    tv_->setAnchorPoint({0, 0});

    // The pile, bottom first; each device wears its screen as a cover.
    const struct {
        const char* frame;
        const char* cover;
        Vec2 at;
        int tag;
    } pile[] = {
        {"remote_control.png", nullptr, {228, -174}, kRemote},
        {"desk.png", nullptr, {229, -134}, kDesk},
        {"iphone.png", "iphone_cover.png", {247, -23}, kPhone},
        {"ipad.png", "ipad_cover.png", {230, -7}, kTablet},
        {"notebook.png", "notebook_cover.png", {186, -66}, kNotebook},
    };
    std::vector<engine::RefPtr<engine::Sprite>> topFirst;
    for (int z = 1; const auto& p : pile) {
        engine::Sprite* item = place(p.frame, C + p.at, z++, p.tag);
        if (!item) return;
        if (p.cover) {
            engine::Sprite* cover = placeIn(item, p.cover, {}, 0, 0);
            if (!cover) return;
            cover->setAnchorPoint({0, 0});
        }
        // Inserting at the front turns the bottom-first table round: the notebook, placed last,
        // becomes mask_.front().
        topFirst.insert(topFirst.begin(), item);
    }
    setMask(std::move(topFirst));

    // She asks, he promises; then the player may act.
    VoiceUtil::playEffect("tv_talk.mp3", false);
    girlFace_->runAction(seq(Utils::createFramesAnimate(0.35f, 0.35f, 8, "girl_says_1.png", "girl_says_2.png"),
                             call([this] { setDisplayFrame(girlFace_, "girl_face.png"); })));
    say("女:人家想看偶像剧嘛…", 0, 0.2, 0.4);
    boyFace_->runAction(
        seq(delay(2.5), spawn(call([this] { speakEffect(); }),
                              Utils::createFramesAnimate(0.35f, 0.35f, 8, "boy_face_1.png", "boy_face_2.png"))));
    say("男:我播给你看", 2.5, 0.3, 0.5);
    runAction(seq(delay(4.0), call([this] { allowOperate(); })));
}

void Level_6::say(const char* line, double wait, double fadeIn, double fadeOut) {
    engine::Label* label = engine::Label::create(line, "fzktjt.ttf", 30);
    if (!label) return;
    label->setColor({0, 0, 0});
    label->setOpacity(0);
    label->setPosition(centre() + Vec2{121, 205});
    addChild(label, 1);
    // The label waits at opacity 0 and lives wait + fadeIn + 2 + fadeOut seconds: the first line
    // is gone after 2.6 s, just after the second begins at 2.5.
    label->runAction(
        seq(delay(wait), FadeIn::create(fadeIn), delay(2), FadeOut::create(fadeOut), engine::RemoveSelf::create()));
}

void Level_6::allowOperate() { setIsTouchAvailable(true); }

bool Level_6::touchBegan(engine::Touch* touch) {
    // Every touch is claimed; only one at a time is followed.
    if (!GameScene::touchBegan(touch) || trackedTouch_) return true;
    trackedTouch_ = touch;
    dragItem_ = nullptr;
    // An item on its way back has an action running for 0.6 s; a finger put down meanwhile is
    // tracked but drags nothing, so a drag never mixes with that motion. A thrown item has left
    // mask_ and does not block.
    for (engine::Sprite* item : mask_)
        if (item->runningActionCount() > 0) return true;
    if (mask_.empty()) return true;

    engine::Sprite* top = mask_.front();
    if (checkTouch(touch, top) && top->getTag() == kRemote) {
        VoiceUtil::playEffect("tv_open.mp3", false);
        setIsTouchAvailable(false);
        trackedTouch_.reset();
        // The TV's left edge starts at the window width, so this pan leaves its right edge 200
        // short of the window's: with a window of 960 and a TV of 600 the pan is -800 and the TV
        // covers 160 to 760.
        const float pan = -tv_->getContentSize().width - 200;
        getActors()->runAction(seq(engine::MoveTo::create(0.8, {pan, 0}), call([this] { gameWinAnimation(); })));
        return true;
    }
    // Tested before the drag, so a press on the power button never picks the device up.
    if (pressedPower(touch, top)) return true;
    // Only the item on top moves; the remote under everything never does.
    if (mask_.size() > 1 && checkTouch(touch, top)) dragItem_ = top;
    return true;
}

bool Level_6::pressedPower(engine::Touch* touch, engine::Sprite* top) {
    for (const auto& button : kPowerButtons) {
        if (button.tag != top->getTag()) continue;
        engine::Node* cover = top->childByTag(0);
        // The limit itself counts: 21 across and 28 up from the spot is a distance of 35 and sets
        // the device off.
        if (!cover || touchToNodeSpace(touch).distance(centre() + button.spot) > kPowerReach) return false;
        VoiceUtil::playEffect("boom.mp3", false);
        if (engine::Sprite* boom = placeIn(cover, "cover_boom_1.png", button.boomAt)) {
            boom->setScale(button.scale);
            boom->runAction(seq(
                Utils::createFramesAnimate(0.4f, 0.4f, 1, "cover_boom_1.png", "cover_boom_2.png", "cover_boom_3.png"),
                delay(0.3), call([this] { gameOverAnimation(); })));
        }
        setIsTouchAvailable(false);
        trackedTouch_.reset();
        return true;
    }
    return false;
}

void Level_6::touchMoved(engine::Touch* touch) {
    // Under the pause menu a finger put down before it drags nothing.
    if (!getIsTouchAvailable() || GameConfig::shareConfig()->getIsPause()) return;
    if (touch != trackedTouch_.get() || !dragItem_) return;
    dragItem_->setPosition(dragItem_->getPosition() + touch->delta());
}

void Level_6::touchEnded(engine::Touch* touch) {
    if (!getIsTouchAvailable() || touch != trackedTouch_.get()) return;
    // Start to end in a straight line, not along the path: 108 across and 144 up makes 180 and
    // throws, while a long loop back to the start does not.
    if (dragItem_ && touch->startLocation().distance(touch->location()) >= kThrowDistance) {
        VoiceUtil::playEffect("tv_hiupu.mp3", false);
        // Takes the item to minus its own height: from y 200 with a height of 150 it falls 350 and
        // ends at -150, below the window.
        const float fall = dragItem_->getPositionY() + dragItem_->getContentSize().height;
        dragItem_->runAction(
            seq(spawn(engine::EaseBackIn::create(MoveBy::create(1, {0, -fall})), engine::RotateTo::create(1, 1080),
                      engine::ScaleTo::create(1, 0), FadeOut::create(1)),
                engine::RemoveSelf::create()));
        // Leaves the pile at once while the fall still runs, so the next item can be handled right
        // away. dragItem_ is compared here and so is cleared only afterwards.
        std::erase_if(mask_, [this](const engine::RefPtr<engine::Sprite>& item) { return item.get() == dragItem_; });
    } else {
        putBack(touch);
    }
    dragItem_ = nullptr;
    trackedTouch_.reset();
}

// A lost finger throws nothing: its item goes back and the next finger is followed.
void Level_6::touchCancelled(engine::Touch* touch) {
    if (touch != trackedTouch_.get()) return;
    putBack(touch);
    dragItem_ = nullptr;
    trackedTouch_.reset();
}

// From start (100, 100) and previous (160, 140) the item has moved (60, 40), so it goes back by
// (-60, -40).
void Level_6::putBack(engine::Touch* touch) {
    // The item moved with every event but the last: by previous − start.
    const Vec2 back = touch->startLocation() - touch->previousLocation();
    // No action for a zero way back: it would move nothing yet block new drags for 0.6 s.
    if (dragItem_ && back != Vec2{}) dragItem_->runAction(MoveBy::create(0.6, back));
}

void Level_6::speakEffect() { VoiceUtil::playEffect("tv_talk.mp3", false); }

void Level_6::gameOverAnimation() {
    VoiceUtil::playEffect("tv_hit.mp3", false);
    say("女:你妹的，吓坏老娘了！", 0, 0.2, 0.4);
    Utils::playAnimation(girlFace_, 0.4f, 0.4f, 5, "girl_angry_1.png", "girl_angry_2.png");
    Utils::playAnimation(girlHand_, 0.5f, 0.5f, 4, "girl_slap_1.png", "girl_slap_2.png");
    // The face would otherwise still lie on the bruised head.
    boyHead_->removeAllChildren(true);
    setDisplayFrame(boyHead_, "boy_bruise.png");
    // Two rounds of 1 s each fit into the 2.2 s before the loss.
    boyHead_->runAction(
        engine::repeat(seq(engine::FlipX::create(false), delay(0.5), engine::FlipX::create(true), delay(0.5)), 2));
    gameOverAfter(2.2, "Level_6,over_Text_1");
}

void Level_6::gameWinAnimation() {
    VoiceUtil::playEffect("flappy_smile.mp3", false);
    // Faded in over 1 s, which leaves another second to see it; without the picture the win still
    // comes.
    if (engine::Sprite* show = placeIn(tv_, "tv_show.png", {})) {
        show->setAnchorPoint({0, 0});
        show->setOpacity(0);
        show->runAction(FadeIn::create(1));
    }
    gameWinAfter(2.0, "Level_6,win_Text_1");
}
