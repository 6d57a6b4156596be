// The desktop's input mapping and host, without a window: SDL events in,
// phone input and host behaviour out.
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/HostNotes.h"
#include "hosts/desktop/ModalBox.h"
#include "hosts/desktop/WindowInput.h"
#include "hosts/desktop/WindowLog.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using desktop::TouchPhase;
using desktop::WindowInput;

namespace {

// One touches() call as it arrived. The three lists run in parallel: xs[i] and ys[i] belong to
// ids[i].
struct Event {
    TouchPhase phase;
    std::vector<std::intptr_t> ids;
    std::vector<float> xs, ys;
};

// Stands in for the game and writes down what WindowInput sends. The arrays are copied into
// vectors, so the events can be examined after the call has returned. The last argument of
// acceleration() is not kept.
struct Recorder : desktop::InputSink {
    void touches(TouchPhase phase, int n, const std::intptr_t ids[], const float xs[], const float ys[]) override {
        events.push_back({phase, {ids, ids + n}, {xs, xs + n}, {ys, ys + n}});
    }
    void acceleration(double x, double y, double z, double) override { samples.push_back({x, y, z}); }
    void backKey() override { ++backs; }
    void menuKey() override { ++menus; }
    std::vector<Event> events;
    std::vector<std::array<double, 3>> samples;
    int backs = 0, menus = 0;
};

// SDL_Event is a union, so the coordinates must go into the member that fits the type: motion for
// moves, button for presses and releases. Positions are in window points, and which names the
// mouse.
SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = which;
    }
    return e;
}

// Fills in only the key and its repeat flag. The event's modifier field stays 0, so handle() can
// learn about Ctrl only from the Ctrl key events themselves.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL keeps the modifier state for the whole process, so it is cleared before and after
        // each test.
        SDL_SetModState(KMOD_NONE);
        input.setSurface(670, 320, 1340, 640); // a high-density screen: 2 pixels per point
    }
    void TearDown() override { SDL_SetModState(KMOD_NONE); }
    // The order of these two members matters: input holds a reference to sink, so sink must be
    // built first and destroyed last.
    Recorder sink;
    WindowInput input{sink};
};

TEST_F(InputTest, TheLeftMouseIsFingerZeroInSurfacePixels) {
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    input.handle(mouse(SDL_MOUSEMOTION, 110, 60));
    input.handle(mouse(SDL_MOUSEBUTTONUP, 120, 70));
    input.handle(mouse(SDL_MOUSEMOTION, 130, 80)); // no button: not a touch
    ASSERT_EQ(sink.events.size(), 3u);
    TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sink.events[i].phase, phases[i]);
        EXPECT_EQ(sink.events[i].ids, (std::vector<std::intptr_t>{0}));
        // Points are doubled to pixels: x = 100 becomes 200, and each step of 10 points adds 20.
        EXPECT_FLOAT_EQ(sink.events[i].xs[0], 200.0f + 20 * i);
        EXPECT_FLOAT_EQ(sink.events[i].ys[0], 100.0f + 20 * i);
    }
}

TEST_F(InputTest, CtrlAddsASecondFingerMirroredAboutTheCentre) {
    input.handle(key(SDL_KEYDOWN, SDLK_LCTRL));
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].ids, (std::vector<std::intptr_t>{0, WindowInput::kMirrorFinger}));
    // The mirrored finger is the point reflection through the centre of the surface: (200, 100)
    // becomes (1340 - 200, 640 - 100) = (1140, 540). Both fingers go down in a single event.
    EXPECT_FLOAT_EQ(sink.events[0].xs[1], 1340 - 200);
    EXPECT_FLOAT_EQ(sink.events[0].ys[1], 640 - 100);
    EXPECT_EQ(input.activeFingers(), 2u);

    // Releasing Ctrl mid-drag lifts the mirrored finger only; pressing it again puts it back.
    input.handle(key(SDL_KEYUP, SDLK_LCTRL));
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[1].phase, TouchPhase::Ended);
    EXPECT_EQ(sink.events[1].ids, (std::vector<std::intptr_t>{WindowInput::kMirrorFinger}));
    input.handle(mouse(SDL_MOUSEMOTION, 110, 50));
    EXPECT_EQ(sink.events.back().ids, (std::vector<std::intptr_t>{0}));
    // The right Ctrl key works like the left one. The new finger begins at the mirror of the
    // current position, 110 * 2 = 220, and not where the earlier one was lifted.
    input.handle(key(SDL_KEYDOWN, SDLK_RCTRL));
    EXPECT_EQ(sink.events.back().phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(sink.events.back().xs[0], 1340 - 220);
    // Letting go of the mouse ends both fingers in one event, even though Ctrl is still held.
    input.handle(mouse(SDL_MOUSEBUTTONUP, 110, 50));
    EXPECT_EQ(sink.events.back().ids.size(), 2u);
    EXPECT_EQ(input.activeFingers(), 0u);
    input.handle(key(SDL_KEYUP, SDLK_RCTRL));

    // Ctrl as the events had it: the keyboard state read now (released) does not matter.
    sink.events.clear();
    // SDL's own state now says that no modifier is down, while the event queue says Ctrl was
    // pressed. The two fingers below show that the events win.
    SDL_SetModState(KMOD_NONE);
    input.handle(key(SDL_KEYDOWN, SDLK_LCTRL));
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].ids.size(), 2u);
}

TEST_F(InputTest, TouchScreenFingersAreTheirOwnAndSynthesisedMiceAreIgnored) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // SDL gives touch positions as fractions of the window, so 0.5 and 0.25 become 0.5 * 1340 =
    // 670 and 0.25 * 640 = 160.
    f.tfinger.fingerId = 3;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    input.handle(f);
    // SDL can also report a touch as a mouse press marked with this id. Handling it too would give
    // the game a second finger for the same touch, so the count below stays at two events.
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    f.type = SDL_FINGERUP;
    input.handle(f);
    ASSERT_EQ(sink.events.size(), 2u);
    // Touch ids are shifted by kFirstTouchFinger, which keeps them apart from the mouse's finger
    // 0.
    EXPECT_EQ(sink.events[0].ids[0], WindowInput::kFirstTouchFinger + 3);
    EXPECT_FLOAT_EQ(sink.events[0].xs[0], 670);
    EXPECT_FLOAT_EQ(sink.events[0].ys[0], 160);
    EXPECT_EQ(sink.events[1].phase, TouchPhase::Ended);
}

TEST_F(InputTest, FocusLossCancelsEveryFingerWhereItWas) {
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 1;
    f.tfinger.x = 0.1f;
    f.tfinger.y = 0.1f;
    input.handle(f);
    input.handle(mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.handle(focus);
    ASSERT_EQ(sink.events.back().phase, TouchPhase::Cancelled);
    EXPECT_EQ(sink.events.back().ids.size(), 2u);
    // The touch finger is listed second although it went down first. Its x is still 0.1 * 1340 =
    // 134, the last known position, as the focus event has none of its own.
    EXPECT_FLOAT_EQ(sink.events.back().xs[1], 134);
    EXPECT_EQ(input.activeFingers(), 0u);
}

TEST_F(InputTest, HeldArrowsTiltFurtherAndReleaseReturnsFlat) {
    input.handle(key(SDL_KEYDOWN, SDLK_RIGHT));
    input.handle(key(SDL_KEYDOWN, SDLK_UP));
    input.frame(0.1, 0);
    input.frame(0.1, 0);
    ASSERT_EQ(sink.samples.size(), 2u);
    // Two frames of 0.1 s reach 0.4, so a held arrow tilts by 2 per second on its axis.
    EXPECT_NEAR(sink.samples[1][0], 0.4, 1e-9);
    EXPECT_NEAR(sink.samples[1][1], 0.4, 1e-9);
    // z fills the vector up to length 1: 1 - 0.4² - 0.4² = 0.68, and its root is about 0.825. It
    // is negative while the screen faces up.
    EXPECT_NEAR(sink.samples[1][2], -std::sqrt(1 - 0.32), 1e-9);
    // Twenty more frames would bring the tilt to 4.4, so this checks the limit. Without it the
    // value under the square root would turn negative.
    for (int i = 0; i < 20; ++i) input.frame(0.1, 0);
    EXPECT_DOUBLE_EQ(sink.samples.back()[0], WindowInput::kMaxTilt);

    input.handle(key(SDL_KEYUP, SDLK_RIGHT));
    // No frame runs between the two key events, so the tilt is still at its maximum when the
    // direction changes. The result is -0.2 and not the maximum less 0.2.
    input.handle(key(SDL_KEYDOWN, SDLK_LEFT)); // the other way starts from flat
    input.frame(0.1, 0);
    EXPECT_NEAR(sink.samples.back()[0], -0.2, 1e-9);
    input.handle(key(SDL_KEYUP, SDLK_LEFT));
    input.handle(key(SDL_KEYUP, SDLK_UP));
    input.frame(0.1, 0);
    EXPECT_EQ(sink.samples.back(), (std::array<double, 3>{0, 0, -1}));
    EXPECT_FALSE(input.isTilted());
}

// Levels that want the screen facing the table (z > 0) are played with F.
TEST_F(InputTest, FTurnsThePhoneOverUntilFAgain) {
    input.handle(key(SDL_KEYDOWN, SDLK_f));
    input.handle(key(SDL_KEYDOWN, SDLK_f, true)); // a held key's repeats do not turn it back
    input.frame(0.1, 0);
    EXPECT_EQ(sink.samples.back(), (std::array<double, 3>{0, 0, 1}));
    EXPECT_TRUE(input.isTilted()) << "the read-out says so";
    input.handle(key(SDL_KEYDOWN, SDLK_RIGHT));
    input.frame(0.1, 0);
    // One frame of tilt gives x = 0.2, so z is the root of 1 - 0.04, about 0.98, now with a
    // positive sign.
    EXPECT_NEAR(sink.samples.back()[2], std::sqrt(1 - 0.04), 1e-9) << "tilting keeps it face down";
    input.handle(key(SDL_KEYUP, SDLK_RIGHT));
    // Letting go of F changes nothing; the next fresh press turns the phone back.
    input.handle(key(SDL_KEYUP, SDLK_f));
    input.handle(key(SDL_KEYDOWN, SDLK_f));
    input.frame(0.1, 0);
    EXPECT_EQ(sink.samples.back(), (std::array<double, 3>{0, 0, -1}));
    EXPECT_FALSE(input.isTilted());
}

TEST_F(InputTest, SShakesForHalfASecondThenTheDeviceLiesFlat) {
    input.handle(key(SDL_KEYDOWN, SDLK_s));
    // Forty frames of 1/60 s are about 0.67 s, long enough to see the shake end by itself.
    for (int i = 0; i < 40; ++i) input.frame(1.0 / 60, 0);
    // The shake changes direction from one frame to the next and goes beyond 1.5, a reading that
    // tilting alone cannot give because its vector has length 1.
    EXPECT_GT(sink.samples[0][0], 1.5);
    EXPECT_LT(sink.samples[1][0], -1.5);
    EXPECT_EQ(sink.samples.back(), (std::array<double, 3>{0, 0, -1}));
}

TEST_F(InputTest, BackAndMenuKeysWithoutRepeats) {
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    input.handle(key(SDL_KEYDOWN, SDLK_ESCAPE, true));
    input.handle(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    input.handle(key(SDL_KEYDOWN, SDLK_F1));
    // handle() returns false for a key it has no use for, so the caller can tell that the event
    // was not taken.
    EXPECT_FALSE(input.handle(key(SDL_KEYDOWN, SDLK_q)));
    EXPECT_EQ(sink.backs, 2);
    EXPECT_EQ(sink.menus, 1);
}

// --- the desktop host --------------------------------------------------------------

double fakeNow = 0;
// The clock handed to DesktopNativeCalls. Tests move time by setting fakeNow, so a toast can
// expire without waiting.
double now() { return fakeNow; }

constexpr const char* kJni = "com.velmorin.utils.JniUtils";
// JNI notation for a method that takes one String and returns nothing. The arguments of a call are
// checked against it.
constexpr const char* kStringSignature = "(Ljava/lang/String;)V";

TEST(DesktopHost, RequestsAreLoggedAsTheyCameAndNotedInChineseForAWhile) {
    desktop::DesktopHost host;
    desktop::DesktopNativeCalls calls(host, &now);
    engine::LogCapture logs;
    fakeNow = 10;
    const std::string share = R"({"group":"share", "func":"weixin_circle", "attr":{"isHelp":false}})";
    EXPECT_TRUE(calls.callStaticVoid(kJni, "callJni", kStringSignature, {share}));
    EXPECT_TRUE(logs.contains(share)) << "the JSON is in the log";
    // The toast was noted at time 10. It shows at 11 and is gone at exactly 10 + kToastSeconds, so
    // the end of its time is exclusive.
    ASSERT_EQ(host.toasts(11).size(), 1u);
    EXPECT_EQ(host.toasts(11).front().text, "分享到朋友圈");
    EXPECT_TRUE(host.toasts(10 + desktop::DesktopHost::kToastSeconds).empty());

    // The signature asks for a String and gets the number 7. The call returns false and is logged
    // as refused, so the caller can tell it from a request that was accepted.
    EXPECT_FALSE(calls.callStaticVoid(kJni, "callJni", kStringSignature, {7}))
        << "arguments that do not fit the signature name no method";
    EXPECT_TRUE(logs.contains("refused"));
}

TEST(DesktopHost, TheNoteSaysWhatTheRequestWasFor) {
    // The note falls back in steps. A known request gets its own phrase, with the level added when
    // help is asked for; an unknown but well-formed one shows group/func; anything that is not a
    // request object shows only the method name.
    struct Case {
        const char* method;
        std::string arg;
        const char* note;
    } cases[] = {
        {"callJni", R"({"group":"inside", "func":"feedback", "attr":{}})", "反馈"},
        {"callJni", R"({"group":"share", "func":"qzone", "attr":{"isHelp":true, "levelTag":19}})",
         "求助：分享到QQ空间（第19关）"},
        {"callJni", R"({"group":"share", "func":"facebook", "attr":{"isHelp":false}})", "分享到Facebook"},
        {"callJni", R"({"group":"ad", "func":"openAdFullScreen", "attr":{}})", "全屏广告"},
        {"callJni", R"({"group":"about", "func":"showGameKeyText", "attr":{}})", "新游戏推荐"},
        {"callJni", R"({"group":"play", "func":"dance", "attr":{"n":[1, 2.5, null]}})", "宿主请求 play/dance"},
        {"callJni", R"({"group":"share", "func":)", "宿主调用 callJni"}, // not JSON
        {"callJni", R"(["group", "func"])", "宿主调用 callJni"},         // JSON, not a request
        {"rate", "5", "宿主调用 rate"},
    };
    for (const Case& c : cases) EXPECT_EQ(desktop::hostNote(c.method, {c.arg}), c.note) << c.arg;
}

TEST(DesktopHost, BoxesWaitInOrderAndTheExitBoxIsNoToast) {
    desktop::DesktopHost host;
    desktop::DesktopNativeCalls calls(host, &now);
    // Text comes first and title second here, while the exit call below passes the title first.
    // The joined title|text strings further down would show a mix-up.
    host.queueMessage("saved", "note");
    EXPECT_TRUE(calls.callStaticVoid(desktop::DesktopNativeCalls::kExitClass, desktop::DesktopNativeCalls::kExitMethod,
                                     "(Ljava/lang/String;Ljava/lang/String;Z)V",
                                     {std::string("提示"), std::string("你确定要退出游戏？"), true}));
    EXPECT_TRUE(host.toasts(0).empty()) << "the exit box is a box, not a toast";
    // Declarators are evaluated from left to right, so first really is the older box. Each call
    // takes a box out of the queue, which is why the next one finds nothing.
    std::optional<desktop::ModalBox> first = host.nextBox(), second = host.nextBox();
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(host.nextBox());
    EXPECT_EQ(first->title() + "|" + first->text(), "note|saved");
    EXPECT_FALSE(first->isExitConfirmation());
    EXPECT_EQ(first->buttons(), std::vector<std::string>{"确定"});
    EXPECT_EQ(second->title() + "|" + second->text(), "提示|你确定要退出游戏？");
    // The order of the buttons fixes their meaning: index 0 cancels and index 1 quits. The
    // keyboard and pointer tests below count on it.
    EXPECT_EQ(second->buttons(), (std::vector<std::string>{"取消", "退出"}));

    // The exit method under another signature is an ordinary request, not a box.
    EXPECT_TRUE(calls.callStaticVoid(desktop::DesktopNativeCalls::kExitClass, desktop::DesktopNativeCalls::kExitMethod,
                                     "(II)V", {1, 2}));
    EXPECT_FALSE(host.hasPending());
    EXPECT_EQ(host.toasts(0).size(), 1u);
}

TEST(ModalBox, TheKeyboardStartsOnTheHarmlessButtonAndEnterAloneNeverQuits) {
    using Key = desktop::ModalBox::Key;
    auto box = desktop::ModalBox::exitConfirmation("提示", "你确定要退出游戏？");
    EXPECT_EQ(box.focus(), 0);
    // key() returns the index of the button pressed, or nothing when the key only moved the focus.
    // Answering does not change the box, so the same one can be asked again and again here.
    EXPECT_EQ(box.key(Key::Enter), 0) << "Enter presses 取消";
    EXPECT_EQ(box.key(Key::Escape), 0) << "Escape cancels";
    // Moves the focus from 0 to 1. Escape on the next line still answers 0 and leaves the focus
    // where it is, so the Enter after it quits.
    EXPECT_EQ(box.key(Key::Next), std::nullopt);
    EXPECT_EQ(box.key(Key::Escape), 0) << "Escape cancels wherever the focus is";
    EXPECT_EQ(box.key(Key::Enter), desktop::ModalBox::kExitQuit) << "退出 only once the player moved to it";
    box.key(Key::Previous);
    EXPECT_EQ(box.focus(), 0);
    box.key(Key::Previous);
    EXPECT_EQ(box.focus(), 1) << "the focus wraps around";
}

TEST(ModalBox, APointerPressesAButtonByGoingDownAndUpOnIt) {
    auto box = desktop::ModalBox::exitConfirmation("提示", "你确定要退出游戏？");
    engine::DrawList list;
    const engine::Size scene{900, 640};
    // pointerDown() and pointerUp() are given no scene size, unlike buttonRect(), so the box is
    // built for this scene before any pointer arrives.
    box.build(list, scene);
    engine::Rect cancel = box.buttonRect(0, scene), quit = box.buttonRect(1, scene);
    ASSERT_GT(quit.getMinX(), cancel.getMaxX()) << "取消 left of 退出";
    for (engine::Rect r : {cancel, quit}) {
        EXPECT_GE(r.getMinX(), 0);
        EXPECT_LE(r.getMaxX(), scene.width);
    }
    engine::Vec2 inQuit{quit.getMidX(), quit.getMidY()}, inCancel{cancel.getMidX(), cancel.getMidY()};
    // Sliding off a button before letting go takes the press back, which gives the player a way
    // out after touching 退出 by mistake.
    box.pointerDown(inQuit);
    EXPECT_EQ(box.pointerUp(inCancel), std::nullopt) << "down on one button, up on another: nothing";
    box.pointerDown({5, 5});
    EXPECT_EQ(box.pointerUp({5, 5}), std::nullopt) << "outside the buttons nothing happens";
    box.pointerDown(inCancel);
    EXPECT_EQ(box.pointerUp(inCancel), 0);
    box.pointerDown(inQuit);
    EXPECT_EQ(box.pointerUp(inQuit), desktop::ModalBox::kExitQuit);
}

TEST(DesktopHost, WithoutAHostEveryCallIsRefusedAndNothingShows) {
    desktop::DesktopHost host;
    // The third argument turns the host off. Both calls below would be accepted without it; now
    // they return false, leave neither toast nor box, and the log names the option responsible.
    desktop::DesktopNativeCalls calls(host, &now, true);
    engine::LogCapture logs;
    EXPECT_FALSE(calls.callStaticVoid(kJni, "callJni", kStringSignature, {std::string("{}")}));
    EXPECT_FALSE(calls.callStaticVoid(desktop::DesktopNativeCalls::kExitClass, desktop::DesktopNativeCalls::kExitMethod,
                                      "(Ljava/lang/String;Ljava/lang/String;Z)V",
                                      {std::string("a"), std::string("b"), true}));
    EXPECT_TRUE(host.toasts(0).empty());
    EXPECT_FALSE(host.hasPending());
    EXPECT_TRUE(logs.contains("--no-host"));
}

// --- the window's log ---------------------------------------------------------------

std::string readAll(std::FILE* f) {
    std::string out;
    // The log has just been written through this same stream, so its position is at the end. C
    // also asks for a repositioning between writing and reading.
    std::rewind(f);
    char buf[4096];
    // fread() returns 0 at the end of the file, which ends the loop; a short last block is
    // appended with its real length.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    return out;
}

std::string readFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // The marker makes a later find() fail with a readable message instead of handing a null file
    // to readAll().
    if (!f) return "(missing)";
    std::string text = readAll(f);
    std::fclose(f);
    return text;
}

TEST(WindowLog, EverythingGoesToTheFileAndOnlyWarningsToTheTerminalUnlessVerbose) {
    // mkdtemp() replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/trickbox-log-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    // The order counts: the quiet session runs first, and opening the log for the second one moves
    // the first file to trickbox.previous.log, which is checked after the loop.
    for (bool verbose : {false, true}) {
        // A temporary file plays the terminal, so what would have been shown can be read back. The
        // test closes it itself after the log object is gone.
        std::FILE* terminal = std::tmpfile();
        {
            desktop::WindowLog log;
            log.open(dir, verbose, terminal);
            EXPECT_EQ(log.path(), std::string(dir) + "/trickbox.log");
            engine::log("%f===%f", 0.0, 240.0);
            engine::log("走这边\n再走那边");
            engine::warn("audio: no sound device (none); nothing will be heard");
        }
        // The inner block has ended and the log object with it, so this message must no longer
        // reach the file.
        engine::log("after the window: not in its file");
        std::string file = readFile(std::string(dir) + "/trickbox.log");
        // The search starts at the blank before the message, which leaves the prefix of the line
        // out of the comparison.
        EXPECT_NE(file.find(" 0.000000===240.000000\n"), std::string::npos) << file;
        EXPECT_NE(file.find(" 走这边\n             再走那边\n"), std::string::npos)
            << "a line break continues indented";
        // The file marks warnings with a word of their own; the terminal shows the same message
        // without it.
        EXPECT_NE(file.find(" warning: audio: no sound device"), std::string::npos) << file;
        EXPECT_EQ(file.find("after the window"), std::string::npos);
        std::string shown = readAll(terminal);
        std::fclose(terminal);
        // On the terminal a message stays on one line, with its break shown as a backslash and an
        // n, while the file keeps the real break.
        if (verbose)
            EXPECT_EQ(
                shown,
                "0.000000===240.000000\n走这边\\n再走那边\naudio: no sound device (none); nothing will be heard\n");
        else
            EXPECT_EQ(shown, "audio: no sound device (none); nothing will be heard\n");
    }
    // This is the log of the quiet session. It holds the plain message as well, so verbose changes
    // only what the terminal shows and not what the file keeps.
    EXPECT_NE(readFile(std::string(dir) + "/trickbox.previous.log").find("0.000000===240.000000"), std::string::npos)
        << "the previous session's log is kept";
    std::filesystem::remove_all(dir);
}

} // namespace
