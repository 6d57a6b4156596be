// The application the platform runs: one per process, told when it has
// launched and when it goes to the background or comes back.
//
// The host creates the drawing view and the application, hands the view over
// with setView(), and calls run() once; run() calls
// applicationDidFinishLaunching(). The host then reports every switch to the
// background and back. The application never owns the view.
#pragma once

namespace engine {

class View;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application of this process, or null before one exists.
    static Application* instance();

    // Runs the launch callback; a second call does nothing and returns false.
    bool run();
    bool hasLaunched() const { return launched_; }

    void setView(View* view) { view_ = view; }
    View* view() const { return view_; }

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    View* view_ = nullptr;
    bool launched_ = false;
};

} // namespace engine
