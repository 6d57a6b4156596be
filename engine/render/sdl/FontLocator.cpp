/*
 * Looks up installed font files through fontconfig, by character coverage or by exact family name.
 * Each lookup loads its own configuration, copies the chosen path and face index into a FontFile,
 * and destroys the configuration before returning. The two coverage lookups share firstSorted(),
 * which walks fontconfig's preference order and lets a predicate decide; the family lookup lists
 * matching faces instead, so no substitute can slip in. The CJK answer is kept in a function-local
 * static, while the other two lookups run again on every call, so a caller that needs the result
 * often should keep it.
 */
#include "engine/render/sdl/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <functional>

namespace engine {

namespace {

// 中 文 字: if a face has these it has the common ideographs.
constexpr FcChar32 kProbe[] = {0x4E2D, 0x6587, 0x5B57};

// The first face, in fontconfig's order of preference for `pattern`, that
// `accepts` (with its character set). Takes the pattern over.
FontFile firstSorted(FcConfig* config, FcPattern* pattern, const std::function<bool(FcPattern*, FcCharSet*)>& accepts) {
    FontFile result;
    // Both substitutions have to come before FcFontSort(): they add the configured aliases and
    // defaults that the ordering is based on.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult status = FcResultNoMatch;
    // FcFalse keeps the full list untrimmed, so a face is not dropped merely because earlier ones
    // cover its characters.
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &status);
    if (fonts) {
        for (int i = 0; i < fonts->nfont && !result.found(); ++i) {
            FcPattern* font = fonts->fonts[i];
            FcChar8* file = nullptr;
            FcCharSet* charset = nullptr;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
            if (!accepts(font, charset)) continue;
            int index = 0;
            if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            // The string belongs to the font set, so it is copied into the result before
            // FcFontSetDestroy() frees it.
            result.path = reinterpret_cast<const char*>(file);
            result.index = index;
        }
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    return result;
}

FontFile locate() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    FontFile result;
    if (FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn")))
        result = firstSorted(config, pattern, [](FcPattern*, FcCharSet* charset) {
            // One missing probe character is enough to refuse the face.
            bool covers = true;
            for (FcChar32 cp : kProbe) covers = covers && FcCharSetHasChar(charset, cp);
            return covers;
        });
    FcConfigDestroy(config);
    return result;
}

} // namespace

FontFile fontWithChar(char32_t cp) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(cp));
    // The pattern holds its own reference to the character set, so ours can be released straight
    // away.
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FontFile result = firstSorted(config, pattern, [cp](FcPattern* font, FcCharSet* charset) {
        // Text draws in one colour: bitmap and colour (emoji) faces do not fit.
        FcBool scalable = FcTrue, colour = FcFalse;
        // A face that does not state a property leaves the default in place: it counts as scalable
        // and not coloured.
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
        FcPatternGetBool(font, FC_COLOR, 0, &colour);
        return FcCharSetHasChar(charset, static_cast<FcChar32>(cp)) && scalable && !colour;
    });
    FcConfigDestroy(config);
    return result;
}

FontFile fontFamily(const std::string& family) {
    FontFile result;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return result;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The list returns only these three properties, so whatever the loop reads must be named here.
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
            // A face may carry several family names, for instance one per language; the index n
            // steps through them until one is equal or fontconfig has no more.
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
    // The static is initialised on the first call, and an empty result is kept too, so a font
    // installed later is not noticed by this process.
    static const FontFile font = locate();
    return font;
}

} // namespace engine
