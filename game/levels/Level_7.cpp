/*
 * Plays out a card choice that a single tap decides. Building the scene puts five shuffled cards
 * and a sixth one on the same table layer, and each card's tag carries its hidden face from there
 * to the tap. A touch on a card reads that tag, starts the win or the loss at once and lets the
 * turning run alongside it, while a touch on the bare table goes on to drag the layer. Cards are
 * placed in the table's coordinates, so touch points and the final move are converted into them.
 */
#include "game/levels/Level_7.h"

#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/platform/Audio.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/core/VoiceUtil.h"

#include <algorithm>
#include <array>
#include <utility>

using engine::call;
using engine::delay;
using engine::OrbitCamera;
using engine::seq;
using engine::spawn;
using engine::Sprite;
using engine::Vec2;

namespace {

// A card's tag is its face; a turned card is tagged kTurned.
constexpr const char* kFaces[6] = {"main_role.png", "3.png", "6.png", "j.png", "q.png", "k.png"};
constexpr int kWinningFace = 0;
// Not an index into kFaces, so touchBegan has to test for it before it looks up a face.
constexpr int kTurned = -1;

const Vec2 kSlots[5] = {{-335, -10}, {-167, -10}, {-3, -10}, {159, -10}, {327, -10}};
constexpr double kDealDelays[5] = {0.2, 0.6, 1.0, 1.4, 1.8};
// The table slides up at most this far, and never below where it starts.
constexpr float kTableTop = 220;

// Faces 1–5 after five swaps of two different places.
std::array<int, 5> shuffledFaces() {
    std::array<int, 5> faces{1, 2, 3, 4, 5};
    // Swapping keeps each face exactly once, so no dealt card can carry the winning face 0. Five
    // is an odd number of swaps, so the result is never the sorted 1, 2, 3, 4, 5.
    for (int swap = 0; swap < 5; ++swap) {
        int a = 0, b = 0;
        while (a == b) {
            a = static_cast<int>(engine::random48::next() % 5);
            b = static_cast<int>(engine::random48::next() % 5);
        }
        std::swap(faces[a], faces[b]);
    }
    return faces;
}

} // namespace

Level_7* Level_7::create() {
    return engine::createAutoreleased(new Level_7(), [](Level_7* l) { return l->init(); });
}

bool Level_7::init() {
    if (!initWithTextureName("playing_cards")) return false;
    setLevelTag(27);
    signUpForTouches(TouchKind::Single);
    return true;
}

void Level_7::initScene() {
    const Vec2 C = centre();
    const engine::Size W = winSize();
    // Set before any card is placed: deal starts every flight here, and the sixth card stays here.
    dealer_ = C + Vec2{-3, -383};
    VoiceUtil::playBackgroundMusic("7_playing_cards.mp3", true);
    engine::platform::audio().setMusicVolume(2); // as loud as it goes
    addPrompts("Level_7", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_7,strategy_1"));

    tableLayer_ = engine::Layer::create();
    // The picture hangs from the top edge and reaches far below the bottom one.
    if (!(tableBackground_ = placeIn(tableLayer_, "bg_07.png", {0.5f * W.width, W.height}, -1))) return;
    tableBackground_->setAnchorPoint({0.5f, 1});
    addChild(tableLayer_, 0);

    std::vector<engine::RefPtr<Sprite>> cards;
    const std::array<int, 5> faces = shuffledFaces();
    for (int i = 0; i < 5; ++i) {
        Sprite* card = placeIn(tableLayer_, "cards_back.png", dealer_, 0, faces[i]);
        if (!card) return;
        card->setVisible(false);
        deal(card, C + kSlots[i], kDealDelays[i]);
        cards.emplace_back(card);
    }
    Sprite* sixth = placeIn(tableLayer_, "cards_back.png", dealer_, 0, kWinningFace);
    if (!sixth) return;
    sixth->setRotation(90);
    cards.emplace_back(sixth);
    // Reached only when all six cards exist; after an early return the hit-test list is not filled
    // and no card answers a touch.
    setPokers(cards);
}

void Level_7::deal(Sprite* card, Vec2 point, double wait) {
    card->runAction(
        seq(engine::Place::create(dealer_), engine::Show::create(), delay(wait),
            spawn(engine::MoveTo::create(1, point), engine::RotateTo::create(1, 720), call([this] { flyEffect(); }))));
}

bool Level_7::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    // While a card flies or turns nothing else happens (the first 2.8 s: the deal).
    for (const auto& card : pokers_)
        if (card->runningActionCount() > 0) return false;

    const Vec2 p = tableLayer_->touchToNodeSpace(touch);
    Sprite* card = nullptr;
    for (const auto& c : pokers_) {
        if (c->boundingBox().contains(p)) {
            card = c.get();
            break;
        }
    }
    if (!card) return true; // the table: this touch may drag it
    if (card->getTag() == kTurned) return true;

    // Read before the tag becomes kTurned below. If the frame is missing the back stays showing,
    // but the tag still decides the outcome.
    engine::SpriteFrame* face = engine::SpriteFrameCache::instance().frame(kFaces[card->getTag()]);
    VoiceUtil::playEffect("common_click4.mp3", false);
    if (card->getTag() == kWinningFace) {
        VoiceUtil::playEffect("zero_win_bububu.mp3", false);
        gameWinAnimation();
    } else {
        VoiceUtil::playEffect("rectangle_lose.mp3", false);
        gameOverAnimation();
    }

    // One card only, and this touch does not drag the table either.
    removeTouchHandlers();
    tableLayer_->reorderChild(card, 10);
    // The middle of the screen, however far the table was dragged.
    const Vec2 middle = tableLayer_->toNodeSpace(toWorldSpace(centre()));
    // The picture changes at 90 degrees, when the card is edge-on, and the second orbit goes on
    // from 270 to 360. In all this takes 0.3 + 0.3 + 0.4 + 0.8 = 1.8 s, so the card has arrived
    // before the ribbon shows at 2.2 s.
    card->runAction(seq(OrbitCamera::create(0.3, 1, 0, 0, 90, 90, 0), call([card, face] {
                            if (face) card->setSpriteFrame(face);
                        }),
                        OrbitCamera::create(0.3, 1, 0, 270, 90, 90, 0), delay(0.4),
                        spawn(engine::MoveTo::create(0.8, middle), engine::RotateTo::create(0.8, 360))));
    card->setTag(kTurned);
    return false;
}

void Level_7::touchMoved(engine::Touch* touch) {
    // From 200, a move of 50 up gives 250, which is cut to 220.
    const float y = tableLayer_->getPositionY() + touch->delta().y;
    tableLayer_->setPositionY(std::clamp(y, 0.0f, kTableTop));
}

// The ribbon's sequence lasts 2.2 + 6 × 0.6 + 0.12 = 5.92 s, the same as the wait used when its
// picture is missing; change the two together.
void Level_7::gameWinAnimation() {
    Sprite* ribbon = placeIn(this, "winners_ribbon.png", centre(), 10);
    if (!ribbon) {
        gameWinAfter(5.92, "Level_7,win_Text_1");
        return;
    }
    ribbon->setVisible(false);
    auto mirror = [ribbon](bool on) {
        return call([ribbon, on] {
            ribbon->setFlipX(on);
            ribbon->setFlipY(on);
        });
    };
    ribbon->runAction(seq(delay(2.2), spawn(engine::Show::create(), call([this] { cheerEffect(); })),
                          engine::repeat(seq(mirror(false), delay(0.3), mirror(true), delay(0.3)), 6), delay(0.12),
                          callGameWin("Level_7,win_Text_1")));
}

void Level_7::gameOverAnimation() { gameOverAfter(4.0, "Level_7,over_Text_1"); }

void Level_7::cheerEffect() { VoiceUtil::playEffect("jump_cheer.mp3", false); }

void Level_7::flyEffect() { VoiceUtil::playEffect("cards_piu.mp3", false); }
