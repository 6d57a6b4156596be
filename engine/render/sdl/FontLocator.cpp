#include "engine/render/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

namespace engine {

namespace {

// 中 文 字: if a face has these it has the common ideographs.
constexpr FcChar32 kProbe[] = {0x4E2D, 0x6587, 0x5B57};

FontFile locate() {
    FontFile result;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return result;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn"));
    if (!pattern) {
        FcConfigDestroy(config);
        return result;
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &status);
    if (fonts) {
        for (int i = 0; i < fonts->nfont && !result.found(); ++i) {
            FcPattern* font = fonts->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* charset = nullptr;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
            bool covers = true;
            for (FcChar32 cp : kProbe) covers = covers && FcCharSetHasChar(charset, cp);
            if (!covers) continue;
            int index = 0;
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            result.path = reinterpret_cast<const char*>(file);
            result.index = index;
        }
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return result;
}

} // namespace

FontFile fontFamily(const std::string& family) {
    FontFile result;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* wanted = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, wanted);
    if (fonts) {
        for (int i = 0; i < fonts->nfont && !result.found(); ++i) {
            FcPattern* font = fonts->fonts[i];
            FcChar8* file = nullptr;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            // A collection lists each face's family names; only an exact one counts.
            bool named = false;
            FcChar8* name = nullptr;
            for (int n = 0; !named && FcPatternGetString(font, FC_FAMILY, n, &name) == FcResultMatch; ++n)
                named = family == reinterpret_cast<const char*>(name);
            if (!named) continue;
            int index = 0;
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            result.path = reinterpret_cast<const char*>(file);
            result.index = index;
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return result;
}

const FontFile& systemCjkFont() {
    static const FontFile font = locate();
    return font;
}

} // namespace engine
