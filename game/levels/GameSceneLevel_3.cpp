/*
 * Sends insects at an egg and lets the player swat them, while the way to win is tapping the words
 * of the instruction. addInsect feeds the list insects_, which update walks each frame to find
 * bites and touchBegan searches for a swat. The first bite loses through gameOverAnimation and
 * drives the insects on; the fourth word tapped wins through gameWinAnimation. isEnded_ lets just
 * one of the two endings start. Two counters live in node tags: the words left on instruction_,
 * the kills on killLabel_.
 */
#include "game/levels/GameSceneLevel_3.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <cmath>

using engine::delay;
using engine::FadeIn;
using engine::FadeOut;
using engine::RemoveSelf;
using engine::ScaleTo;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {
// The instruction node's tag counts the words still to tap; a word's tag is
// 1 until it is tapped.
constexpr int kWordsToTap = 4;
constexpr int kWord = 1;
// A tapped word stays a child for the 0.8 s it shrinks, so it needs a tag of its own to keep a
// second tap from counting.
constexpr int kTapped = -1;

Vec2 eggCentre(Vec2 C) { return C + Vec2{-12, 2}; }

// An insect's heading from its rotation (it was turned to face the egg).
Vec2 headingOf(const engine::Node* insect) {
    // Rotation is in degrees and clockwise, the angle in radians and counter-clockwise, hence the
    // minus sign and 57.29578 = 180 / π. A rotation of 90 gives (0, −1), straight down.
    const double a = -insect->getRotation() / 57.29578;
    return Vec2{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// The distance from (0, 0) to (W, H).
float diagonalOf(engine::Size W) { return std::sqrt(W.width * W.width + W.height * W.height); }
} // namespace

GameSceneLevel_3* GameSceneLevel_3::create() {
    return engine::createAutoreleased(new GameSceneLevel_3(), [](GameSceneLevel_3* l) { return l->init(); });
}

bool GameSceneLevel_3::init() {
    if (!initWithTextureName("egg_in_tea")) return false;
    setLevelTag(19);
    signUpForTouches(TouchKind::Single);
    isEnded_ = false;
    isAttacking_ = false;
    insects_.clear();
    return true;
}

void GameSceneLevel_3::initScene() {
    const Vec2 C = centre();
    const engine::Size W = winSize();
    VoiceUtil::playBackgroundMusic("level_bg.mp3", true);
    addPrompts("GameSceneLevel_3", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(nullptr, "GameSceneLevel_3,strategy_1"));

    place("bg_03.png", C, -1);

    instruction_ = engine::Node::create();
    instruction_->setPosition(C + Vec2{0, 216});
    addChild(instruction_, 1, kWordsToTap);
    struct Word {
        const char* text;
        float x;
        engine::Color3B colour;
    };
    const Word words[] = {{"请拍死:", -191, {31, 2, 3}},
                          {"蟑螂、", -40, {208, 14, 5}},
                          {"苍蝇、", 60, {209, 133, 9}},
                          {"蚊子、", 160, {95, 216, 20}},
                          {"蜘蛛。", 260, {40, 65, 210}}};
    // All five labels get kWord, the heading too, while kWordsToTap is 4: tapping four of the five
    // is enough.
    for (const Word& w : words) {
        engine::Label* label = engine::Label::create(w.text, "fzktjt.ttf", 30);
        label->setPosition({w.x, 0});
        label->setColor(w.colour);
        instruction_->addChild(label, 0, kWord);
    }

    // What is drawn into the stencil is cut out of the egg.
    bites_ = engine::DrawNode::create();
    eggClip_ = engine::ClippingNode::create(bites_);
    eggClip_->setInverted(true);
    // eggClip_ keeps its default position; update relies on this when it compares the egg's box
    // directly with those of the insects.
    egg_ = placeIn(eggClip_, "tea_egg.png", eggCentre(C));
    addChild(eggClip_, 1);

    killLabel_ = engine::Label::create(" Kill:0 ", "Zapfino", 32);
    killLabel_->setColor({255, 0, 0});
    killLabel_->setTag(0);
    killLabel_->setPosition({W.width - 200, 60});
    addChild(killLabel_, 1);

    setInsects({});
    schedule(&GameSceneLevel_3::addInsect, 0.8f, engine::kRepeatForever, 2.0f);
    startUpdate();
}

void GameSceneLevel_3::addInsect(float) {
    static const char* const kFrames[4][2] = {{"cockroach-1.png", "cockroach-2.png"},
                                              {"fly-1.png", "fly-2.png"},
                                              {"mosquito-1.png", "mosquito-2.png"},
                                              {"spider-1.png", "spider-2.png"}};
    const long kind = engine::random48::next() % 4;
    engine::Sprite* insect = engine::Sprite::createWithFrameName(kFrames[kind][0]);
    if (!insect) return;
    Utils::playAnimation(insect, 0.4f, 0.4f, -1, kFrames[kind][0], kFrames[kind][1]);

    // From a random point of one edge of the box around the egg.
    const long edge = engine::random48::next() % 4;
    // u runs along the chosen edge: at u = 0.5 the left one gives (−403, −48.5), the top one (0.5,
    // 183).
    const float u = static_cast<float>(engine::random48::nextUnit());
    const Vec2 offsets[4] = {{-403, 463 * u - 280}, {404, 463 * u - 280}, {807 * u - 403, 183}, {807 * u - 403, -280}};
    const Vec2 C = centre();
    insect->setPosition(C + offsets[edge]);
    insect->setScale(0);
    insect->setOpacity(0);
    const Vec2 toEgg = eggCentre(C) - insect->getPosition();
    // An insect straight above the egg, at (−12, 183), has toEgg = (0, −181), so a = −π/2 and the
    // rotation is 90, from which headingOf recovers (0, −1).
    const double a = std::atan2(toEgg.y, toEgg.x);
    insect->setRotation(static_cast<float>(-a * 57.29578));

    getActors()->addChild(insect, 0);
    insects_.emplace_back(insect);
    // Straight on past the egg and off the screen, unless something stops it.
    insect->runAction(seq(spawn(FadeIn::create(0.4), ScaleTo::create(0.4, 1.0f)),
                          engine::MoveBy::create(6.0, headingOf(insect) * diagonalOf(winSize()))));
}

// Every insect on the egg bites a 30-point stroke into it, frame after frame.
void GameSceneLevel_3::update(float) {
    if (!egg_) return;
    const engine::Rect egg = egg_->boundingBox();
    bool bitten = false;
    // gameOverAnimation does not touch the list, so it can be walked as it is.
    for (const engine::RefPtr<engine::Sprite>& insect : insects_) {
        if (!insect->boundingBox().intersects(egg)) continue;
        const Vec2 at = insect->getPosition();
        // The stroke begins at the insect's position and points along its heading. Strokes add up
        // in the stencil, so a moving insect eats a track through the egg.
        bites_->drawSegment(at, at + headingOf(insect.get()) * 30, 12, engine::Color4F{0, 0, 0, 1});
        gameOverAnimation();
        bitten = true;
    }
    if (bitten) moveInsectAttack();
}

void GameSceneLevel_3::moveInsectAttack() {
    // update calls this in every frame with a bite; without the flag, each of those frames would
    // add another move to the insects.
    if (isAttacking_) return;
    const float diagonal = diagonalOf(winSize());
    for (const engine::RefPtr<engine::Sprite>& insect : insects_)
        insect->runAction(engine::MoveBy::create(2.2, headingOf(insect.get()) * diagonal));
    unschedule(&GameSceneLevel_3::addInsect);
    isAttacking_ = true;
}

void GameSceneLevel_3::gameOverAnimation() {
    // update calls this for each biting insect in each frame, so the guard keeps the ending from
    // being booked again and again.
    if (isEnded_) return;
    removeTouchHandlers();
    isEnded_ = true;
    // Gone at 2.8 + 0.2 = 3.0 s, just before the 3.2 s given to gameOverAfter.
    if (egg_) egg_->runAction(seq(delay(2.8), FadeOut::create(0.2)));
    gameOverAfter(3.2, "GameSceneLevel_3,over_Text_1");
}

// Insects first: a word under an insect is not tapped. Only insects that
// have finished growing in can be swatted.
bool GameSceneLevel_3::touchBegan(engine::Touch* touch) {
    const Vec2 inBatch = getActors()->touchToNodeSpace(touch);
    for (auto it = insects_.begin(); it != insects_.end(); ++it) {
        engine::Sprite* insect = it->get();
        if (insect->getOpacity() != 255 || insect->getScale() < 1) continue;
        if (!insect->boundingBox().contains(inBatch)) continue;
        // Erasing drops the list's reference and invalidates the iterator, so a copy holds the
        // sprite for killInsect, and the method returns without going on with the loop.
        engine::RefPtr<engine::Sprite> swatted = *it;
        // The frame animation must stop first, or its next frame would replace the blood picture
        // set in killInsect; the flight stops with it.
        swatted->stopAllActions();
        insects_.erase(it);
        killInsect(swatted.get());
        return true;
    }

    if (!instruction_) return false;
    const Vec2 inText = instruction_->touchToNodeSpace(touch);
    for (engine::Node* word : instruction_->children()) {
        if (word->getTag() != kWord || !word->boundingBox().contains(inText)) continue;
        // Counts 4, 3, 2, 1, 0, and the win follows at 0, within the fourth tap.
        instruction_->setTag(instruction_->getTag() - 1);
        VoiceUtil::playEffect("level3_pa.WAV", false);
        word->setTag(kTapped);
        word->stopAllActions();
        word->runAction(seq(spawn(ScaleTo::create(0.8, 0.0f), FadeOut::create(0.8)), RemoveSelf::create()));
        if (instruction_->getTag() <= 0) gameWinAnimation();
        return true;
    }
    return false;
}

void GameSceneLevel_3::killInsect(engine::Sprite* insect) {
    VoiceUtil::playEffect("level3_pa.mp3", false);
    insect->setSpriteFrame(engine::SpriteFrameCache::instance().frame("blood.png"));
    insect->runAction(seq(delay(0.8), FadeOut::create(1.0), RemoveSelf::create()));
    if (!killLabel_) return;
    const int kills = killLabel_->getTag() + 1;
    killLabel_->setTag(kills);
    killLabel_->setString(strFormat(" kill:%d ", kills));
}

void GameSceneLevel_3::gameWinAnimation() {
    if (isEnded_) return;
    removeTouchHandlers();
    isEnded_ = true;
    // Stops addInsect, which would otherwise send fresh insects in after the win.
    unscheduleAll();
    engine::SpriteFrame* blood = engine::SpriteFrameCache::instance().frame("blood.png");
    for (auto it = insects_.rbegin(); it != insects_.rend(); ++it) {
        engine::Sprite* insect = it->get();
        insect->stopAllActions();
        insect->setSpriteFrame(blood);
        insect->runAction(seq(FadeOut::create(0.5), RemoveSelf::create()));
    }
    // The sprites fade on as children of the batch; emptying the list stops update from finding
    // bites in the meantime.
    insects_.clear();
    gameWinAfter(1.8, "GameSceneLevel_3,win_Text_1");
}
