/*
 * Writes a window session as a text replay while it is played. After open(), start() writes the
 * setup and the launch; then each input call writes its own lines, while frame() and sample() only
 * extend a run that flushRun() later turns into one line. Inputs ask room() first and then call
 * beginGroup(), which writes the pending run before them, so the lines stay in time order.
 * finish() writes the last run and the expected end state, and closes the file.
 */
#include "hosts/desktop/SessionRecorder.h"

#include "hosts/desktop/Replay.h"

#include "engine/platform/Log.h"

#include <charconv>
#include <cstdio>

namespace desktop {

namespace {

// A run of equal samples is written out after this many frames even while it
// lasts, so a session that crashes loses at most these seconds of play.
constexpr std::uint64_t kRunFlushFrames = 300;
// Lines kept free for the end (its expects), under the runner's limit.
constexpr std::size_t kEndLines = 16;

const char* touchWord(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began: return "down";
    case TouchPhase::Moved: return "move";
    case TouchPhase::Ended: return "up";
    case TouchPhase::Cancelled: return "cancel";
    }
    return "cancel";
}

// The parts of a store line are separated by blanks, so a key with a blank in it would read as
// several words.
bool oneWord(const std::string& key) {
    if (key.empty()) return false;
    for (char c : key)
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
    return true;
}

} // namespace

// Without a precision, to_chars gives the shortest digits that read back as the same value, here
// without an exponent. The buffer holds the longest such text, about 330 characters for the
// smallest doubles.
std::string SessionRecorder::number(double v) {
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// A separate overload keeps floats short: 0.1f gives 0.1, but widened to double it would give
// 0.10000000149011612.
std::string SessionRecorder::number(float v) {
    char buf[80];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

bool SessionRecorder::open(const std::string& path, std::string* why) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        if (why) *why = "cannot write the replay file \"" + path + "\"";
        return false;
    }
    path_ = path;
    return true;
}

void SessionRecorder::line(const std::string& text) {
    if (!out_.is_open()) return;
    out_ << text << '\n';
    // Only commands count toward the replay's limit; notes and empty lines do not.
    if (!text.empty() && text[0] != '#') ++commands_;
}

// Tells whether `lines` more commands fit with kEndLines still free. The first refusal sets full_
// for good, so a short event cannot be written after a longer one was dropped.
bool SessionRecorder::room(std::size_t lines) {
    if (full_) return false;
    if (commands_ + lines + kEndLines <= trickbox::replay::kMaxCommands) return true;
    full_ = true;
    out_ << "# the recording stops here: a replay holds at most " << trickbox::replay::kMaxCommands << " commands\n";
    out_.flush();
    engine::warn("window: the session's replay %s is full; the rest of the session is not recorded", path_.c_str());
    return false;
}

// These lines do not ask room(), but the commands among them count toward the limit.
void SessionRecorder::start(const Start& s) {
    line("# A Trickbox session recorded in the window (trickbox --record). Play it again with");
    line("#   trickbox --headless --replay " + path_ + (s.noHost ? " --no-host" : ""));
    if (s.noHost) line("# It was recorded with --no-host: every host call was refused.");
    line("size " + std::to_string(s.widthPx) + " " + std::to_string(s.heightPx));
    line("seed " + std::to_string(s.seed));
    char hms[16];
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", s.hours, s.minutes, s.seconds);
    line(std::string("clock ") + hms);
    if (!s.store.empty()) line("# the saved game as the session found it");
    for (const auto& [key, entry] : s.store) {
        if (!oneWord(key)) {
            line("# not recorded: a stored key with blanks in it");
            continue;
        }
        bool isBool = entry.type == engine::KeyValueStore::Entry::Type::Bool;
        line("store " + key +
             (isBool ? std::string(" bool ") + (entry.value ? "true" : "false")
                     : " int " + std::to_string(entry.value)));
    }
    line("launch");
    out_.flush();
}

void SessionRecorder::beginGroup() {
    // The group stays open until the next frame(), so inputs that arrive within one frame share
    // one note.
    if (groupOpen_ || full_) return;
    flushRun();
    char note[64];
    std::snprintf(note, sizeof note, "# frame %llu, %.2f s", static_cast<unsigned long long>(frames_),
                  static_cast<double>(frames_) / 60.0);
    line(note);
    groupOpen_ = true;
}

void SessionRecorder::flushRun() {
    if (!room(1)) {
        runSample_.reset();
        runFrames_ = 0;
        return;
    }
    // A run with a sample becomes an accel line, with its length in seconds if any frame passed:
    // 90 frames give 1.5. Without a sample it becomes a frames line, and an empty run writes
    // nothing. Any line written here separates touch events, so lastPhase_ is cleared.
    if (runSample_) {
        const auto& [x, y, z] = *runSample_;
        std::string text = "accel " + number(x) + " " + number(y) + " " + number(z);
        if (runFrames_ > 0) text += " " + number(static_cast<double>(runFrames_) / 60.0);
        line(text);
        lastPhase_.reset();
    } else if (runFrames_ > 0) {
        line("frames " + std::to_string(runFrames_));
        lastPhase_.reset();
    }
    runSample_.reset();
    runFrames_ = 0;
    out_.flush();
}

int SessionRecorder::replayFinger(std::intptr_t windowId, bool goingDown) {
    if (!goingDown) {
        auto it = fingers_.find(windowId);
        return it != fingers_.end() ? it->second : static_cast<int>(windowId == 1 ? 1 : 0);
    }
    // The mouse's fingers keep their numbers; a touch screen's take the lowest free one from 2 on.
    int id = windowId == 0 || windowId == 1 ? static_cast<int>(windowId) : 2;
    // Scans again after each step up, because the map is not ordered by these numbers. With 2 and
    // 3 held a new touch gets 4; once 2 is lifted, the next one gets 2.
    for (bool taken = true; taken && id >= 2;) {
        taken = false;
        for (const auto& [_, used] : fingers_) taken = taken || used == id;
        if (taken) ++id;
    }
    fingers_[windowId] = id;
    return id;
}

void SessionRecorder::touches(TouchPhase phase, int n, const std::intptr_t ids[], const engine::Vec2 points[]) {
    // Two lines more than the touches: one for the pending run and one for a possible "frames 0".
    if (n <= 0 || !room(static_cast<std::size_t>(n) + 2)) return;
    beginGroup();
    // Lines of one kind in a row are one event to the runner: keep this event apart from the last.
    if (lastPhase_ == phase) line("frames 0");
    for (int i = 0; i < n; ++i) {
        int id = replayFinger(ids[i], phase == TouchPhase::Began);
        std::string text = std::string(touchWord(phase)) + " " + std::to_string(id);
        if (phase != TouchPhase::Cancelled) text += " " + number(points[i].x) + " " + number(points[i].y);
        line(text);
        // Freed only after its line is written, so the number can go to a later touch.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) fingers_.erase(ids[i]);
    }
    lastPhase_ = phase;
}

void SessionRecorder::key(bool back) {
    if (!room(2)) return;
    beginGroup();
    line(back ? "key back" : "key menu");
    lastPhase_.reset();
}

void SessionRecorder::background(double seconds) {
    if (!room(2)) return;
    beginGroup();
    line("background " + number(seconds));
    lastPhase_.reset();
}

void SessionRecorder::resize(int widthPx, int heightPx) {
    if (!room(2)) return;
    beginGroup();
    line("resize " + std::to_string(widthPx) + " " + std::to_string(heightPx));
    lastPhase_.reset();
}

void SessionRecorder::surface(int widthPx, int heightPx) {
    if (!room(2)) return;
    beginGroup();
    line("surface " + std::to_string(widthPx) + " " + std::to_string(heightPx));
    lastPhase_.reset();
}

void SessionRecorder::sample(double x, double y, double z) {
    std::array<double, 3> s{x, y, z};
    // Exact comparison: any change, however small, ends the run, and its frames are written with
    // the old sample.
    if (runSample_ == s) return; // the run goes on
    flushRun();
    runSample_ = s;
}

void SessionRecorder::frame() {
    ++runFrames_;
    ++frames_;
    groupOpen_ = false;
    // At 60 frames a second this is every 5 s. The flush also clears the sample, so an equal one
    // starts a new run.
    if (runFrames_ >= kRunFlushFrames) flushRun();
}

void SessionRecorder::finish(const End& end) {
    if (!out_.is_open()) return;
    // Comes before the test of full_, because this last write can itself hit the limit.
    flushRun();
    if (full_) {
        line("# the session went on past the end of the recording: no expects");
        out_.close();
        return;
    }
    char note[64];
    std::snprintf(note, sizeof note,
                  "# the session ended on frame %llu, %.2f s, here:", static_cast<unsigned long long>(frames_),
                  static_cast<double>(frames_) / 60.0);
    line(note);
    if (!end.scene.empty()) line("expect scene " + end.scene);
    // A value that was not given gets no line. With the scene there are at most six expects, which
    // fit in the lines kept free by room().
    auto expect = [&](const char* what, const std::optional<int>& v) {
        if (v) line(std::string("expect ") + what + " " + std::to_string(*v));
    };
    expect("current", end.current);
    expect("frontier", end.frontier);
    expect("coins", end.coins);
    expect("points", end.points);
    expect("deaths", end.deaths);
    out_.close();
}

} // namespace desktop
