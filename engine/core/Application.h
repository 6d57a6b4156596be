// The application delegate: one per process. The host calls run() once at
// the first start; run() calls the launch callback. The host reports going to
// the background and returning through enterBackground()/enterForeground(),
// which call the matching callbacks.
#pragma once

namespace engine {

class Application {
public:
    virtual ~Application();

    // The single application of the process (null before one is created).
    static Application* instance();

    // Calls applicationDidFinishLaunching() once; later calls do nothing.
    bool run();
    bool hasLaunched() const { return launched_; }
    void enterBackground() { applicationDidEnterBackground(); }
    void enterForeground() { applicationWillEnterForeground(); }

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

protected:
    Application();

private:
    bool launched_ = false;
};

} // namespace engine
