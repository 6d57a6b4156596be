// Turns the desktop's mouse, touch screen and keyboard into the phone input
// the game expects.
//
//   left mouse            finger 0 (down / move / up)
//   Ctrl + left mouse     also finger 1, mirrored about the window centre (a
//                         second finger for two-finger levels); pressing or
//                         releasing Ctrl during a drag adds or lifts it
//   touch-screen fingers  fingers of their own (ids from 1000 up)
//   arrow keys            tilt: accelerometer x (Right +) and y (Up +) in g;
//                         a held key tilts further the longer it is held, up
//                         to kMaxTilt; releasing it returns that axis to flat
//   S                     a half-second shake
//   Escape / Backspace    the back key;   F1  the menu key
//
// Ctrl counts as the key events say, in their order (not as the keyboard is
// when the events are read, which may be later), so a press, a click and a
// release that arrive together still make a two-finger touch.
// Points arrive in window coordinates and leave as surface pixels (the
// drawable can be larger on a high-density screen). The accelerometer, as on a
// phone, reports one sample per frame whether or not anything moves. Focus
// loss and minimising lift every finger (as cancelled) and every held key.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace desktop {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void touches(TouchPhase phase, int n, const std::intptr_t ids[], const float xs[], const float ys[]) = 0;
    virtual void acceleration(double x, double y, double z, double timestamp) = 0;
    virtual void backKey() = 0;
    virtual void menuKey() = 0;
};

class WindowInput {
public:
    static constexpr double kMaxTilt = 1.0;      // g
    static constexpr double kTiltPerSecond = 2.0; // how fast a held key tilts
    static constexpr double kShakeSeconds = 0.5;
    static constexpr std::intptr_t kMirrorFinger = 1;
    static constexpr std::intptr_t kFirstTouchFinger = 1000;

    explicit WindowInput(InputSink& sink) : sink_(sink) {}

    // The window's size in points and its drawable in pixels.
    void setSurface(int windowW, int windowH, int pixelW, int pixelH);
    // True when the event was input for the game.
    bool handle(const SDL_Event& event);
    // Once per frame, before the game's frame: the accelerometer sample.
    void frame(double dt, double now);
    void releaseAll();

    double tiltX() const { return tiltX_; }
    double tiltY() const { return tiltY_; }
    bool isShaking() const { return shakeLeft_ > 0; }
    bool isTilted() const { return tiltX_ != 0 || tiltY_ != 0 || faceDown_; }
    // F turns the phone over: the screen faces the table (z > 0) until F again.
    bool isFaceDown() const { return faceDown_; }
    std::size_t activeFingers() const;

private:
    void mouseDown(float x, float y, bool mirrored);
    void mouseMove(float x, float y);
    void mouseUp(float x, float y);
    void setMirror(bool on);
    void send(TouchPhase phase, const std::vector<std::intptr_t>& ids, const std::vector<float>& xs,
              const std::vector<float>& ys);
    float toPixelX(float x) const { return x * scaleX_; }
    float toPixelY(float y) const { return y * scaleY_; }

    InputSink& sink_;
    float scaleX_ = 1, scaleY_ = 1;
    float pixelW_ = 1340, pixelH_ = 640;

    bool mouseDown_ = false;
    bool mirrored_ = false;
    int ctrlKeys_ = 0;              // 1 left, 2 right Ctrl held
    float mouseX_ = 0, mouseY_ = 0; // pixels
    std::map<SDL_FingerID, std::pair<float, float>> fingers_; // last place in pixels

    bool left_ = false, right_ = false, up_ = false, down_ = false;
    double tiltX_ = 0, tiltY_ = 0;
    bool faceDown_ = false;
    double shakeLeft_ = 0;
    int shakeStep_ = 0;
};

} // namespace desktop
