// What the host may tell the game while it runs. Every host (the phone
// library's exported natives, the headless runner's `host METHOD VALUE`)
// calls these, on the game thread, at any time — before launch too: the
// game state is created on first use, so a value set early is there when the
// launch reads it.
#pragma once

#include <string>
#include <vector>

namespace trickbox::host {

// The lost dialog's interstitial frequency. Any value is kept; one below 1
// means no interstitials (GameConfig::shouldShowInterstitial).
void setADFrequency(int value);
void setIsHidden(bool value);
void setIsHiddenAD(bool value);
// Accepted and logged; nothing in the game depends on it.
void setIsKTPLAY(bool value);
// Not written back to the store.
void setShareAddCoinPic(int value);
// Coins for a completed share; a reward below zero is refused with a log line.
void addShareScore(int value);

// The callbacks by name, for hosts that forward names ("setIsHidden").
struct Callback {
    const char* name;
    bool isBoolean; // the value is true/false, else an int
};
const std::vector<Callback>& callbacks();
// Calls the callback `name` with `value` (for a boolean one: 0 false, anything
// else true). An unknown name or an int value outside the int range changes
// nothing and gives false with `why` set; a value the callback itself refuses
// (a negative share reward) is its own log line, and gives true.
bool invoke(const std::string& name, long long value, std::string* why = nullptr);

} // namespace trickbox::host
