// A notice for the player: a text and a title in a box.
//
// Rules:
//  - messageBox() never blocks and never waits for an answer; it hands text
//    and title to the current sink and returns.
//  - The sink is process-wide. By default it writes one log line; a window
//    host shows a real box, the headless runner traces it. setMessageBoxSink()
//    returns the previous sink, and an empty sink restores the default.
//  - A null C string counts as "".
#pragma once

#include <functional>
#include <string>

namespace engine {

using MessageBoxSink = std::function<void(const std::string& text, const std::string& title)>;

void messageBox(const std::string& text, const std::string& title);
void messageBox(const char* text, const char* title);
MessageBoxSink setMessageBoxSink(MessageBoxSink sink);

} // namespace engine
