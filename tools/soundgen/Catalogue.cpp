/*
 * Joins effects and loops into one list, built on first call and kept for the program's life, so
 * the pointers findSound returns stay valid.
 */
#include "tools/soundgen/Catalogue.h"

namespace soundgen {

const std::vector<SoundDesc>& catalogue() {
    static const std::vector<SoundDesc> all = [] {
        std::vector<SoundDesc> sounds = effectSounds();
        for (const SoundDesc& loop : loopSounds()) sounds.push_back(loop);
        return sounds;
    }();
    return all;
}

const SoundDesc* findSound(std::string_view name) {
    for (const SoundDesc& s : catalogue())
        if (name == s.name) return &s;
    return nullptr;
}

} // namespace soundgen
