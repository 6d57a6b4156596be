// What the desktop shows the player when the game asks its phone host for
// something: a short Chinese phrase of what the request was ("分享到朋友圈",
// "反馈", …), not the request itself (the JSON goes to the log).
//
// A request (JniUtils.callJni) is a JSON text {"group", "func", "attr"}; the
// phrase names the function, and for a share the target and, for a help
// share, the level ("求助：分享到QQ空间（第19关）"). A function this table
// does not know is shown by its names ("宿主请求 group/func"); a text that
// is not such a request, or any other host method, by the method's name.
#pragma once

#include "engine/platform/NativeCalls.h"

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// The phrase for a host call of `method` with `args`.
std::string hostNote(const std::string& method, const std::vector<engine::NativeArg>& args);

// The parts of a request the phrase is made of; nullopt when `json` is not a
// JSON object with string members "group" and "func".
struct HostRequest {
    std::string group, func;
    std::optional<bool> isHelp;        // attr.isHelp
    std::optional<long long> levelTag; // attr.levelTag
};
std::optional<HostRequest> parseHostRequest(const std::string& json);

} // namespace desktop
