/*
 * Collects the string literals in C++ sources that end like a sound file, each with its file and
 * line. A folder walk gathers and sorts the source files, and each text then goes through a single
 * forward scan that tells comments, raw strings and quoted literals apart. The scan is a light
 * tokenizer, not a parser, so it knows nothing of macros or conditional compilation. Read problems
 * are added to the caller's error list.
 */
#include "tools/soundgen/SourceScan.h"

#include "engine/resources/SoundTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace soundgen {

namespace {

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

} // namespace

std::vector<PlayedName> scanSource(const std::string& path, std::string_view text) {
    std::vector<PlayedName> found;
    int line = 1;
    std::size_t i = 0;
    // Every move of `i` goes through here, so newlines inside comments and raw strings are counted
    // too. It stops at the end of the text, which lets callers ask for more than is left.
    auto advance = [&](std::size_t n) {
        for (std::size_t k = 0; k < n && i < text.size(); ++k, ++i)
            if (text[i] == '\n') ++line;
    };
    while (i < text.size()) {
        char c = text[i];
        // An R before a quote opens a raw string only if it is not the tail of a longer
        // identifier, apart from the encoding prefixes, as in u8R or LR.
        char prev = i > 0 ? text[i - 1] : ' ';
        if (text.substr(i, 2) == "//") {
            std::size_t end = text.find('\n', i);
            advance((end == std::string_view::npos ? text.size() : end) - i);
        } else if (text.substr(i, 2) == "/*") {
            std::size_t end = text.find("*/", i + 2);
            advance((end == std::string_view::npos ? text.size() : end + 2) - i);
        } else if (c == '"' && prev == 'R' &&
                   (i < 2 || !isIdentChar(text[i - 2]) || text[i - 2] == '8' || text[i - 2] == 'L' ||
                    text[i - 2] == 'u' || text[i - 2] == 'U')) {
            // R"delim( … )delim"
            std::size_t open = text.find('(', i);
            if (open == std::string_view::npos) break;
            // The delimiter is whatever stands between the quote and the parenthesis: R"x(a.wav)x"
            // ends at )x".
            std::string close = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
            std::size_t end = text.find(close, open);
            if (end == std::string_view::npos) break;
            // Taken before advancing, so a literal spanning lines is reported where it opens.
            int at = line;
            std::string value(text.substr(open + 1, end - open - 1));
            advance(end + close.size() - i);
            if (engine::SoundTable::hasSoundExtension(value)) found.push_back({value, path + ":" + std::to_string(at)});
        } else if (c == '"' || (c == '\'' && !std::isalnum(static_cast<unsigned char>(prev)))) {
            // A quoted literal; a ' right after a digit or letter is a digit separator.
            int at = line;
            std::string value;
            advance(1);
            // A newline also ends the literal, so a stray quote spoils no more than its own line.
            while (i < text.size() && text[i] != c && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    char e = text[i + 1];
                    // Characters other than n and t stand for themselves; an escaped quote joins
                    // the value without ending it.
                    value += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    advance(2);
                } else {
                    value += text[i];
                    advance(1);
                }
            }
            advance(1);
            // Character literals are read only so that '"' does not open a string; they are not
            // reported.
            if (c == '"' && engine::SoundTable::hasSoundExtension(value))
                found.push_back({value, path + ":" + std::to_string(at)});
        } else {
            advance(1);
        }
    }
    return found;
}

std::vector<PlayedName> scanSources(const std::string& dir, std::vector<std::string>& errors) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        if (ext == ".cpp" || ext == ".cc" || ext == ".h" || ext == ".hpp") files.push_back(it->path().string());
    }
    if (ec) {
        errors.push_back(dir + ": cannot read the sources: " + ec.message());
        return {};
    }
    // Directory order is unspecified; sorting keeps the messages in the same order on every run.
    std::sort(files.begin(), files.end());
    std::vector<PlayedName> all;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Tests the file stream, not `text`: copying an empty file sets the fail bit on `text`
        // alone, so empty sources pass.
        if (!in) {
            errors.push_back(file + ": cannot be read");
            continue;
        }
        for (PlayedName& p : scanSource(file, text.str())) all.push_back(std::move(p));
    }
    return all;
}

} // namespace soundgen
