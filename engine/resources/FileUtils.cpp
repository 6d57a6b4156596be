/*
 * Finds files by relative name in an ordered list of folders, reads them whole, and writes files
 * by replacing them in one step. A read runs from the name check through the folder search in
 * fullPath to readPath. For output, writableFilePath checks a name and gives a path, while
 * writeFileAtomically takes a finished path and does not check it against any folder. The shared
 * instance holds the search list, whose entries end with '/', and the writable folder, which is
 * worked out on first use unless setWritablePath came earlier. Failures are reported through
 * return values.
 */
#include "engine/resources/FileUtils.h"

#include "engine/base/WorkCounters.h"
#include "engine/platform/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

// An empty string stays empty, because adding a slash would turn it into the root folder.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// stat follows symbolic links, so a link to a regular file counts and a folder does not.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/", so the result can be opened as a
// folder.
std::string parentDir(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // write may accept fewer bytes than offered, so the loop drops what was taken and goes on.
        // On failure errno is left for the caller to report.
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Past a file-size limit (ulimit -f) the kernel's default for SIGXFSZ ends
// the process; ignored, the write fails with EFBIG and is reported like any
// other failed write. A handler the host installed is left alone.
void ignoreFileSizeSignal() {
    // The static initialiser runs this once per process, so later writes do not touch the signal
    // again.
    static const bool done = [] {
        struct sigaction current {};
        if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            struct sigaction ignore {};
            ignore.sa_handler = SIG_IGN;
            sigemptyset(&ignore.sa_mask);
            ::sigaction(SIGXFSZ, &ignore, nullptr);
        }
        return true;
    }();
    (void)done;
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() : searchPaths_(defaultSearchPaths()) {}

std::vector<std::string> FileUtils::defaultSearchPaths() {
    std::vector<std::string> dirs;
#ifdef TRICKBOX_GENERATED_PACK_DIR
    // This folder comes before the source pack, so it wins when both hold a name. With neither
    // macro defined the list is empty.
    dirs.push_back(withSlash(TRICKBOX_GENERATED_PACK_DIR));
#endif
#ifdef TRICKBOX_SOURCE_PACK_DIR
    dirs.push_back(withSlash(TRICKBOX_SOURCE_PACK_DIR));
#endif
    return dirs;
}

void FileUtils::setSearchPaths(std::vector<std::string> dirs) {
    searchPaths_.clear();
    for (std::string& dir : dirs) {
        // An empty entry is dropped because joined to a name it would search the current
        // directory.
        if (!dir.empty()) searchPaths_.push_back(withSlash(std::move(dir)));
    }
}

void FileUtils::addSearchPath(const std::string& dir, bool front) {
    if (dir.empty()) {
        log("file lookup: ignored an empty search path");
        return;
    }
    if (front) {
        // Folders added in front are searched in reverse order of adding: after A and then B, B is
        // tried first.
        searchPaths_.insert(searchPaths_.begin(), withSlash(dir));
    } else {
        searchPaths_.push_back(withSlash(dir));
    }
}

bool FileUtils::isResourceName(const std::string& name, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (name.empty()) return fail("empty name");
    if (name.find('\0') != std::string::npos) return fail("NUL byte in the name");
    if (name.front() == '/') return fail("absolute path");
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        std::size_t end = slash == std::string::npos ? name.size() : slash;
        // Compares a whole component, so "a/../b" is refused while "a..b" passes. A trailing slash
        // leaves an empty last component, which is allowed here.
        if (name.compare(start, end - start, "..") == 0) return fail("'..' in the path");
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string FileUtils::fullPath(const std::string& name) const {
    std::string why;
    if (!isResourceName(name, &why)) {
        log("file lookup: refused resource name \"%s\" (%s)", name.c_str(), why.c_str());
        return {};
    }
    for (const std::string& dir : searchPaths_) {
        // Plain joining works because the stored folders end with a slash.
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::optional<std::string> FileUtils::readFile(const std::string& name) const {
    std::string path = fullPath(name);
    if (path.empty()) return std::nullopt;
    return readPath(path);
}

std::optional<std::string> FileUtils::readPath(const std::string& path) {
    ++workCounts().fileReads;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) log("file read: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    // Checked on the open descriptor, so the file tested is the one that gets read. Opening a
    // folder for reading succeeds, hence the test.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log("file read: %s is not a regular file", path.c_str());
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    // The size is just a hint to save reallocations; the loop reads until end of file even if the
    // file has grown.
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            log("file read: error reading %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view data, Sync sync) {
    ++workCounts().fileWrites;
    if (path.empty() || path.back() == '/') {
        log("file write: \"%s\" is not a file path", path.c_str());
        return false;
    }
    ignoreFileSizeSignal();
    // rename cannot cross file systems, so the temporary file has to sit beside its target.
    // mkostemp replaces the X characters in this string, which then holds the real name.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        log("file write: cannot create a temporary file for %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // mkostemp creates the file private; keep the mode of the file being
    // replaced, or the usual 0644 for a new one.
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    const bool durable = sync == Sync::Durable;
    // The steps stop at the first failure. The data is synced before the rename, so after a power
    // loss the new name cannot point at content that was not yet on disk.
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, data) && (!durable || ::fsync(fd) == 0);
    // Saved at once because close and unlink may overwrite errno before the message is logged.
    int savedErrno = errno;
    // A failed close can report a late write error, so it counts as a failure, but it does not
    // hide an earlier one.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        log("file write: writing %s failed: %s", path.c_str(), std::strerror(savedErrno));
        return false;
    }
    if (!durable) return true;
    // The rename is durable only once the folder's entry is on disk.
    int dirFd = ::open(parentDir(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is best effort: the file has already been replaced, so a failure here
    // does not change the result.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::createDirectories(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // create_directories also returns false for a folder that already exists, so its return value
    // is ignored in favour of the error code and this test.
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        log("file write: cannot create the folder %s: %s", dir.c_str(), ec ? ec.message().c_str() : "not a folder");
        return false;
    }
    return true;
}

std::string FileUtils::defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG convention asks. "/data" gives "/data/trickbox/".
    if (xdg && xdg[0] == '/') return withSlash(xdg) + "trickbox/";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::getuid());
        // Without a usable HOME the user database is asked, and if that has no absolute path
        // either, a folder under /tmp carrying the user id is used.
        home = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : nullptr;
    }
    if (home) return withSlash(home) + ".local/share/trickbox/";
    return "/tmp/trickbox-" + std::to_string(::getuid()) + "/";
}

const std::string& FileUtils::writablePath() const {
    // The members are mutable so that this const getter can fill them on first use.
    if (!writableReady_) {
        writable_ = defaultWritablePath();
        createDirectories(writable_);
        writableReady_ = true;
    }
    return writable_;
}

bool FileUtils::setWritablePath(const std::string& dir) {
    if (dir.empty()) {
        log("file write: refused an empty writable folder");
        return false;
    }
    // Creation comes before the assignment, so a failure leaves the current folder in place.
    if (!createDirectories(dir)) return false;
    writable_ = withSlash(dir);
    writableReady_ = true;
    return true;
}

std::string FileUtils::writableFilePath(const std::string& name) const {
    std::string why;
    if (!isResourceName(name, &why)) {
        log("file write: refused file name \"%s\" (%s)", name.c_str(), why.c_str());
        return {};
    }
    // Folders inside the name are not created: for "saves/a.plist" the caller has to make "saves"
    // before writing.
    return writablePath() + name;
}

} // namespace engine
