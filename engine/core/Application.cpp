/*
 * Registers the application constructed last and launches it at most once.
 */
#include "engine/core/Application.h"

namespace engine {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    // An older application destroyed late must not unregister a newer one.
    if (g_application == this) g_application = nullptr;
}

Application* Application::instance() { return g_application; }

bool Application::run() {
    if (launched_) return true;
    launched_ = true;
    return applicationDidFinishLaunching();
}

} // namespace engine
