// Writing the generated property lists: atlas descriptions (format 2) and
// the text dictionary.
//
// The output is the plain XML property-list form the engine's reader takes:
// <plist version="1.0"> holding one <dict>; strings are XML-escaped, so any
// frame name or text survives the round trip byte for byte.
#pragma once

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Packer.h"

#include <string>
#include <vector>

namespace assetgen {

std::string xmlEscape(const std::string& text);
// The atlas plist for `atlas` packed as `sheet`, whose picture is `textureFile`.
std::string atlasPlist(const AtlasDesc& atlas, const Sheet& sheet, const std::string& textureFile);
// A dictionary of sections, each a dictionary of strings, in the given order.
std::string languagePlist(const std::vector<TextSection>& sections);

} // namespace assetgen
