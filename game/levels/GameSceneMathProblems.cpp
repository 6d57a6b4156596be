/*
 * Collects typed digits in a label and passes a single verdict on them. The keys share one
 * handler, which reads the pressed key's tag and then appends a digit, clears the label or asks
 * for judgement. The label's text is the only record of the entry, so typing and judging both work
 * on that string. A verdict starts the winning or losing animation and sets a flag that silences
 * the keys, so no second verdict can follow.
 */
#include "game/levels/GameSceneMathProblems.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "game/framework/Keypad.h"
#include "game/core/VoiceUtil.h"

#include <cstdlib>

using engine::call;
using engine::seq;
using engine::Vec2;

namespace {

// Both tags lie outside 0 to 9, so a digit key can carry its own value as its tag and the handler
// tells digits from commands by range.
constexpr int kRemoveKey = 10;
constexpr int kConfirmKey = 11;

// The keypad, row by row: normal frame, pressed frame, key tag.
struct Key {
    const char* normal;
    const char* pressed;
    int tag;
};
constexpr Key kKeys[4][3] = {
    {{"one01.png", "one02.png", 1}, {"two01.png", "two02.png", 2}, {"three01.png", "three02.png", 3}},
    {{"four01.png", "four02.png", 4}, {"five01.png", "five02.png", 5}, {"six01.png", "six02.png", 6}},
    {{"seven01.png", "seven02.png", 7}, {"eight01.png", "eight02.png", 8}, {"nine01.png", "nine02.png", 9}},
    {{"remove01.png", "remove02.png", kRemoveKey},
     {"zero01.png", "zero02.png", 0},
     {"determine01.png", "determine02.png", kConfirmKey}},
};

} // namespace

GameSceneMathProblems* GameSceneMathProblems::create() {
    return engine::createAutoreleased(new GameSceneMathProblems(), [](GameSceneMathProblems* l) { return l->init(); });
}

bool GameSceneMathProblems::init() {
    if (!initWithTextureName("quillmere_math_problems")) return false;
    setLevelTag(5);
    // The keys are menu items; the level's own touches only meet the base's gate.
    signUpForTouches(TouchKind::Single);
    isDecided_ = false;
    setIsTouchAvailable(true);
    return true;
}

void GameSceneMathProblems::initScene() {
    const Vec2 C = centre();
    VoiceUtil::playBackgroundMusic("distant_bg.mp3", true);
    addPrompts("Level_MathProblems", {"prompt_1", "prompt_2"});
    setStrategyText(showStrategyText(this, "Level_MathProblems,strategy_1"));

    if (!place("math_problems_bg.png", C)) return;
    if (!(answerLabel_ = keypad::addDisplay(this, "", C + Vec2{-11, 28}))) return;
    engine::Menu* keys = keypad::addKeys(this);
    // Columns step 113 to the right and rows 60 down from the first key: the confirm key, at r = 3
    // and c = 2, lands at C + (106, -214).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            keypad::addKey(keys, kKeys[r][c].normal, kKeys[r][c].pressed, C + Vec2{-120.0f + 113 * c, -34.0f - 60 * r},
                           kKeys[r][c].tag, [this](engine::Ref* sender) { callNumberKeyboard(sender); });
}

void GameSceneMathProblems::callNumberKeyboard(engine::Ref* sender) {
    auto* key = dynamic_cast<engine::Node*>(sender);
    if (isDecided_ || !key || !answerLabel_) return;
    VoiceUtil::playEffect("common_button.mp3", false);
    const int tag = key->getTag();
    if (tag >= 0 && tag <= 9) {
        // Tested before the append: after 9 digits a tenth still fits, after 10 the press makes
        // its sound and changes nothing.
        if (answerLabel_->getString().size() > 9) return;
        printAnswerString(tag);
    } else if (tag == kRemoveKey) {
        answerLabel_->setString("");
    } else if (tag == kConfirmKey) {
        judgeTime();
    }
}

void GameSceneMathProblems::printAnswerString(int digit) {
    answerLabel_->setString(strFormat("%s%d", answerLabel_->getString().c_str(), digit));
}

void GameSceneMathProblems::judgeTime() {
    // A lone "6"; an empty entry reads as 0, and two characters are never right ("06" included).
    const std::string& answer = answerLabel_->getString();
    if (answer.size() < 2 && std::atoi(answer.c_str()) == 6) {
        // The win waits for the 1 s fade, but the flag below is set at once, so keys pressed
        // during the fade do nothing.
        if (engine::Node* keypad = childByTag(kKeypadTag))
            keypad->runAction(seq(engine::FadeOut::create(1.0), call([this] { gameWinAnimation(); })));
        isDecided_ = true;
    } else {
        VoiceUtil::playEffect("math_problems_cuo.mp3", false);
        gameOverAnimation();
        isDecided_ = true;
    }
}

void GameSceneMathProblems::gameWinAnimation() {
    if (engine::Node* keypad = childByTag(kKeypadTag)) {
        keypad->setVisible(false);
        removeChild(keypad, true);
    }
    VoiceUtil::playEffect("math_problems_ture.mp3", false);
    // The three explanation pictures start together and appear one after another.
    const Vec2 C = centre();
    struct Picture {
        const char* frame;
        Vec2 at;
        double fadeIn;
    };
    for (const Picture& picture : {Picture{"answer01.png", {0, -50}, 2.0}, Picture{"answer02.png", {-48, -140}, 4.0},
                                   Picture{"answer03.png", {-23, -200}, 5.5}}) {
        if (engine::Sprite* sprite = place(picture.frame, C + picture.at)) {
            // Transparent first, so the picture does not show at full strength before its fade
            // begins.
            sprite->setOpacity(0);
            sprite->runAction(engine::FadeIn::create(picture.fadeIn));
        }
    }
    // Counted from the same moment as the fades: the slowest ends at 5.5 s, which leaves 1.5 s
    // with all three pictures complete.
    gameWinAfter(7.0, "Level_MathProblems,win_Text_1");
}

void GameSceneMathProblems::gameOverAnimation() {
    // The blinking takes 1 s of the 1.5 s before the loss. The loss is timed apart from the mark,
    // so a missing picture does not hold it up.
    if (engine::Sprite* error = placeIn(this, "error.png", centre(), 2))
        error->runAction(engine::Blink::create(1.0, 8));
    gameOverAfter(1.5, "Level_MathProblems,over_Text_1");
}
