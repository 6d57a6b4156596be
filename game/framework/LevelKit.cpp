// The level-writing kit: GameScene's helpers for level scripts, and the value
// helpers of LevelKit.h.
#include "game/framework/LevelKit.h"

#include "engine/actions/Script.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "game/core/Utils.h"
#include "game/framework/GameScene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

// Squaring drops the sign, so a jolt counts the same in either direction: a sample of (0.1, -0.5,
// 1.0) gives about 1, 25 and 100, and the result is 100.
float peakSquare(const engine::Acceleration& sample) {
    auto square = [](double axis) {
        const float tenfold = 10.0f * static_cast<float>(axis);
        return tenfold * tenfold;
    };
    return std::max({square(sample.x), square(sample.y), square(sample.z)});
}

// Formats into a stack buffer first and formats again into the string only when the text is too
// long for it. A formatting error, reported as a negative length, gives an empty string.
std::string strFormat(const char* format, ...) {
    char small[128];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args, so the second pass needs its own copy, taken before that
    // call.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    // The length n leaves out the closing zero: 127 characters still fit the 128 bytes, while 128
    // characters take the second pass.
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
        out.resize(static_cast<std::size_t>(n));
        // The size passed counts the closing zero, which lands on the string's own terminator;
        // without the + 1 the last character would be cut off.
        std::vsnprintf(out.data(), out.size() + 1, format, again);
    }
    va_end(again);
    return out;
}

engine::Size GameScene::winSize() { return engine::Director::instance().windowSize(); }

engine::Vec2 GameScene::centre() {
    const engine::Size win = winSize();
    return {win.width * 0.5f, win.height * 0.5f};
}

void GameScene::addPrompts(const char* section, std::initializer_list<const char*> keys) {
    for (const char* key : keys) getMessages().push_back(Utils::getString(section, key));
}

engine::Sprite* GameScene::place(const char* frame, engine::Vec2 at, int z, int tag) {
    return placeIn(getActors(), frame, at, z, tag);
}

// The sprite joins the parent only after its frame was found, so a failure leaves the parent as it
// was.
engine::Sprite* GameScene::placeIn(engine::Node* parent, const char* frame, engine::Vec2 at, int z, int tag) {
    if (!parent) return nullptr;
    engine::Sprite* sprite = engine::Sprite::createWithFrameName(frame);
    if (!sprite) return nullptr;
    sprite->setPosition(at);
    parent->addChild(sprite, z, tag);
    return sprite;
}

void GameScene::setDisplayFrame(engine::Sprite* sprite, const char* frame) {
    if (!sprite || !frame) return;
    if (engine::SpriteFrame* f = engine::SpriteFrameCache::instance().frame(frame)) sprite->setSpriteFrame(f);
}

engine::FiniteTimeAction* GameScene::callGameWin(const char* textKey) {
    // The text is copied because the action runs later, when the caller's pointer may no longer be
    // valid. A null key is stored as an empty string and turned back into null for gameWin.
    std::string key = textKey ? textKey : "";
    return engine::call([this, key] { gameWin(this, key.empty() ? nullptr : key.c_str()); });
}

engine::FiniteTimeAction* GameScene::callGameOver(const char* textKey) {
    std::string key = textKey ? textKey : "";
    return engine::call([this, key] { gameOver(this, key.empty() ? nullptr : key.c_str()); });
}

// Delay and call form one sequence on the runner, so stopping the runner's actions before the time
// is up, as stopAndRun does, also cancels the ending.
void GameScene::gameWinAfter(double seconds, const char* textKey, engine::Node* runner) {
    (runner ? runner : this)->runAction(engine::seq(engine::delay(seconds), callGameWin(textKey)));
}

void GameScene::gameOverAfter(double seconds, const char* textKey, engine::Node* runner) {
    (runner ? runner : this)->runAction(engine::seq(engine::delay(seconds), callGameOver(textKey)));
}

bool GameScene::pickUp(engine::Touch* touch, engine::Node* item) {
    // The mark is tested before the touch, so an item already held cannot be picked up a second
    // time until putDown marks it as resting.
    if (!item || item->getUserData() != kResting || !checkTouch(touch, item)) return false;
    item->setUserData(kHeld);
    return true;
}

// Adds the movement rather than jumping to the finger, so the grip point is kept: an item at (100,
// 80) with a delta of (5, -3) moves to (105, 77).
void GameScene::dragBy(engine::Node* item, const engine::Touch* touch) {
    if (!isHeld(item) || !touch) return;
    item->setPosition(item->getPosition() + touch->delta());
}

void GameScene::stopAndRun(engine::Node* node, engine::Action* action) {
    if (!node) return;
    node->stopAllActions();
    if (action) node->runAction(action);
}
