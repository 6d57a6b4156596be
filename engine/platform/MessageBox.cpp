/*
 * Passes notices to one process-wide std::function held in a function-local static, so it is built
 * on first use and is ready for callers in static initialisers too.
 */
#include "engine/platform/MessageBox.h"

#include "engine/platform/Log.h"

namespace engine {
namespace {
MessageBoxSink& currentSink() {
    static MessageBoxSink sink;
    return sink;
}
} // namespace

void messageBox(const std::string& text, const std::string& title) {
    if (MessageBoxSink& sink = currentSink()) {
        sink(text, title);
    } else {
        log("message box [%s]: %s", title.c_str(), text.c_str());
    }
}

void messageBox(const char* text, const char* title) {
    messageBox(std::string(text ? text : ""), std::string(title ? title : ""));
}

MessageBoxSink setMessageBoxSink(MessageBoxSink sink) {
    // A moved-from std::function has an unspecified state, so the new sink must be assigned
    // straight after.
    MessageBoxSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace engine
