/*
 * Carries calls from the host into the game's shared state, either directly or by name. invoke()
 * looks a name up in the callbacks() table, checks the number against the entry's type and calls
 * the matching function, which changes GameConfig or just logs. The table and the chain of name
 * tests in invoke() have to be kept in step.
 */
#include "game/app/HostCallbacks.h"

#include "engine/platform/Log.h"
#include "game/core/GameConfig.h"

#include <limits>

namespace trickbox::host {

void setADFrequency(int value) {
    if (value < 1) engine::log("host: ADFrequency %d is below 1: no interstitials until it is set again", value);
    GameConfig::shareConfig()->setADFrequency(value);
}

void setIsHidden(bool value) { GameConfig::shareConfig()->setIsHidden(value); }

void setIsHiddenAD(bool value) { GameConfig::shareConfig()->setIsHiddenAD(value); }

void setIsKTPLAY(bool value) { engine::log("host: setIsKTPLAY(%s)", value ? "true" : "false"); }

void setShareAddCoinPic(int value) { GameConfig::shareConfig()->setShareAddCoinPic(value); }

void addShareScore(int value) {
    if (value < 0) {
        engine::log("host: a share reward of %d coins is below zero; refused", value);
        return;
    }
    engine::log("host: a share pays %d coins", value);
    // addScore, unlike setScore, also moves the change counter and refuses a sum outside the int
    // range.
    GameConfig::shareConfig()->addScore(value);
}

const std::vector<Callback>& callbacks() {
    static const std::vector<Callback> list = {
        {"setADFrequency", false}, {"setIsHidden", true},         {"setIsHiddenAD", true},
        {"setIsKTPLAY", true},     {"setShareAddCoinPic", false}, {"addShareScore", false},
    };
    return list;
}

bool invoke(const std::string& name, long long value, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    const Callback* callback = nullptr;
    for (const Callback& c : callbacks())
        if (name == c.name) callback = &c;
    if (!callback) return fail("no host callback named \"" + name + "\"");
    if (!callback->isBoolean &&
        (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()))
        return fail(name + " takes a 32-bit int; " + std::to_string(value) + " is out of range");

    // Taken from the full 64-bit value: 4294967296 is true here, although narrowed to an int it
    // would be 0.
    bool flag = value != 0;
    int number = static_cast<int>(value);
    // Unknown names were refused above, so the last branch stands for addShareScore; a table entry
    // added without its own branch here would pay coins.
    if (name == "setADFrequency") setADFrequency(number);
    else if (name == "setIsHidden") setIsHidden(flag);
    else if (name == "setIsHiddenAD") setIsHiddenAD(flag);
    else if (name == "setIsKTPLAY") setIsKTPLAY(flag);
    else if (name == "setShareAddCoinPic") setShareAddCoinPic(number);
    else addShareScore(number);
    return true;
}

} // namespace trickbox::host
