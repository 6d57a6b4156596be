/*
 * Keeps a process-wide pointer to the newest application and lets run() make the launch callback
 * once.
 */
#include "engine/platform/Application.h"

#include "engine/platform/Log.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    if (g_application) log("application: a second application was created; the newest one is used");
    g_application = this;
}

Application::~Application() {
    // Destroying an older application must not clear the pointer to a newer one.
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() { return g_application; }

bool Application::run() {
    if (launched_) return false;
    // Set before the callback, so a nested run() returns false.
    launched_ = true;
    return applicationDidFinishLaunching();
}

} // namespace engine
