#include "game/levels/Level_11.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <algorithm>

using engine::delay;
using engine::MoveBy;
using engine::MoveTo;
using engine::Rect;
using engine::seq;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

namespace {

// The hero's place on the screen; the course moves under him.
constexpr float kHeroScreenX = 180;
// Below this the hero has hit the ground.
constexpr float kGround = 100;
// The loose pipe lies on the ground at this height, in the course's space.
constexpr float kPieceY = 60;
constexpr float kFallSpeed = 320;
constexpr float kSpeed = 200, kSuperSpeed = 900;
constexpr float kGrassSpeed = 150, kSuperGrassSpeed = 1000;
// The running lift of a flap, so that the next flap can cut it short.
constexpr int kFlapTag = 2;
// The batch starts with the hero and the loose pipe; two children a pair, so
// 20 regular pairs (up to 42 children) and the last pair, then no more.
constexpr std::size_t kLastRegular = 40;
constexpr std::size_t kCourseFull = 43;
// A pipe collides along a 60-point band of its picture, 36 in from its left
// edge, as high as the tallest pipe picture.
constexpr float kPipeInset = 36, kPipeBand = 60, kPipeReach = 511;

// The crash star winks three times: mirrored, plain, mirrored …
engine::FiniteTimeAction* wink() {
    return engine::repeat(seq(engine::FlipX::create(false), delay(0.4), engine::FlipX::create(true), delay(0.4)), 3);
}

double random01() { return engine::random48::nextUnit(); }

} // namespace

Level_11* Level_11::create() {
    return engine::createAutoreleased(new Level_11(), [](Level_11* l) { return l->init(); });
}

bool Level_11::init() {
    if (!initWithTextureName("superman")) return false;
    setLevelTag(31);
    signUpForTouches(TouchKind::Single);
    dragTouch_.reset();
    return true;
}

void Level_11::initScene() {
    const Vec2 C = centre();
    const engine::Size win = winSize();
    VoiceUtil::playBackgroundMusic("11_superman.mp3", true);
    engine::platform::audio().setMusicVolume(2); // clamped: as loud as it goes
    addPrompts("Level_11", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_11,strategy_1"));

    if (!placeIn(this, "bg_11.png", C, -1)) return;
    if (!(hero_ = place("leadfly-1.png", {kHeroScreenX, 0.5f * win.height}, 1))) return;
    Utils::playAnimation(hero_, 0.35f, 0.35f, -1, "leadfly-1.png", "leadfly-2.png");
    if (!(scoreLabel_ = engine::Label::create("0", "fzktjt.ttf", 64))) return;
    scoreLabel_->setColor({255, 255, 0});
    scoreLabel_->setPosition(C + Vec2{0, 20});
    addChild(scoreLabel_, 10, 0);
    if (!(pipePiece_ = place("pipeline.png", {win.width, kPieceY}, 0))) return;

    // Two ground strips side by side, the second mirrored so the seam does not show.
    Sprite* first = placeIn(this, "grass.png", {0, 0}, 1);
    if (!first) return;
    first->setPosition({0.5f * win.width, first->getContentSize().height / 2});
    Sprite* second = placeIn(this, "grass.png", first->getPosition() + Vec2{first->getContentSize().width - 1, 0}, 1);
    if (!second) return;
    second->setFlipX(true);
    setGrasses({first, second});

    startUpdate();
    schedule(&Level_11::addPipeline, 3.0f, 20, 1.0f);
}

void Level_11::addPipeline(float) {
    engine::SpriteBatchNode* course = getActors();
    const std::size_t n = course->childCount();
    if (n >= kCourseFull) {
        unschedule(&Level_11::addPipeline);
        return;
    }
    Sprite* up = Sprite::createWithFrameName("pipelineup.png");
    Sprite* down = Sprite::createWithFrameName("pipelinedown.png");
    if (!up || !down) return;
    up->setTag(kPipeUp);
    down->setTag(kPipeDown);

    const float H = winSize().height;
    const float X = hero_->getPositionX() + winSize().width;
    const float Y = std::clamp(static_cast<float>(H * random01()), 250.0f, 460.0f);
    float top = 0, bottom = 0;
    if (n <= kLastRegular) {
        top = Y + 120 + 30 * static_cast<float>(random01());
        bottom = Y - 120 - 30 * static_cast<float>(random01());
    } else {
        // The last pair: a gap of 0.6 of the hero's height, and the course ends here.
        const float h = hero_->getContentSize().height;
        top = Y + 0.3f * h;
        bottom = Y - 0.3f * h;
        course->setContentSize({X, H});
    }
    // Anchored at the gap's edge: the upper pipe's lower edge on the gap's
    // top, the lower pipe's upper edge on the gap's bottom.
    up->setAnchorPoint({0, (H - top) / up->getContentSize().height});
    up->setPosition({X, H});
    down->setAnchorPoint({0, 1 - bottom / down->getContentSize().height});
    down->setPosition({X, 0});
    course->addChild(up);
    course->addChild(down);
}

void Level_11::update(float dt) {
    if (!hero_ || !pipePiece_ || !scoreLabel_) return;
    engine::SpriteBatchNode* course = getActors();
    const bool super = hero_->getTag() == kSuper;

    for (const engine::RefPtr<Sprite>& grass : grasses_) {
        grass->setPositionX(grass->getPositionX() - (super ? kSuperGrassSpeed : kGrassSpeed) * dt);
        if (grass->boundingBox().getMaxX() < 0)
            grass->setPositionX(grass->getPositionX() + 2 * grass->getContentSize().width - 2);
    }

    if (hero_->getTag() != kCrashed) {
        hero_->setPosition(hero_->getPosition() + Vec2{(super ? kSuperSpeed : kSpeed) * dt, -kFallSpeed * dt});
        course->setPositionX(kHeroScreenX - hero_->getPositionX());
        const float courseEnd = course->getContentSize().width;
        if (courseEnd > 0 && hero_->getPositionX() > courseEnd + 20) {
            stopFlying();
            hero_->stopAllActions();
            VoiceUtil::playEffect("flappy_smile.mp3", false);
            gameWinAnimation();
            return;
        }
        if (hero_->getPositionY() < kGround) {
            // Without its star (a pack that lacks the frame) the level still ends.
            if (Sprite* star = crash())
                star->runAction(seq(wink(), engine::call([this] { gameOverAnimation(); })));
            else
                gameOverAnimation();
            stopFlying();
            return;
        }
    }

    if (dragTouch_) {
        pipePiece_->stopAllActions();
        pipePiece_->setPosition(course->touchToNodeSpace(dragTouch_.get()));
    }

    const Rect heroBox = Utils::shrinkRect(hero_->boundingBox(), 0, 0.04f);
    for (engine::Node* pipe : course->children()) {
        if (pipe->getTag() != kPipeUp && pipe->getTag() != kPipeDown) continue;
        const Rect box = pipe->boundingBox();
        if (!Rect(box.getMinX() + kPipeInset, box.getMinY(), kPipeBand, kPipeReach).intersects(heroBox)) continue;
        if (super) {
            VoiceUtil::playEffect("flappy_hit.mp3", false);
            pipe->runAction(engine::RotateTo::create(0.5, pipe->getTag() == kPipeUp ? -90 : 90));
            pipe->setTag(kKnocked);
            continue;
        }
        if (Sprite* star = crash()) star->runAction(wink());
        const Vec2 floor{hero_->getPositionX(), 0};
        hero_->runAction(seq(delay(1.0), engine::EaseBackIn::create(MoveTo::create(0.8, floor)),
                             engine::call([this] { gameOverAnimation(); })));
        stopFlying();
        // One crash is enough: the last pair's gap lets the hero touch both pipes at once.
        return;
    }

    // The score counts the upper pipes the hero has passed (knocked ones no more).
    int passed = 0;
    for (engine::Node* pipe : course->children()) {
        if (pipe->getTag() != kPipeUp || pipe->getPositionX() >= hero_->getPositionX()) continue;
        ++passed;
        if (passed > scoreLabel_->getTag() && !super) {
            VoiceUtil::playEffect("flappy_point.mp3", false);
            engine::log("加分");
        }
    }
    scoreLabel_->setString(int_to_string(passed));
    scoreLabel_->setTag(passed);
}

Sprite* Level_11::crash() {
    VoiceUtil::playEffect("flappy_hit.mp3", false);
    VoiceUtil::playEffect("flappy_cry.mp3", false);
    hero_->setTag(kCrashed);
    hero_->stopAllActions();
    setDisplayFrame(hero_, "leadfall.png");
    return placeIn(hero_, "star.png", {126, 72});
}

void Level_11::stopFlying() {
    stopUpdate();
    removeTouchHandlers();
}

bool Level_11::touchBegan(Touch* touch) {
    if (!GameScene::touchBegan(touch) || !hero_ || !pipePiece_) return false;
    if (!dragTouch_ && pipePiece_->isVisible() &&
        pipePiece_->boundingBox().contains(getActors()->touchToNodeSpace(touch))) {
        dragTouch_ = touch;
        return true;
    }

    // Any other touch is a flap; it is not claimed, so a finger holding the
    // loose pipe still leaves other fingers free to flap.
    VoiceUtil::playEffect("flappy_wing.mp3", false);
    hero_->stopActionByTag(kFlapTag);
    if (hero_->getPositionY() < winSize().height - 50) {
        MoveBy* lift = MoveBy::create(0.16, {0, 120});
        lift->setTag(kFlapTag);
        hero_->runAction(lift);
    }
    return false;
}

void Level_11::touchEnded(Touch* touch) {
    if (touch != dragTouch_.get()) return;
    dragTouch_.reset();
    if (hero_->getTag() == kSuper) return;
    if (pipePiece_->boundingBox().intersects(hero_->boundingBox())) {
        becomeSuper();
        return;
    }
    pipePiece_->runAction(MoveTo::create(0.6, {pipePiece_->getPositionX(), kPieceY}));
}

// A cancelled drag (the system took the finger) is no drop: the pipe falls back.
void Level_11::touchCancelled(Touch* touch) {
    if (touch != dragTouch_.get()) return;
    dragTouch_.reset();
    pipePiece_->runAction(MoveTo::create(0.6, {pipePiece_->getPositionX(), kPieceY}));
}

void Level_11::becomeSuper() {
    VoiceUtil::playEffect("flappy_hihi.mp3", false);
    pipePiece_->setVisible(false);
    hero_->stopAllActions();
    hero_->setTag(kSuper);
    setDisplayFrame(hero_, "superlead-1.png");
    Utils::playAnimation(hero_, 0.35f, 0.35f, -1, "superlead-1.png", "superlead-2.png");
    scoreLabel_->setVisible(false);
    // The rest of the course comes much faster: the same pairs, 0.4 s apart.
    unschedule(&Level_11::addPipeline);
    schedule(&Level_11::addPipeline, 0.4f, 20, 0.5f);
}

void Level_11::gameOverAnimation() { gameOverAfter(0.15, "Level_11,over_Text_1"); }

void Level_11::gameWinAnimation() {
    if (hero_) hero_->runAction(MoveBy::create(1.2, {winSize().width, 0}));
    gameWinAfter(1.5, "Level_11,win_Text_1");
}
