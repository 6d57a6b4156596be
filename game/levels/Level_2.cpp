/*
 * Shows a series of faces on a timer, then asks how many there were and checks the number entered.
 * showFacesCallback is a small state machine: the tag of faceNode_ tells it how many faces have
 * been shown and so which step comes next. Touch is off during the show, and the last call
 * switches it on and fades the buttons in. From then on touchBegan changes the count through
 * handleFacesLabel, which keeps it in the label's tag, and the confirm button leads to the win or
 * the loss.
 */
#include "game/levels/Level_2.h"

#include "engine/actions/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "game/core/Utils.h"
#include "game/core/VoiceUtil.h"

using engine::delay;
using engine::FadeIn;
using engine::FadeOut;
using engine::MoveTo;
using engine::ScaleTo;
using engine::seq;
using engine::spawn;
using engine::Vec2;

namespace {

// The counter's buttons in the sprite batch, by tag.
constexpr int kClearTag = 11;
// The four button tags must stay consecutive from kClearTag to kReduceTag: touchBegan filters by
// that range, and the last timer call loops over it to fade the buttons in.
constexpr int kConfirmTag = 12;
constexpr int kAddTag = 13;
constexpr int kReduceTag = 14;
constexpr int kQuestionTag = 15;
// Also a step number: showFacesCallback reads the tag of faceNode_ as its state, and the dark
// layer's 6 is what takes the seventh call past the branches for 0 to 4 and for 5.
constexpr int kDarkLayerTag = 6;

// Five faces appear as pictures; the sixth is the player's own, mirrored in the dark screen.
constexpr int kRightAnswer = 6;
constexpr int kMostFaces = 10;

const engine::Color3B kInk{27, 35, 30};
const engine::Color4B kDark{0, 0, 0, 225};

// The faces of timer calls 2–4: the picture shown, then the two pictures it
// keeps changing between.
struct Face {
    const char* frame;
    const char* other;
};
constexpr Face kFaces[] = {{"win_1.png", "win_2.png"}, {"shiver_1.png", "shiver_2.png"}, {"hurt_1.png", "hurt_2.png"}};

engine::Label* inkLabel(const char* text, float size) {
    engine::Label* label = engine::Label::create(text, "fzktjt.ttf", size);
    if (label) label->setColor(kInk);
    return label;
}

} // namespace

Level_2* Level_2::create() {
    return engine::createAutoreleased(new Level_2(), [](Level_2* l) { return l->init(); });
}

bool Level_2::init() {
    if (!initWithTextureName("many_faces")) return false;
    setLevelTag(34);
    signUpForTouches(TouchKind::Single);
    setIsTouchAvailable(false);
    return true;
}

void Level_2::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("2_faces.mp3", true);
    engine::platform::audio().setMusicVolume(2);
    addPrompts("Level_2", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_2,strategy_1"));

    if (!place("bg_02.png", C, -1, 0)) return;
    struct Button {
        const char* frame;
        Vec2 offset;
        int tag;
    };
    const Button buttons[] = {{"clear.png", {-231, -181}, kClearTag},
                              {"sure.png", {256, -186}, kConfirmTag},
                              {"add.png", {113, -184}, kAddTag},
                              {"reduce.png", {-98, -184}, kReduceTag}};
    // Transparent but already in place, so the last timer call has nothing to do but fade them in.
    for (const Button& b : buttons)
        if (engine::Sprite* button = place(b.frame, C + b.offset, 0, b.tag)) button->setOpacity(0);

    if ((countLabel_ = engine::Label::create("0", "Chalkduster", 80))) {
        countLabel_->setPosition(C + Vec2{0, -180});
        countLabel_->setColor({0, 0, 0});
        countLabel_->setOpacity(0);
        countLabel_->setTag(0);
        addChild(countLabel_, 1);
    }

    // Seven calls, 3.6 s apart: five faces, the dark screen, the question.
    schedule(&Level_2::showFacesCallback, 3.6f, 6, 0);
}

bool Level_2::touchBegan(engine::Touch* touch) {
    if (!GameScene::touchBegan(touch)) return false;
    engine::SpriteBatchNode* actors = getActors();
    if (!actors || !countLabel_) return true;

    // The first button under the finger acts; the background is passed over.
    const Vec2 p = actors->touchToNodeSpace(touch);
    for (engine::Node* child : actors->children()) {
        const int tag = child->getTag();
        // The range test passes over everything in the batch that is not a button, such as the
        // background with its tag 0.
        if (!child->boundingBox().contains(p) || tag < kClearTag || tag > kReduceTag) continue;
        VoiceUtil::playEffect("common_click4.mp3", false);
        switch (tag) {
        case kClearTag:
            countLabel_->setString("0");
            countLabel_->setTag(0);
            break;
        case kConfirmTag:
            // The answer is given once: no later touch reaches the level.
            removeTouchHandlers();
            if (countLabel_->getTag() == kRightAnswer) {
                VoiceUtil::playEffect("face_win_dededede.mp3", false);
                gameWinAnimation();
            } else {
                VoiceUtil::playEffect("face_wrong_e.mp3", false);
                gameOverAnimation();
            }
            break;
        case kAddTag:
            // The limits are kept here and not in handleFacesLabel. At 10 the click still sounds,
            // but the number stays.
            if (countLabel_->getTag() < kMostFaces) handleFacesLabel(add);
            break;
        case kReduceTag:
            if (countLabel_->getTag() > 0) handleFacesLabel(reduce);
            break;
        }
        break;
    }
    return true;
}

int Level_2::handleFacesLabel(handle direction) {
    if (!countLabel_) return 0;
    const int number = countLabel_->getTag();
    if (direction != add && direction != reduce) return number;
    // The direction's own value is the step, so the values of add and reduce matter. Without a
    // label the result is 0, and for any other direction the number comes back unchanged.
    const int changed = number + direction;
    countLabel_->setString(strFormat("%d", changed));
    countLabel_->setTag(changed);
    return changed;
}

// One pass takes 0.6 + 2.0 + 0.6 = 3.2 s, as each part of the exit also ends at 0.6 s. That fits
// into the 3.6 s between timer calls and leaves 0.4 s with no face; a longer pass would be cut off
// by the next call.
engine::FiniteTimeAction* Level_2::facePass() const {
    const Vec2 C = centre();
    return seq(
        engine::Place::create(C + Vec2{-150, 0}), engine::Show::create(),
        engine::EaseBackIn::create(spawn(MoveTo::create(0.6, C), ScaleTo::create(0.4, 1.0f), FadeIn::create(0.2))),
        delay(2.0),
        engine::EaseBackOut::create(spawn(MoveTo::create(0.6, C + Vec2{150, 0}),
                                          seq(delay(0.2), ScaleTo::create(0.4, 0.4f)),
                                          seq(delay(0.4), FadeOut::create(0.2)))),
        engine::Hide::create());
}

void Level_2::showFacesCallback(float) {
    const Vec2 C = centre();
    // Without a node this is the first call. It leaves the tag at 1, so calls 2 to 4 see 1 to 3
    // and use kFaces[0] to kFaces[2], the fifth sees 4 and shows the boy, and the sixth sees 5.
    const int shown = faceNode_ ? faceNode_->getTag() : 0;

    if (shown <= 4) {
        // The cast holds in this branch alone: with a tag of 4 or less the node is the face
        // sprite, while later it is the dark layer.
        auto* face = static_cast<engine::Sprite*>(faceNode_);
        if (!face) {
            if (!(face = place("hurdles.png", C, 1, 0))) return;
            face->setVisible(false);
            faceNode_ = face;
        } else {
            // The one sprite is reused for all faces, so the last face's endless picture change
            // must end before the next one starts.
            face->stopAllActions();
            const char* frame = shown == 4 ? "boy.png" : kFaces[shown - 1].frame;
            if (engine::SpriteFrame* picture = engine::SpriteFrameCache::instance().frame(frame))
                face->setSpriteFrame(picture);
        }
        face->setScale(0.4f);
        VoiceUtil::playEffect("face_fu_appear_1.mp3", false);
        if (shown >= 1 && shown <= 3) {
            Utils::playAnimation(face, 0.6f, 0.6f, -1, kFaces[shown - 1].other, kFaces[shown - 1].frame);
        } else if (shown == 4) {
            // The crying eyes and mouth lie over the boy's head, corner on corner.
            if (engine::Sprite* crying = placeIn(face, "boy_cry_1.png", {0, 0})) {
                crying->setAnchorPoint({0, 0});
                Utils::playAnimation(crying, 0.6f, 0.6f, -1, "boy_cry_1.png", "boy_cry_2.png");
            }
        }
        face->runAction(facePass());
        face->setTag(shown + 1);
        return;
    }

    if (shown == 5) {
        faceNode_->stopAllActions();
        getActors()->removeChild(faceNode_, true);
        // Cleared at once, because the face has just been removed and the next call reads the tag
        // through this pointer.
        faceNode_ = nullptr;
        engine::LayerColor* dark = engine::LayerColor::create(kDark);
        if (!dark) return;
        dark->setOpacity(0);
        addChild(dark, 0, kDarkLayerTag);
        dark->runAction(FadeIn::create(0.6));
        faceNode_ = dark;
        return;
    }

    // shown == 6: the screen lights up again and the question is asked.
    faceNode_->stopAllActions();
    faceNode_->runAction(seq(FadeOut::create(0.6), engine::RemoveSelf::create()));
    // The layer removes itself after its fade, so the pointer is dropped now and not left to
    // dangle.
    faceNode_ = nullptr;
    if (engine::Label* question = inkLabel("请回答", 72)) {
        question->setPosition(C);
        addChild(question, 1, kQuestionTag);
    }
    setIsTouchAvailable(true);
    for (int tag = kClearTag; tag <= kReduceTag; ++tag)
        if (engine::Node* button = getActors()->childByTag(tag)) button->runAction(FadeIn::create(0.5));
    if (countLabel_) countLabel_->runAction(FadeIn::create(0.5));
}

void Level_2::gameWinAnimation() {
    const Vec2 C = centre();
    if (engine::Node* question = childByTag(kQuestionTag)) question->setVisible(false);

    // The ending is timed by delays that must be changed together. This text lasts 0.25 + 3.5 +
    // 0.25 = 4 s, the dark screen follows from 4 s to 9 s, the last text from 9 s to 13 s, and the
    // win is asked for at 14 s.
    if (engine::Label* answer = inkLabel("答对了…黑屏了果然还能当镜子\n再看一次自己吧", 60)) {
        answer->setOpacity(0);
        answer->setPosition(C);
        addChild(answer, 0);
        answer->runAction(seq(FadeIn::create(0.25), delay(3.5), FadeOut::create(0.25), engine::RemoveSelf::create()));
    }
    // The screen goes dark once more: the player sees the sixth face again.
    if (engine::LayerColor* dark = engine::LayerColor::create(kDark)) {
        dark->setOpacity(0);
        addChild(dark, 1);
        dark->runAction(
            seq(delay(4.0), FadeIn::create(0.3), delay(4.4), FadeOut::create(0.3), engine::RemoveSelf::create()));
    }
    if (engine::Label* told = inkLabel("知道了吧！", 60)) {
        told->setOpacity(0);
        addChild(told, 0);
        told->runAction(seq(delay(9.0), engine::Place::create(C), FadeIn::create(0.25), delay(3.5),
                            FadeOut::create(0.25), engine::RemoveSelf::create()));
    }
    gameWinAfter(14.0, "Level_2,win_Text_1");
}

void Level_2::gameOverAnimation() {
    const Vec2 C = centre();
    if (engine::Label* cross = engine::Label::create("✘", "Chalkduster", 80)) {
        cross->setColor({255, 0, 0});
        cross->setPosition(countLabel_ ? countLabel_->getPosition() : C);
        addChild(cross, 1);
        // The cross flies from the count to the centre and then swells and fades to 150, in 0.6 s
        // each, so it is done after 1.2 s, before the 1.5 s given below.
        cross->runAction(seq(spawn(MoveTo::create(0.6, C), ScaleTo::create(0.6, 2.2f)),
                             spawn(engine::FadeTo::create(0.6, 150), ScaleTo::create(0.6, 4.0f))));
    }
    gameOverAfter(1.5, "Level_2,over_Text_1");
}
