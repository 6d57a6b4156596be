// Text conversion between the game's UTF-8 and the JVM's UTF-16 strings.
//
// The JVM's own "UTF-8" entry points use a modified encoding (no 4-byte
// sequences, NUL as two bytes); handing them arbitrary UTF-8 is undefined.
// The bridge therefore converts itself and uses the UTF-16 entry points.
// Malformed input (stray continuation bytes, overlong or truncated sequences,
// surrogates encoded in UTF-8, lone surrogates in UTF-16) becomes U+FFFD, so
// any byte string converts and nothing reads past its end.
#pragma once

#include <string>
#include <string_view>

namespace trickbox::jni {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

} // namespace trickbox::jni
