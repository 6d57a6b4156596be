/*
 * Keeps the state of a mouse finger, its mirrored partner, the touch-screen fingers, the arrow
 * keys and a running shake, and reports it to the InputSink. handle() sends finger, back and menu
 * calls at once, while arrows, F and S only change state that frame() turns into an accelerometer
 * sample. setSurface() has to give the real sizes before pointer events arrive, because both
 * scaling and mirroring use them. releaseAll() cancels whatever finger is still down.
 */
#include "hosts/desktop/WindowInput.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr double kShakeX = 2.0; // a sideways shake: strong along x, alternating
constexpr double kShakeYZ = 0.3;

// Gives the new tilt of one axis. At 60 frames per second step is 2.0 / 60, about 0.033, so a held
// key goes from flat to 1.0 in about 30 frames. Reversing at 0.6 gives -0.033 next, not 0.567.
double ramp(double value, bool negative, bool positive, double step) {
    if (negative == positive) return 0; // neither held, or both: flat
    double target = positive ? WindowInput::kMaxTilt : -WindowInput::kMaxTilt;
    if ((target > 0) != (value > 0)) value = 0; // a reversed key starts from flat
    return std::clamp(value + (target > 0 ? step : -step), -WindowInput::kMaxTilt, WindowInput::kMaxTilt);
}

} // namespace

void WindowInput::setSurface(int windowW, int windowH, int pixelW, int pixelH) {
    // A zero size would divide by zero below or collapse the mirroring, so the last good sizes
    // stay.
    if (windowW <= 0 || windowH <= 0 || pixelW <= 0 || pixelH <= 0) return;
    scaleX_ = static_cast<float>(pixelW) / static_cast<float>(windowW);
    scaleY_ = static_cast<float>(pixelH) / static_cast<float>(windowH);
    pixelW_ = static_cast<float>(pixelW);
    pixelH_ = static_cast<float>(pixelH);
}

std::size_t WindowInput::activeFingers() const {
    return fingers_.size() + (mouseDown_ ? (mirrored_ ? 2 : 1) : 0);
}

void WindowInput::send(TouchPhase phase, const std::vector<std::intptr_t>& ids, const std::vector<float>& xs,
                       const std::vector<float>& ys) {
    if (!ids.empty()) sink_.touches(phase, static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

void WindowInput::mouseDown(float x, float y, bool mirrored) {
    mouseDown_ = true;
    mirrored_ = mirrored;
    mouseX_ = x;
    mouseY_ = y;
    // The mirror is a half turn about the centre: on a 1340 × 640 surface a press at (300, 200)
    // puts finger 1 at (1040, 440). Both go in one call, so they begin together.
    if (mirrored) send(TouchPhase::Began, {0, kMirrorFinger}, {x, pixelW_ - x}, {y, pixelH_ - y});
    else send(TouchPhase::Began, {0}, {x}, {y});
}

void WindowInput::mouseMove(float x, float y) {
    mouseX_ = x;
    mouseY_ = y;
    if (mirrored_) send(TouchPhase::Moved, {0, kMirrorFinger}, {x, pixelW_ - x}, {y, pixelH_ - y});
    else send(TouchPhase::Moved, {0}, {x}, {y});
}

void WindowInput::mouseUp(float x, float y) {
    if (mirrored_) send(TouchPhase::Ended, {0, kMirrorFinger}, {x, pixelW_ - x}, {y, pixelH_ - y});
    else send(TouchPhase::Ended, {0}, {x}, {y});
    mouseDown_ = false;
    mirrored_ = false;
}

void WindowInput::setMirror(bool on) {
    // A second Ctrl key, or releasing one of two, changes nothing, so finger 1 does not begin
    // twice. With no button down nothing is sent; the next press reads ctrlKeys_ itself.
    if (!mouseDown_ || on == mirrored_) return;
    mirrored_ = on;
    float mx = pixelW_ - mouseX_, my = pixelH_ - mouseY_;
    send(on ? TouchPhase::Began : TouchPhase::Ended, {kMirrorFinger}, {mx}, {my});
}

bool WindowInput::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL can also make mouse events out of touches. Those are dropped, since the finger
        // events below report the same touch.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) return false;
        mouseDown(toPixelX(static_cast<float>(e.button.x)), toPixelY(static_cast<float>(e.button.y)), ctrlKeys_ != 0);
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
        mouseMove(toPixelX(static_cast<float>(e.motion.x)), toPixelY(static_cast<float>(e.motion.y)));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return false;
        mouseUp(toPixelX(static_cast<float>(e.button.x)), toPixelY(static_cast<float>(e.button.y)));
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        std::intptr_t id = kFirstTouchFinger + static_cast<std::intptr_t>(e.tfinger.fingerId);
        float x = e.tfinger.x * pixelW_, y = e.tfinger.y * pixelH_;
        // Motion or release of an unlisted finger sends nothing: after releaseAll() the game has
        // already had its Cancelled and must not get a Moved or Ended as well.
        bool known = fingers_.count(e.tfinger.fingerId) != 0;
        if (e.type == SDL_FINGERDOWN && !known) {
            fingers_[e.tfinger.fingerId] = {x, y};
            send(TouchPhase::Began, {id}, {x}, {y});
        } else if (e.type == SDL_FINGERMOTION && known) {
            fingers_[e.tfinger.fingerId] = {x, y};
            send(TouchPhase::Moved, {id}, {x}, {y});
        } else if (e.type == SDL_FINGERUP && known) {
            fingers_.erase(e.tfinger.fingerId);
            send(TouchPhase::Ended, {id}, {x}, {y});
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = e.type == SDL_KEYDOWN;
        SDL_Keycode key = e.key.keysym.sym;
        switch (key) {
        case SDLK_LEFT: left_ = down; return true;
        case SDLK_RIGHT: right_ = down; return true;
        case SDLK_UP: up_ = down; return true;
        case SDLK_DOWN: down_ = down; return true;
        case SDLK_LCTRL:
        case SDLK_RCTRL: {
            // One bit for each Ctrl key: with both held the value is 3, and releasing the left
            // leaves 2, so the mirror stays until both are up.
            int bit = key == SDLK_LCTRL ? 1 : 2;
            ctrlKeys_ = down ? ctrlKeys_ | bit : ctrlKeys_ & ~bit;
            setMirror(ctrlKeys_ != 0);
            return true;
        }
        default: break;
        }
        // The actions below fire once per press; their repeats and releases are claimed as game
        // input but do nothing.
        if (!down || e.key.repeat)
            return key == SDLK_s || key == SDLK_f || key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_F1;
        if (key == SDLK_f) {
            faceDown_ = !faceDown_;
            return true;
        }
        if (key == SDLK_s) {
            shakeLeft_ = kShakeSeconds;
            return true;
        }
        if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE) {
            sink_.backKey();
            return true;
        }
        if (key == SDLK_F1) {
            sink_.menuKey();
            return true;
        }
        return false;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) releaseAll();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            SDL_Keymod mod = SDL_GetModState(); // a Ctrl pressed while another window had the keys
            ctrlKeys_ = ((mod & KMOD_LCTRL) ? 1 : 0) | ((mod & KMOD_RCTRL) ? 2 : 0);
        }
        return false;
    default:
        return false;
    }
}

void WindowInput::releaseAll() {
    std::vector<std::intptr_t> ids;
    std::vector<float> xs, ys;
    if (mouseDown_) {
        ids.push_back(0);
        xs.push_back(mouseX_);
        ys.push_back(mouseY_);
        if (mirrored_) {
            ids.push_back(kMirrorFinger);
            xs.push_back(pixelW_ - mouseX_);
            ys.push_back(pixelH_ - mouseY_);
        }
    }
    for (const auto& [finger, at] : fingers_) {
        ids.push_back(kFirstTouchFinger + static_cast<std::intptr_t>(finger));
        xs.push_back(at.first);
        ys.push_back(at.second);
    }
    // Sent before the state is cleared, with the last stored places, as no event brings new ones.
    send(TouchPhase::Cancelled, ids, xs, ys);
    mouseDown_ = mirrored_ = false;
    fingers_.clear();
    left_ = right_ = up_ = down_ = false;
    tiltX_ = tiltY_ = 0;
    faceDown_ = false;
}

void WindowInput::frame(double dt, double now) {
    double step = kTiltPerSecond * std::max(0.0, dt);
    tiltX_ = ramp(tiltX_, left_, right_, step);
    tiltY_ = ramp(tiltY_, down_, up_, step);
    if (shakeLeft_ > 0) {
        shakeLeft_ -= std::max(0.0, dt);
        // Samples alternate between (2, 0.3, -0.3) and (-2, 0.3, 0.3), for about 30 frames at 60
        // per second. The tilt keeps ramping meanwhile but is not reported.
        double sign = (shakeStep_++ % 2 == 0) ? 1 : -1;
        sink_.acceleration(sign * kShakeX, kShakeYZ, -sign * kShakeYZ, now);
        return;
    }
    shakeStep_ = 0;
    // Face up gravity pulls along −z; turned over, along +z.
    double z = std::sqrt(std::max(0.0, 1 - tiltX_ * tiltX_ - tiltY_ * tiltY_));
    // A tilt of 0.6 on x alone gives z a size of 0.8, so the vector stays 1 g long. With both axes
    // at 1.0 the root would be taken of -1; the clamp makes z 0.
    sink_.acceleration(tiltX_, tiltY_, faceDown_ ? z : -z, now);
}

} // namespace desktop
