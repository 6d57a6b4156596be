// The sound table: which generated sound stands in for a sound file the game
// plays by name.
//
// The game plays sounds by the file names of a real pack ("boom.mp3",
// "f_to_bg.mp3"). The development pack has no such files; instead it has a
// small set of generated sounds, `sounds/NAME.wav`, and the table `sounds.txt`
// says which of them each played name uses. A line is
//     played-file-name = sound-name
// both sides trimmed (a played name may hold inner spaces: "common_ failure.mp3");
// blank lines and lines starting with '#' are skipped; a UTF-8 byte order mark
// is ignored.
//
// Rules:
//  - A played name must be a safe relative resource name ending in .mp3, .ogg
//    or .wav (any case); a sound name is made of a-z, 0-9 and '_' only, so the
//    file it names can never leave the pack's sounds/ folder.
//  - Every problem is one "file:line: what" message; a bad line is skipped and
//    the good lines still count. A name mapped twice is an error that names
//    both lines; the first mapping stays.
//  - A real file of the played name always wins over the table: the audio
//    backends ask the table only when no file of that name is found.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SoundTable {
public:
    // The table's resource name, looked up like any other resource.
    static constexpr const char* kFileName = "sounds.txt";

    struct Entry {
        std::string played; // "boom.mp3"
        std::string sound;  // "boom"
        int line = 0;       // where it is defined in the table
    };

    // Parses `text` read from `path` ("file:line: " starts every error).
    static SoundTable parse(const std::string& path, std::string_view text, std::vector<std::string>& errors);
    // Reads kFileName through FileUtils; each problem is logged. A missing
    // table is an empty one: then only real files play.
    static SoundTable load();

    // The generated sound for a played name, or "" when the table has none.
    const std::string& soundFor(const std::string& played) const;
    // The resource name of a generated sound: "boom" → "sounds/boom.wav".
    static std::string fileOf(const std::string& sound);

    // True when `name` ends in a sound file extension (.mp3, .ogg, .wav, any case).
    static bool hasSoundExtension(std::string_view name);
    // True when `name` is a valid sound name (a-z, 0-9, '_', not empty).
    static bool isSoundName(std::string_view name);

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<Entry> entries_;
    std::map<std::string, std::size_t> index_; // played name → entries_ position
};

} // namespace engine
