/*
 * Builds four wires with their buttons from one table and plays them against a clock. Two things
 * drive the level after setup: sinpCallback on a button press and timeCountdown once a second;
 * either can end in explode, while only the press that cuts the last wire leads to the win.
 * Progress is nextWire_ together with the count left in each wire's tag, and both ways out stop
 * the clock so that one result cannot follow the other.
 */
#include "game/levels/Level_5.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <utility>

using engine::call;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// The clock's text.
std::string clockText(int seconds) { return strFormat("00:%02d", seconds); }

// Where a wire's count is written: on the level layer, or on the note that
// carries it (and slides away with it).
enum class CountOn { Layer, Three, Four };

// What differs from wire to wire. initScene numbers the rows from 1 and nextWire_ follows those
// numbers, so moving a row changes the order of cutting as well.
struct Wire {
    const char* uncut;
    const char* cut;
    const char* normal;
    const char* pressed;
    CountOn countOn;
    Vec2 count; // from C on the level layer, or inside the note
    Vec2 wire;
    Vec2 button;
};

// In the order they are made: red, green, blue, yellow (wire numbers 1 to 4).
const Wire kWires[] = {
    {"line-red-1.png",
     "line-red-2.png",
     "red-button-1.png",
     "red-button-2.png",
     CountOn::Layer,
     {-167, 107},
     {-16, 46},
     {-119, -226}},
    {"line-green-1.png",
     "line-green-2.png",
     "green-button-1.png",
     "green-button-2.png",
     CountOn::Layer,
     {-167, 44},
     {207, 47},
     {292, -226}},
    {"line-blue-1.png",
     "line-blue-2.png",
     "blue-button-1.png",
     "blue-button-2.png",
     CountOn::Three,
     {237, 32},
     {125, 36},
     {156, -226}},
    {"line-yellow-1.png",
     "line-yellow-2.png",
     "yellow-button-1.png",
     "yellow-button-2.png",
     CountOn::Four,
     {237, 32},
     {46, 36},
     {21, -226}},
};

} // namespace

Level_5* Level_5::create() {
    return engine::createAutoreleased(new Level_5(), [](Level_5* l) { return l->init(); });
}

bool Level_5::init() {
    if (!initWithTextureName("demolishes_bomb")) return false;
    setLevelTag(44);
    nextWire_ = 1;
    return true;
}

void Level_5::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("5_bomb_1.mp3", true);
    engine::platform::audio().setMusicVolume(2.0f); // as loud as it goes
    addPrompts("Level_5", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_5,strategy_1"));

    if (!place("bg_05.png", C)) return;

    remaining_ = 25;
    timeLabel_ = engine::Label::create(clockText(remaining_), "DBLCDTEmpBlAck", 40);
    timeLabel_->setColor({255, 0, 0});
    timeLabel_->setPosition(C + Vec2{96, 145});
    addChild(timeLabel_, 1);

    // Centred in the window: the buttons are placed around C.
    wireMenu_ = engine::Menu::create();
    addChild(wireMenu_, 1);
    int number = 0;
    for (const Wire& w : kWires) {
        ++number;
        // nextBelow(4) yields 0 to 3, so the count is 2 to 5 and a wire never starts out at zero.
        const int count = static_cast<int>(engine::random48::nextBelow(4)) + 2;
        engine::Label* countLabel = engine::Label::create(strFormat("%d", count), "AvenirNext-Heavy", 30);
        if (w.countOn == CountOn::Three) {
            if (!(threeSprite_ = placeIn(this, "three.png", C + Vec2{-267, -18}))) return;
            countLabel->setPosition(w.count);
            threeSprite_->addChild(countLabel, 1);
        } else if (w.countOn == CountOn::Four) {
            if (!(fourSprite_ = placeIn(this, "four.png", C + Vec2{-273, -73}))) return;
            countLabel->setPosition(w.count);
            fourSprite_->addChild(countLabel, 1);
        } else {
            countLabel->setPosition(C + w.count);
            addChild(countLabel, 1);
        }

        // The count becomes the wire's tag and goes down there; the label keeps the starting
        // number, so the player has to count the presses.
        engine::Sprite* wire = place(w.uncut, C + w.wire, 1, count);
        engine::SpriteFrame* cut = engine::SpriteFrameCache::instance().frame(w.cut);
        auto* button = engine::MenuItemImage::createWithFrameNames(w.normal, w.pressed,
                                                                   [this](engine::Ref* item) { sinpCallback(item); });
        if (!wire || !cut || !button) return;
        wire->setUserObject(cut);
        button->setUserObject(wire);
        button->setPosition(w.button);
        wireMenu_->addChild(button, 0, number);
    }
    // Started last: after an early return above, no tick can reach a label or menu that was not
    // made.
    schedule(&Level_5::timeCountdown, 1.0f);
}

void Level_5::sinpCallback(engine::Ref* item) {
    VoiceUtil::playEffect("common_click3.mp3", false);
    auto* button = static_cast<engine::MenuItem*>(item);
    if (button->getTag() != nextWire_) return explode();

    auto* wire = static_cast<engine::Sprite*>(button->getUserObject());
    // A count of 3 goes 2, 1, 0, so the third press cuts.
    wire->setTag(wire->getTag() - 1);
    if (wire->getTag() == 0) {
        wire->setSpriteFrame(static_cast<engine::SpriteFrame*>(wire->getUserObject()));
        if (nextWire_ <= 3) ++nextWire_;
        // Green is cut: the blue and yellow notes go, their counts stay in force.
        if (nextWire_ == 3) {
            // Runs once: it sits inside the cut branch, and the next cut, blue, moves nextWire_ on
            // to 4.
            for (engine::Sprite* note : {threeSprite_, fourSprite_})
                if (note)
                    note->runAction(seq(spawn(engine::FadeOut::create(0.6), engine::MoveBy::create(0.6, {-300, 0})),
                                        engine::Hide::create()));
        }
    }

    // Two places of the menu's list (made red, green, blue, yellow) may trade
    // their buttons' positions.
    const std::vector<engine::Node*>& buttons = wireMenu_->children();
    // Equal draws, 4 of the 16 pairs, leave the buttons where they are. Only positions are traded;
    // tag and wire stay with the button, so the rules follow the colour and not the place.
    const long i = engine::random48::nextBelow(4);
    const long j = engine::random48::nextBelow(4);
    if (i != j && buttons.size() == 4) {
        const Vec2 at = buttons[i]->getPosition();
        buttons[i]->setPosition(buttons[j]->getPosition());
        buttons[j]->setPosition(at);
    }

    if (nextWire_ == 4 && button == wireMenu_->childByTag(4) && wire->getTag() == 0) {
        // The menu goes first, since one more press would take the wire's count below zero. The
        // pulses repeat without end, so they are stopped before the fade, and the scale is reset
        // because they may halt midway.
        wireMenu_->setEnabled(false);
        timeLabel_->stopAllActions();
        timeLabel_->setScale(1.0f);
        timeLabel_->runAction(seq(engine::FadeOut::create(0.6), call([this] { gameWinAnimation(); })));
        // Otherwise the clock could still reach zero during the 0.6 s fade and explode a won
        // level.
        unschedule(&Level_5::timeCountdown);
    }
}

// Starting from 25, the fifteenth tick shows 00:10 and starts the first pulse; the twenty-fifth
// shows 00:00 and explodes.
void Level_5::timeCountdown(float) {
    --remaining_;
    timeLabel_->setString(clockText(remaining_));
    // Every tick from ten seconds on starts one more pulse beside the others.
    if (remaining_ <= 10)
        timeLabel_->runAction(
            engine::forever(seq(engine::ScaleTo::create(0.5, 1.15f), engine::ScaleTo::create(0.5, 0.85f))));
    if (remaining_ <= 0) explode();
}

void Level_5::explode() {
    VoiceUtil::playEffect("boom.mp3", false);
    wireMenu_->setEnabled(false);
    gameOverAnimation();
    unschedule(&Level_5::timeCountdown);
}

void Level_5::gameWinAnimation() {
    // The label has just faded out, so its text changes unseen before it fades in again.
    timeLabel_->setString("拆解成功");
    timeLabel_->runAction(engine::FadeIn::create(0.6));
    gameWinAfter(3.0, "Level_5,win_text_1");
}

void Level_5::gameOverAnimation() {
    engine::Sprite* blast = placeIn(this, "general_boom_1.png", centre() + Vec2{135, 64});
    if (!blast) return gameOver(this, "Level_5,over_text_1");
    blast->setScale(3.5f);
    engine::Animate* burst = Utils::createFramesAnimate(0.25f, 0.25f, 4, "general_boom_1.png", "general_boom_2.png");
    // Read from the animation so that the loss comes just as the burst ends, whatever its frames
    // and repeats.
    const double length = burst->duration();
    blast->runAction(seq(burst, engine::RemoveSelf::create()));
    gameOverAfter(length, "Level_5,over_text_1");
}
