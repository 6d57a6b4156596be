/*
 * Runs a drag and press puzzle: nine pieces can be moved into a tray, and one press of a button
 * calls up one of two figures. touchBegan marks a piece or the button as held, touchMoved drags
 * the held piece, and touchEnded sends back what is not wholly in the tray, works out isSolved_
 * from the new layout and then lets a press of the button act on it. pieces() and homes_ share one
 * order, so an index means the same piece in both.
 */
#include "game/levels/Level_22.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/resources/SpriteFrameCache.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

#include <algorithm>

using engine::Sprite;
using engine::Vec2;

namespace {

// The balls' homes, as offsets from C: four in the upper row, three below.
constexpr Vec2 kBeadHomes[7] = {{-93, 76}, {57, 76}, {217, 76}, {373, 76}, {-33, -65}, {139, -65}, {309, -65}};
constexpr Vec2 kWordPieceBHome{111, 208};
constexpr Vec2 kAtPieceHome{-95, 145};
// The button, and the figure that shows up where it was.
constexpr Vec2 kButtonSpot{-282, 21};

// The tray along the bottom, as offsets from C.
constexpr float kTrayLeft = -408;
constexpr float kTrayRight = 409;
constexpr float kTrayBottom = -297;
constexpr float kTrayTop = -148;

} // namespace

Level_22* Level_22::create() {
    return engine::createAutoreleased(new Level_22(), [](Level_22* l) { return l->init(); });
}

bool Level_22::init() {
    if (!initWithTextureName("dragon")) return false;
    setLevelTag(36);
    signUpForTouches(TouchKind::Single);
    isButtonPressed_ = false;
    setIsTouchAvailable(true);
    isSolved_ = false;
    return true;
}

// Built anew at each call from the current pointers, so an entry is null if initScene stopped
// before placing that piece.
std::array<Sprite*, Level_22::kPieceCount> Level_22::pieces() const {
    return {beads_[0], beads_[1], beads_[2], beads_[3], beads_[4], beads_[5], beads_[6], wordPieceB_, atPiece_};
}

void Level_22::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("22_one_add_one.mp3", true);
    engine::platform::audio().setMusicVolume(2);
    addPrompts("Level_22", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_22,strategy_1"));

    if (!place("bg_png8_22.png", C)) return;
    if (!(button_ = place("botton_1.png", C + kButtonSpot))) return;
    button_->setUserData(kResting);
    for (std::size_t i = 0; i < beads_.size(); ++i) {
        homes_[i] = C + kBeadHomes[i];
        if (!(beads_[i] = place(strFormat("bead_%zu.png", i + 1).c_str(), homes_[i]))) return;
        beads_[i]->setUserData(kResting);
    }
    // Slot 8 is filled before slot 7 here; what counts is that the slots match pieces(), where
    // atPiece_ comes last.
    homes_[8] = C + kAtPieceHome;
    if (!(atPiece_ = place("at.png", homes_[8]))) return;
    atPiece_->setUserData(kResting);
    homes_[7] = C + kWordPieceBHome;
    if (!(wordPieceB_ = place("word_dragon_2.png", homes_[7]))) return;
    wordPieceB_->setUserData(kResting);
    if (!(wordPieceA_ = place("word_dragon_1.png", C + Vec2{-40, 206}))) return;
    wordPieceA_->setUserData(kResting);

    // Both figures wait fully transparent on the button's spot, so pressButton only has to fade
    // one in while the button fades out.
    if ((dragon_ = place("dragon_1.png", C + kButtonSpot))) dragon_->setOpacity(0);
    if ((man_ = place("man_1.png", C + kButtonSpot))) man_->setOpacity(0);
}

bool Level_22::inSide(Sprite* sprite) const {
    if (!sprite) return false;
    const Vec2 C = centre();
    const Vec2 at = sprite->getPosition();
    const engine::Size size = sprite->getContentSize();
    // Half the size is taken off each side, as the position is the sprite's centre. A piece 100
    // wide and 80 high fits with its centre from -358 to 359 across and from -257 to -188 up,
    // measured from C; touching the edge still counts as inside.
    return at.x - size.width / 2 >= C.x + kTrayLeft && at.x + size.width / 2 <= C.x + kTrayRight &&
           at.y - size.height / 2 >= C.y + kTrayBottom && at.y + size.height / 2 <= C.y + kTrayTop;
}

bool Level_22::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    for (Sprite* piece : pieces()) {
        if (!piece || !pickUp(touch, piece)) continue;
        // A piece caught while springing back stays in the finger.
        piece->stopAllActions();
        break;
    }
    // Tested apart from the pieces: a touch that took a piece lying over the button holds the
    // button too.
    if (button_ && button_->getUserData() == kResting && checkTouch(touch, button_)) button_->setUserData(kHeld);
    return true;
}

void Level_22::touchMoved(engine::Touch* touch) {
    const Vec2 at = touchToNodeSpace(touch);
    for (Sprite* piece : pieces()) {
        // The finger may run well ahead of the piece and still carry it.
        if (!isHeld(piece) || !Utils::shrinkRect(piece->boundingBox(), -8, -8).contains(at)) continue;
        dragBy(piece, touch);
        break;
    }
}

void Level_22::touchEnded(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return;
    const std::array<Sprite*, kPieceCount> all = pieces();
    if (std::any_of(all.begin(), all.end(), [](Sprite* piece) { return isHeld(piece); }))
        VoiceUtil::playEffect("dragon_pui.mp3", false);

    // What is not wholly in the tray springs back home (what is home already
    // springs in place). A spring still under way starts again from where it is.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i] && !inSide(all[i]))
            stopAndRun(all[i], engine::EaseElasticInOut::create(engine::MoveTo::create(0.5, homes_[i]), 0.3));

    // Worked out at every release and before the press below, so pressButton judges the layout as
    // it now stands. Balls in the tray make no difference. Left means the smaller centre x:
    // atPiece_ at -100 and wordPieceB_ at 50 pass, the other way round fails.
    isSolved_ = atPiece_ && wordPieceB_ && inSide(atPiece_) && inSide(wordPieceB_) &&
                atPiece_->getPositionX() < wordPieceB_->getPositionX();

    // The touch must both begin and end on the button; lifted elsewhere, the button is put down
    // below and can be tried again. isButtonPressed_ is needed because the faded button keeps its
    // place.
    if (button_ && isHeld(button_) && checkTouch(touch, button_) && !isButtonPressed_) pressButton();

    for (Sprite* piece : all) putDown(piece);
    putDown(button_);
}

void Level_22::pressButton() {
    if (engine::SpriteFrame* pressed = engine::SpriteFrameCache::instance().frame("botton_2.png"))
        button_->setSpriteFrame(pressed);
    VoiceUtil::playEffect("common_click3.mp3", false);
    isButtonPressed_ = true;
    VoiceUtil::playEffect(isSolved_ ? "dragon_screem.mp3" : "dragon_heiheihei.mp3", false);
    stopAndRun(button_, engine::FadeOut::create(1.0));

    Sprite* figure = isSolved_ ? dragon_ : man_;
    if (!figure) return;
    engine::Animate* frames = isSolved_ ? Utils::createFramesAnimate(0.4f, 0.4f, 10, "dragon_2.png", "dragon_1.png")
                                        : Utils::createFramesAnimate(0.4f, 0.4f, 10, "man_2.png", "man_1.png");
    // The ending is called only when the spawn is over, after the longer of the frames and the
    // fade. It is chosen while the sequence is built, so a later release that changes isSolved_
    // does not change the result.
    stopAndRun(figure,
               engine::seq(engine::spawn(frames, engine::FadeIn::create(1.0)),
                           isSolved_ ? callGameWin("Level_22,win_Text_1") : callGameOver("Level_22,over_Text_1")));
}

void Level_22::gameWinAnimation() { gameWinAfter(1.5, "Level_22,win_Text_1"); }

void Level_22::gameOverAnimation() { gameOverAfter(0.2, "Level_22,over_Text_1"); }
