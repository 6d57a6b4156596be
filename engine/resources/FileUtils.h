// Finding resource files by name, and the one directory the game may write.
//
// Rules:
//  - A resource name is relative: "level_image.plist", "fonts/fzktjt.ttf".
//    Empty names, absolute paths, ".." components and NUL bytes are refused
//    with a log line, so no name can reach outside the search paths.
//  - Search paths are tried in order and the first existing regular file wins.
//    The host puts a folder of real art (--assets) in front of the generated
//    development pack; by default the list holds the development pack folders
//    this build was configured with.
//  - A missing file is not an error here: fullPath() gives "" and readFile()
//    nullopt without logging; the caller knows what the file was for and says
//    so. Read errors of a file that exists are logged.
//  - The writable directory ends with '/' and exists once writablePath() has
//    returned: by default $XDG_DATA_HOME/trickbox/ (or ~/.local/share/trickbox/).
//  - writeFileAtomically() replaces a file so that readers and crashes see the
//    old content or the new, never a mix: temporary file in the same folder,
//    synced, renamed over the target, folder synced. Unsynced, it is still
//    atomic for readers and for the process dying; only a machine that loses
//    power may come back with the old content (a throwaway folder needs no
//    more, and skipping the two disk syncs saves milliseconds a write). A
//    write past a file-size limit fails like any other (SIGXFSZ is ignored
//    unless the host handles it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    void setSearchPaths(std::vector<std::string> dirs);
    // Adds a folder at the end, or in front when `front` is true.
    void addSearchPath(const std::string& dir, bool front = false);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The path of the first match in the search paths, or "" (not found or refused).
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }
    std::optional<std::string> readFile(const std::string& name) const;

    // The writable directory, created if needed.
    const std::string& writablePath() const;
    // Uses `dir` from now on (created if needed); false with a log line when it
    // cannot be created, and the old directory stays.
    bool setWritablePath(const std::string& dir);
    // writablePath() + name for a valid resource-style name, else "" with a log line.
    std::string writableFilePath(const std::string& name) const;

    // True when `name` is a valid relative resource name; else `why` says why.
    static bool isResourceName(const std::string& name, std::string* why = nullptr);
    // Reads a regular file by its path.
    static std::optional<std::string> readPath(const std::string& path);
    enum class Sync { Durable, Unsynced };
    static bool writeFileAtomically(const std::string& path, std::string_view data, Sync sync = Sync::Durable);
    static bool createDirectories(const std::string& dir);
    static std::string defaultWritablePath();
    static std::vector<std::string> defaultSearchPaths();

private:
    FileUtils();

    std::vector<std::string> searchPaths_;
    mutable std::string writable_;
    mutable bool writableReady_ = false;
};

} // namespace engine
