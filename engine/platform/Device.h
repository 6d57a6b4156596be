// Facts about the device the game runs on: for now, its language.
//
// Rules:
//  - currentLanguage() asks the process-wide device, platform::device(). By
//    default that is a SystemDevice, which reads the LANG environment
//    variable once, when it is made: "zh…" is Chinese, "en…" English, and
//    anything else (unset, "C", "POSIX", another language) Other.
//  - setCurrentLanguage() installs a VirtualDevice with that language, as
//    tests and the headless runner do; platform::setDevice() installs any
//    device and returns the previous one (empty puts a SystemDevice back).
#pragma once

#include <memory>

namespace engine {

enum class Language { Chinese, English, Other };

// The language a locale name such as "zh_CN.UTF-8" stands for (null: Other).
Language languageFromLocale(const char* locale);

class Device {
public:
    virtual ~Device() = default;
    virtual Language language() const = 0;
};

class SystemDevice : public Device {
public:
    SystemDevice();
    Language language() const override { return language_; }

private:
    Language language_;
};

class VirtualDevice : public Device {
public:
    explicit VirtualDevice(Language language = Language::Chinese) : language_(language) {}
    Language language() const override { return language_; }
    void setLanguage(Language language) { language_ = language; }

private:
    Language language_;
};

Language currentLanguage();
void setCurrentLanguage(Language language);

namespace platform {
Device& device();
std::unique_ptr<Device> setDevice(std::unique_ptr<Device> device);
} // namespace platform

} // namespace engine
