/*
 * Builds a keypad whose entry is kept as the text of its display, and compares that text with a
 * fixed password on confirm. Key presses go through callNumberKeyboard, which appends a digit,
 * clears the display or calls judgeTime; judgeTime starts the win or the explosion and closes the
 * level through isDecided_. Independently of the keys, onAcceleration shows and hides the banknote
 * that gives the password away. The toggle beside the keypad affects its own picture and the sound
 * effects, not the entry.
 */
#include "game/levels/GameSceneInputPassWord.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Menu.h"
#include "game/core/VoiceUtil.h"
#include "game/framework/GeneralBoom.h"
#include "game/framework/Keypad.h"

using engine::Vec2;

namespace {

// Also part of the banknote's frame name, money_594.png, so a new password needs a picture of that
// name; without it initScene returns before the keypad is built.
constexpr const char* kPassword = "594";

struct Key {
    const char* normal;
    const char* pressed;
    int tag;
};

// Row by row, left to right: 1–9, then remove, 0 and confirm.
constexpr int kRemoveTag = 10;
// Both command tags lie above 9, so callNumberKeyboard can tell digits from commands by range.
constexpr int kConfirmTag = 11;
constexpr Key kKeys[4][3] = {
    {{"one01.png", "one02.png", 1}, {"two01.png", "two02.png", 2}, {"three01.png", "three02.png", 3}},
    {{"four01.png", "four02.png", 4}, {"five01.png", "five02.png", 5}, {"six01.png", "six02.png", 6}},
    {{"seven01.png", "seven02.png", 7}, {"eight01.png", "eight02.png", 8}, {"nine01.png", "nine02.png", 9}},
    {{"remove01.png", "remove02.png", kRemoveTag},
     {"zero01.png", "zero02.png", 0},
     {"determine01.png", "determine02.png", kConfirmTag}},
};

} // namespace

GameSceneInputPassWord* GameSceneInputPassWord::create() {
    return engine::createAutoreleased(new GameSceneInputPassWord(),
                                      [](GameSceneInputPassWord* l) { return l->init(); });
}

bool GameSceneInputPassWord::init() {
    if (!initWithTextureName("input_pass_word")) return false;
    setLevelTag(9);
    setIsTouchAvailable(true);
    setAccelerometerEnabled(true);
    signUpForTouches(TouchKind::Single);
    isDecided_ = false;
    return true;
}

void GameSceneInputPassWord::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("input_pass_word_bg.mp3", true);
    VoiceUtil::playEffect("input_pass_word_xiao.mp3", false);
    addPrompts("Level_InputPassWord", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_InputPassWord,strategy_1"));

    if (!place("input_pass_word_bg.png", C)) return;
    const std::string noteFrame = std::string("money_") + kPassword + ".png";
    if (!(hintNote_ = place(noteFrame.c_str(), C + Vec2{-282, -120}))) return;
    hintNote_->setVisible(false);

    answerLabel_ = keypad::addDisplay(this, "", C + Vec2{328, 101});

    engine::Menu* keys = keypad::addKeys(this);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            keypad::addKey(keys, kKeys[r][c].normal, kKeys[r][c].pressed, C + Vec2{262.0f + 64 * c, 43.0f - 60 * r},
                           kKeys[r][c].tag, [this](engine::Ref* sender) { callNumberKeyboard(sender); });
    // The face beside the keypad: a smirk and a laugh, the same picture when pressed.
    auto* smile = engine::MenuItemImage::createWithFrameNames("expression_01.png", "expression_01.png", nullptr);
    auto* laugh = engine::MenuItemImage::createWithFrameNames("expression_02.png", "expression_02.png", nullptr);
    if (smile && laugh) {
        auto* face = engine::MenuItemToggle::create([this](engine::Ref* sender) { callNull(sender); }, {smile, laugh});
        face->setPosition(C + Vec2{39, -5});
        keys->addChild(face);
    }
}

void GameSceneInputPassWord::callNumberKeyboard(engine::Ref* sender) {
    if (isDecided_) return;
    VoiceUtil::playEffect("common_button.mp3", false);
    const int tag = static_cast<engine::Node*>(sender)->getTag();
    if (tag >= 0 && tag <= 9) {
        // With 7 characters another digit still fits and makes 8; with 8 it is dropped, though the
        // click has already sounded.
        if (answerLabel_->getString().size() > 7) return;
        printAnswerString(tag);
    } else if (tag == kRemoveTag) {
        // The remove key clears the whole entry, not only the last digit.
        answerLabel_->setString("");
    } else if (tag == kConfirmTag) {
        judgeTime();
    }
}

void GameSceneInputPassWord::printAnswerString(int digit) {
    answerLabel_->setString(strFormat("%s%d", answerLabel_->getString().c_str(), digit));
}

void GameSceneInputPassWord::judgeTime() {
    // Compared as text, so 0594 loses like other wrong entries, and so does confirming an empty
    // display.
    if (answerLabel_->getString() == kPassword)
        gameWinAnimation();
    else
        gameOverAnimation();
    isDecided_ = true;
}

void GameSceneInputPassWord::callNull(engine::Ref* sender) {
    // Cuts off the laugh still playing, so that quick taps don't pile up sounds. isDecided_ isn't
    // asked here: the face goes on reacting after the entry is judged.
    VoiceUtil::stopAllEffect();
    const bool laughing = static_cast<engine::MenuItemToggle*>(sender)->getSelectedIndex() != 0;
    VoiceUtil::playEffect(laughing ? "input_pass_word_xiao2.mp3" : "input_pass_word_xiao.mp3", false);
}

void GameSceneInputPassWord::onAcceleration(const engine::Acceleration& sample) {
    // The note is null until initScene has placed it, hence the second check. After the verdict
    // the note stays as it was, shown or hidden.
    if (isDecided_ || !hintNote_) return;
    // Single precision and open bounds, as the windows are written: the note
    // appears only well inside them (z above 0.4) and goes only once z falls
    // to 0.34; in between, and outside x and y while it shows, it stays as it is.
    const float x = static_cast<float>(sample.x);
    const float y = static_cast<float>(sample.y);
    const float z = static_cast<float>(sample.z);
    // With z at 0.38, a hidden note stays hidden and a visible one stays visible, which keeps it
    // from flickering when the hand trembles near one limit.
    if (z > 0.34f) {
        if (hintNote_->isVisible()) return;
        if (x > -0.15f && x < 0.15f && y > -0.9f && y < -0.09f && z > 0.4f) {
            hintNote_->setVisible(true);
            stopAndRun(hintNote_, engine::FadeIn::create(0.8));
        }
    } else if (hintNote_->isVisible()) {
        hintNote_->setVisible(false);
    }
}

void GameSceneInputPassWord::gameWinAnimation() { gameWinAfter(0.3, "Level_InputPassWord,win_Text_1"); }

void GameSceneInputPassWord::gameOverAnimation() {
    // The same offset as the display in initScene; the two have to be moved together.
    addChild(GeneralBoom::create(centre() + Vec2{328, 101}), 20);
    gameOverAfter(1.1, "Level_InputPassWord,over_Text_1");
}
