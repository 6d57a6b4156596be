/*
 * Works out the user's language from a locale name and holds the one device the process asks for
 * it. SystemDevice reads LANG once when it is built, so later changes to the variable go unnoticed
 * until another one is created.
 */
#include "engine/platform/Device.h"

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

std::unique_ptr<Device>& installedDevice() {
    static std::unique_ptr<Device> device;
    return device;
}

// "zh", "zh_CN.UTF-8" and "zh-Hans" match "zh"; "zhx" does not.
bool hasLanguagePrefix(const char* locale, const char* code) {
    std::size_t n = std::strlen(code);
    if (std::strncmp(locale, code, n) != 0) return false;
    // The match above proves that the locale has at least n characters, so this reads the
    // terminator at worst.
    char next = locale[n];
    return next == '\0' || next == '_' || next == '-' || next == '.' || next == '@';
}

} // namespace

Language languageFromLocale(const char* locale) {
    // getenv() returns null when LANG is unset.
    if (!locale) return Language::Other;
    if (hasLanguagePrefix(locale, "zh")) return Language::Chinese;
    if (hasLanguagePrefix(locale, "en")) return Language::English;
    return Language::Other;
}

SystemDevice::SystemDevice() : language_(languageFromLocale(std::getenv("LANG"))) {}

Language currentLanguage() { return platform::device().language(); }

// Replaces the whole device and destroys the previous one at once, so a reference taken earlier
// from platform::device() must not be used afterwards.
void setCurrentLanguage(Language language) { platform::setDevice(std::make_unique<VirtualDevice>(language)); }

namespace platform {

Device& device() {
    auto& device = installedDevice();
    if (!device) device = std::make_unique<SystemDevice>();
    return *device;
}

std::unique_ptr<Device> setDevice(std::unique_ptr<Device> device) {
    std::unique_ptr<Device> previous = std::move(installedDevice());
    installedDevice() = std::move(device);
    return previous;
}

} // namespace platform
} // namespace engine
