// Small helpers every scene uses: localized texts, string splitting, hit-test
// rectangles and frame animations.
//
// Texts. getString(section, key) looks the text up in the dictionary
// "zh_Language.plist", parsed once and kept while the file the search paths
// find stays the same (path, size, modification time); it returns a copy of
// the text. A missing dictionary, section or key, or an entry that is not
// a string, gives the empty text and one log line naming what is missing, so
// a player never sees a raw key and a developer finds the gap in the log.
//
// Frame animations. Frames are looked up by name in the sprite-frame cache
// when the animation is built; a name the cache lacks is logged by the cache
// and left out. Name lists end at the first null pointer, or at the end of the
// argument list: a forgotten terminator is harmless.
#pragma once

#include "engine/base/Geometry.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {
class Action;
class Animate;
class Node;
class PlistValue;
class Sprite;
} // namespace engine

class Utils {
public:
    static constexpr const char* kDictionaryFile = "zh_Language.plist";

    static std::string getString(const std::string& section, const std::string& key);
    // The same lookup in a dictionary already parsed.
    static std::string getStringIn(const engine::PlistValue& dictionary, const std::string& section,
                                   const std::string& key);
    // A text key "Section,key": split at the first comma and looked up. A key
    // without a comma (or with an empty half) is logged and gives "".
    static std::string getTextByKey(const std::string& textKey);

    // "", "null" and "NULL" give no pieces; otherwise every piece between
    // separators, empty ones included ("a,,b" → a, "", b; "a," → a, "").
    // An empty separator gives the whole text as one piece.
    static std::vector<std::string> split(const std::string& text, const std::string& separator);

    // The unscaled bounds of a node anchored at its centre.
    static engine::Rect getRect(const engine::Node* node);
    // Removes fx of the width from the left and from the right, fy of the
    // height from the bottom and from the top.
    static engine::Rect shrinkRect(const engine::Rect& r, float fx, float fy);

    // Each frame lasts delayUnits × delayPerUnit seconds; the animation plays
    // `loops` times when loops > 0, else once. Returned, not run. Never null:
    // with frames missing it still is an action (of the frames found), so a
    // sequence built around it keeps its call-backs.
    template <class... Names>
    static engine::Animate* createFramesAnimate(float delayUnits, float delayPerUnit, int loops, Names... names) {
        return createFramesAnimate(collectNames(names...), delayUnits, delayPerUnit, loops);
    }
    static engine::Animate* createFramesAnimate(const std::vector<std::string>& names, float delayUnits,
                                                float delayPerUnit, int loops);

    // Builds the animation and runs it on the sprite: loops −1 forever, loops
    // > 0 that many times, anything else once. Returns the running action
    // (an Animate, or a RepeatForever around one); null without a sprite.
    template <class... Names>
    static engine::Action* playAnimation(engine::Sprite* sprite, float delayUnits, float delayPerUnit, int loops,
                                          Names... names) {
        return playAnimation(sprite, collectNames(names...), delayUnits, delayPerUnit, loops);
    }
    static engine::Action* playAnimation(engine::Sprite* sprite, const std::vector<std::string>& names,
                                          float delayUnits, float delayPerUnit, int loops);

private:
    template <class... Names>
    static std::vector<std::string> collectNames(Names... names) {
        std::vector<std::string> out;
        bool ended = false;
        (appendName(out, ended, names), ...);
        return out;
    }
    static void appendName(std::vector<std::string>& out, bool& ended, const char* name) {
        if (ended || !name) {
            ended = true;
            return;
        }
        out.emplace_back(name);
    }
    static void appendName(std::vector<std::string>& out, bool& ended, const std::string& name) {
        if (!ended) out.push_back(name);
    }
    static void appendName(std::vector<std::string>&, bool& ended, std::nullptr_t) { ended = true; }
    // NULL written as an integer constant ends the list as well.
    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    static void appendName(std::vector<std::string>&, bool& ended, T) {
        ended = true;
    }
};

// The decimal text of n.
std::string int_to_string(int n);
