#include "game/levels/Level_3.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {

constexpr int kUp = 1;
constexpr int kDown = 2;
// The explosion's tag on the level layer.
constexpr int kBoomTag = 3;

engine::Label* numberLabel(int count, engine::Color3B colour) {
    engine::Label* label = engine::Label::create(int_to_string(count), "Helvetica", 100);
    if (label) label->setColor(colour);
    return label;
}

} // namespace

Level_3* Level_3::create() {
    return engine::createAutoreleased(new Level_3(), [](Level_3* l) { return l->init(); });
}

bool Level_3::init() {
    if (!initWithTextureName("click_many_times")) return false;
    setLevelTag(42);
    touchOnButton1_.reset();
    touchOnButton2_.reset();
    touchOnButton3_.reset();
    touchOnConfirm_.reset();
    greenShuffled_ = redShuffled_ = yellowShuffled_ = false;
    shuffleCounter_ = 0;
    setIsTouchAvailable(true);
    // Whole touch sets from entering on; switching it off ends every touch
    // registration of the level, the single-touch one included.
    setTouchEnabled(true);
    signUpForTouches(TouchKind::Single);
    return true;
}

void Level_3::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("3_times_1.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_3", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_3,strategy_1"));

    redCount_ = static_cast<int>(engine::random48::next() % 12 + 5);
    greenCount_ = static_cast<int>(engine::random48::next() % 12 + 5);
    yellowCount_ = static_cast<int>(engine::random48::next() % 12 + 5);

    if (!place("click_manytime_bg.png", C, -1)) return;

    const engine::Color3B ink{65, 33, 16};
    titleLabel_ = engine::Label::create(Utils::getString("Level_3", "game_text_1"), "fzktjt.ttf", 60);
    subtitleLabel_ = engine::Label::create(Utils::getString("Level_3", "game_text_2"), "fzktjt.ttf", 35);
    if (!titleLabel_ || !subtitleLabel_) return;
    titleLabel_->setColor(ink);
    titleLabel_->setPosition(C + Vec2{0, 180});
    addChild(titleLabel_);
    subtitleLabel_->setColor(ink);
    subtitleLabel_->setPosition(C + Vec2{0, 122});
    addChild(subtitleLabel_);

    places_ = {C, C + Vec2{-270, 0}, C + Vec2{270, 0}};
    if (!(button2_ = place("button2_01.png", places_[0]))) return;
    if (!(button1_ = place("button1_01.png", places_[1]))) return;
    if (!(button3_ = place("button3_01.png", places_[2]))) return;
    if (!(confirmButton_ = place("confirm_01.png", C + Vec2{0, -189}))) return;
    for (Sprite* button : {button1_, button2_, button3_, confirmButton_}) button->setUserData(kUp);

    // Each button carries the number of another colour.
    if ((yellowLabel_ = numberLabel(yellowCount_, {212, 173, 0}))) addChild(yellowLabel_);
    if ((greenLabel_ = numberLabel(greenCount_, {18, 118, 51}))) addChild(greenLabel_);
    if ((redLabel_ = numberLabel(redCount_, {156, 20, 53}))) addChild(redLabel_);
    if (!yellowLabel_ || !greenLabel_ || !redLabel_) return;
    refreshLabels();

    startUpdate();
}

void Level_3::update(float) { refreshLabels(); }

void Level_3::refreshLabels() {
    yellowLabel_->setString(int_to_string(yellowCount_));
    greenLabel_->setString(int_to_string(greenCount_));
    redLabel_->setString(int_to_string(redCount_));
    yellowLabel_->setPosition(button1_->getPosition());
    greenLabel_->setPosition(button2_->getPosition());
    redLabel_->setPosition(button3_->getPosition());
}

void Level_3::multiTouchBegan(const engine::TouchSet& touches) {
    // A scene whose building stopped early has no labels to lower.
    if (!redLabel_) return;
    struct Key {
        Sprite* button;
        engine::RefPtr<Touch>& record;
        const char* pressed;
    };
    const Key keys[] = {{button2_, touchOnButton2_, "button2_02.png"},
                        {button3_, touchOnButton3_, "button3_02.png"},
                        {button1_, touchOnButton1_, "button1_02.png"},
                        {confirmButton_, touchOnConfirm_, "confirm_02.png"}};
    for (Touch* touch : touches) {
        for (const Key& key : keys) {
            if (!checkTouch(touch, key.button) || key.button->getUserData() != kUp) continue;
            if (!key.record) {
                key.record = touch;
                setDisplayFrame(key.button, key.pressed);
            }
            key.button->setUserData(kDown);
            break;
        }
    }
}

void Level_3::multiTouchEnded(const engine::TouchSet& touches) {
    if (!redLabel_) return;
    struct Key {
        Sprite* button;
        int* count; // null: confirm lowers nothing
    };
    const Key keys[] = {
        {button1_, &greenCount_}, {button2_, &redCount_}, {button3_, &yellowCount_}, {confirmButton_, nullptr}};
    for (Touch* touch : touches) {
        for (const Key& key : keys) {
            if (!checkTouch(touch, key.button) || key.button->getUserData() != kDown) continue;
            VoiceUtil::playEffect("common_click4.mp3", false);
            key.button->setUserData(kUp);
            if (key.count) --*key.count;
            break;
        }
        releaseRecord(touch);
        if (touch == touchOnConfirm_.get()) {
            touchOnConfirm_.reset();
            setDisplayFrame(confirmButton_, "confirm_01.png");
            if (confirm()) return;
        }
    }

    // A confirm in this set has decided the level: nothing else may end it again.
    if (!getIsTouchAvailable()) return;

    if (yellowCount_ < 0 || redCount_ < 0 || greenCount_ < 0) {
        explode();
        return;
    }
    if (yellowCount_ <= 2 && redCount_ <= 2) {
        VoiceUtil::playEffect("zero_haha.mp3", false);
        // From the opacity they have: numbers already gone stay gone.
        for (engine::Label* label : {greenLabel_, redLabel_, yellowLabel_})
            stopAndRun(label, engine::FadeTo::create(1.0, 0));
        return;
    }
    if (yellowCount_ == 1 && !yellowShuffled_) {
        yellowShuffled_ = true;
        shuffle();
        return;
    }
    if (greenCount_ == 1 && !greenShuffled_) {
        greenShuffled_ = true;
        shuffle();
        return;
    }
    if (redCount_ == 1 && !redShuffled_) {
        redShuffled_ = yellowShuffled_ = true;
        shuffle();
    }
}

// A lost touch lowers nothing and decides nothing: the button it pressed is
// up again, so that the next press of it counts (confirm included).
void Level_3::multiTouchCancelled(const engine::TouchSet& touches) {
    if (!redLabel_) return;
    for (Touch* touch : touches) {
        if (Sprite* button = releaseRecord(touch)) button->setUserData(kUp);
        if (touch == touchOnConfirm_.get()) {
            touchOnConfirm_.reset();
            setDisplayFrame(confirmButton_, "confirm_01.png");
            confirmButton_->setUserData(kUp);
        }
    }
}

Sprite* Level_3::releaseRecord(const Touch* touch) {
    const struct {
        Sprite* button;
        engine::RefPtr<Touch>& record;
        const char* normal;
    } keys[] = {{button1_, touchOnButton1_, "button1_01.png"},
                {button2_, touchOnButton2_, "button2_01.png"},
                {button3_, touchOnButton3_, "button3_01.png"}};
    for (const auto& key : keys) {
        if (touch != key.record.get()) continue;
        key.record.reset();
        setDisplayFrame(key.button, key.normal);
        return key.button;
    }
    return nullptr;
}

// The confirm touch ended, wherever it was lifted; true when it won.
bool Level_3::confirm() {
    setIsTouchAvailable(false);
    setTouchEnabled(false);
    unscheduleAll();

    if (greenCount_ == 0 && redCount_ == 0 && yellowCount_ == 0) {
        VoiceUtil::playEffect("zero_win_bububu.mp3", false);
        // A fade-out begun by the last release must not hide them again.
        for (engine::Label* label : {greenLabel_, redLabel_, yellowLabel_})
            stopAndRun(label, engine::seq(engine::FadeIn::create(0.5), engine::ScaleTo::create(2.0, 1.2f)));
        gameWinAfter(3.0, "Level_3,win_text_1");
        return true;
    }
    VoiceUtil::playEffect("zero_lose.mp3", false);
    titleLabel_->runAction(
        engine::seq(engine::spawn(engine::TintTo::create(0.1, 255, 0, 0), engine::Blink::create(1.0, 4)),
                    engine::ScaleTo::create(3.0, 1.2f), callGameOver("Level_3,over_text_1")));
    return false;
}

void Level_3::explode() {
    setIsTouchAvailable(false);
    setTouchEnabled(false);
    VoiceUtil::playEffect("boom.mp3", false);
    // The counts are final: show them once more and let the falling number fall.
    refreshLabels();
    unscheduleAll();

    // The first negative count, yellow, red, green: the button that lowers it
    // blows up, and the number of its colour (on another button) drops away.
    Sprite* button = button1_;
    engine::Label* label = greenLabel_;
    if (yellowCount_ < 0) {
        button = button3_;
        label = yellowLabel_;
    } else if (redCount_ < 0) {
        button = button2_;
        label = redLabel_;
    }
    label->runAction(engine::seq(engine::MoveBy::create(1.0, {0, -200}), engine::ScaleTo::create(1.5, 1.8f)));
    engine::log("点过头了,游戏结束");

    Sprite* boom = placeIn(this, "general_boom_1.png", button->getPosition(), 10, kBoomTag);
    if (!boom) {
        gameOverAfter(3.0, "Level_3,over_text_2");
        return;
    }
    boom->setScale(3.0f);
    Utils::playAnimation(boom, 0.2f, 0.4f, 12, "general_boom_1.png", "general_boom_2.png");
    gameOverAfter(3.0, "Level_3,over_text_2", boom);
}

// The buttons take three different places, a step of 1 or 2 apart (mod 3);
// the labels follow them.
void Level_3::shuffle() {
    const int step = static_cast<int>(engine::random48::next() % 2) + 1;
    button1_->setPosition(places_[shuffleCounter_ % 3]);
    engine::log("green:%d", shuffleCounter_ % 3);
    shuffleCounter_ += step;
    button2_->setPosition(places_[shuffleCounter_ % 3]);
    engine::log("red:%d", shuffleCounter_ % 3);
    shuffleCounter_ += step;
    button3_->setPosition(places_[shuffleCounter_ % 3]);
    engine::log("yellow:%d", shuffleCounter_ % 3);
}
