/*
 * Turns the text of the sound table into entries plus an index by played name, and answers lookups
 * from them. load() finds and reads the file, passes its text to parse() and logs the errors that
 * come back, while parse() logs nothing and only appends to the caller's list. soundFor() goes
 * through index_ into entries_, so the two must grow together.
 */
#include "engine/resources/SoundTable.h"

#include "engine/platform/Log.h"
#include "engine/resources/FileUtils.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

// '\n' is not in the set because parse() cuts lines at it first; '\r' is, so a file with CRLF line
// ends reads the same. A string of blanks gives an empty view.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\f\v";
    std::size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Only the characters of `s` are lowered, so `tail` must be given in lower case. The length test
// keeps the iterator from starting before `s`.
bool endsWithNoCase(std::string_view s, std::string_view tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char t, char c) { return std::tolower(static_cast<unsigned char>(c)) == t; });
}

} // namespace

bool SoundTable::hasSoundExtension(std::string_view name) {
    return endsWithNoCase(name, ".mp3") || endsWithNoCase(name, ".ogg") || endsWithNoCase(name, ".wav");
}

bool SoundTable::isSoundName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string SoundTable::fileOf(const std::string& sound) { return "sounds/" + sound + ".wav"; }

SoundTable SoundTable::parse(const std::string& path, std::string_view text, std::vector<std::string>& errors) {
    SoundTable table;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // file.
        ++lineNo;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;

        std::string at = path + ":" + std::to_string(lineNo) + ": ";
        // The first '=' splits the line: "a.mp3 = b=c" gives the sound "b=c", which isSoundName()
        // then rejects.
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            errors.push_back(at + "expected `played-file-name = sound-name`");
            continue;
        }
        std::string played(trim(line.substr(0, eq)));
        std::string sound(trim(line.substr(eq + 1)));
        std::string why;
        if (played.empty()) {
            errors.push_back(at + "no played file name before '='");
        } else if (!FileUtils::isResourceName(played, &why)) {
            errors.push_back(at + "\"" + played + "\" is not a resource name (" + why + ")");
        } else if (!hasSoundExtension(played)) {
            errors.push_back(at + "\"" + played + "\" does not end in .mp3, .ogg or .wav");
        } else if (!isSoundName(sound)) {
            errors.push_back(at + "\"" + sound + "\" is not a sound name (a-z, 0-9 and _ only)");
        } else if (auto it = table.index_.find(played); it != table.index_.end()) {
            errors.push_back(at + "\"" + played + "\" is already mapped at " + path + ":" +
                             std::to_string(table.entries_[it->second].line));
        } else {
            // The size before push_back is the position the new entry will take; in the other
            // order the index would point one past it.
            table.index_.emplace(played, table.entries_.size());
            table.entries_.push_back(Entry{played, sound, lineNo});
        }
    }
    return table;
}

SoundTable SoundTable::load() {
    std::string path = FileUtils::instance().fullPath(kFileName);
    if (path.empty()) return {};
    auto text = FileUtils::readPath(path);
    if (!text) return {};
    std::vector<std::string> errors;
    SoundTable table = parse(path, *text, errors);
    for (const std::string& e : errors) log("sound table: %s", e.c_str());
    return table;
}

const std::string& SoundTable::soundFor(const std::string& played) const {
    // Static because the function returns a reference, which must stay valid after a miss.
    static const std::string none;
    auto it = index_.find(played);
    return it == index_.end() ? none : entries_[it->second].sound;
}

} // namespace engine
