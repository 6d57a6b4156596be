#include "hosts/desktop/Screenshots.h"

#include "hosts/desktop/HeadlessGame.h"

#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/NativeCalls.h"
#include "engine/render/sdl/SdlRenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Layer.h"
#include "game/app/AppEntry.h"
#include "game/core/LevelControler.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSettleFrames = 60; // a scene is saved 1 s after it was entered

struct Shot {
    std::string file, label, scene;
};

std::string topLayerName(engine::Scene* scene) {
    if (!scene) return "none";
    const auto& children = scene->children();
    return children.empty() ? scene->className() : children.front()->className();
}

std::string htmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

class Tour {
public:
    Tour(std::string dir, engine::VirtualClock& clock, engine::SdlRenderBackend& backend)
        : dir_(std::move(dir)), clock_(clock), backend_(backend) {}

    // Plays `seconds`, saving every scene that stays 1 s; `label` names them.
    void play(const std::string& label, double seconds, bool onlyNewLevelClasses = false) {
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            clock_.advance(kFrame);
            // Only a frame that may be saved is drawn.
            backend_.setDrawing(age_ + 1 == kSettleFrames);
            trickbox::onDrawFrame();
            engine::Scene* running = engine::Director::instance().runningScene();
            if (running != current_) {
                current_ = running;
                age_ = 0;
                continue;
            }
            if (++age_ != kSettleFrames || !running) continue;
            std::string scene = topLayerName(running);
            if (onlyNewLevelClasses && !levelClasses_.insert(scene).second) continue;
            save(label, scene);
        }
    }
    void open(engine::Scene* scene) { engine::Director::instance().replaceScene(scene); }
    const std::vector<Shot>& shots() const { return shots_; }

private:
    void save(const std::string& label, const std::string& scene) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%02zu", shots_.size() + 1);
        std::string file = std::string(prefix) + "-" + label + "-" + scene + ".png";
        if (!backend_.saveLastFrame(dir_ + "/" + file)) return;
        shots_.push_back({file, label, scene});
        std::printf("screenshot %s\n", file.c_str());
    }

    std::string dir_;
    engine::VirtualClock& clock_;
    engine::SdlRenderBackend& backend_;
    engine::Scene* current_ = nullptr;
    int age_ = 0;
    std::vector<Shot> shots_;
    std::set<std::string> levelClasses_;
};

bool writeIndex(const std::string& dir, const std::vector<Shot>& shots, int w, int h) {
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Trickbox screenshots</title>\n"
                       "<style>body{font-family:sans-serif;background:#222;color:#eee}"
                       "figure{display:inline-block;margin:8px;vertical-align:top}"
                       "img{width:400px;border:1px solid #555}figcaption{font-size:13px}</style></head><body>\n";
    html += "<h1>Trickbox: " + std::to_string(shots.size()) + " scenes at " + std::to_string(w) + " × " +
            std::to_string(h) + "</h1>\n";
    for (const Shot& s : shots) {
        std::string f = htmlEscape(s.file);
        html += "<figure><a href=\"" + f + "\"><img src=\"" + f + "\" alt=\"" + htmlEscape(s.scene) + "\"></a>"
                "<figcaption>" + htmlEscape(s.label) + ": " + htmlEscape(s.scene) + "</figcaption></figure>\n";
    }
    html += "</body></html>\n";
    return engine::FileUtils::writeFileAtomically(dir + "/index.html", html);
}

std::string makeTempDir() {
    char name[] = "/tmp/trickbox-tour-XXXXXX";
    return mkdtemp(name) ? std::string(name) : std::string();
}

} // namespace

int runScreenshots(const DesktopOptions& options) {
    const std::string& dir = options.screenshotsDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "trickbox: cannot create the screenshot folder \"%s\"\n", dir.c_str());
        return 2;
    }
    std::string data = makeTempDir();
    if (data.empty() || !engine::FileUtils::instance().setWritablePath(data)) {
        std::fprintf(stderr, "trickbox: no temporary data folder for the tour\n");
        return 2;
    }
    trickbox::configureSearchPaths(options.assetsDir);

    auto clockOwner = std::make_unique<engine::VirtualClock>();
    engine::VirtualClock& clock = *clockOwner;
    auto oldClock = engine::platform::setClock(std::move(clockOwner));
    auto oldDevice = engine::platform::setDevice(std::make_unique<engine::VirtualDevice>(engine::Language::Chinese));
    auto oldStore = engine::platform::setKeyValueStore(
        std::make_unique<engine::FileKeyValueStore>(engine::FileUtils::instance().writableFilePath("trickbox.store")));
    auto oldAudio = engine::platform::setAudio(std::make_unique<engine::SilentAudioEngine>());
    auto oldCalls = engine::platform::setNativeCalls(std::make_unique<engine::RecordingNativeCalls>());
    auto oldBoxes = engine::setMessageBoxSink([](const std::string& text, const std::string& title) {
        engine::log("message box: %s / %s", title.c_str(), text.c_str());
    });

    int status = 0;
    {
        std::unique_ptr<engine::SdlRenderBackend> backend = engine::SdlRenderBackend::offscreen(options.width, options.height);
        if (!backend) {
            status = 2;
        } else {
            engine::Director::instance().setRenderBackend(backend.get());
            trickbox::onSurfaceCreated(options.width, options.height);
            Tour tour(dir, clock, *backend);
            tour.play("launch", 4);

            using trickbox::headless::makeScene;
            using Target = trickbox::replay::StartTarget;
            const std::pair<Target, const char*> scenes[] = {{Target::Menu, "menu"},   {Target::Selector, "selector"},
                                                             {Target::About, "about"}, {Target::Final, "final"},
                                                             {Target::Promotion, "promotion"}};
            for (auto [target, label] : scenes) {
                std::string why;
                engine::Scene* scene = makeScene(target, 0, &why);
                if (!scene) {
                    std::printf("skipped %s: %s\n", label, why.c_str());
                    continue;
                }
                tour.open(scene);
                tour.play(label, 1.5);
            }
            for (int tag = 1; tag <= LevelControler::kLevelCount; ++tag) {
                std::string why;
                engine::Scene* scene = makeScene(Target::Level, tag, &why);
                if (!scene) continue;
                char label[16];
                std::snprintf(label, sizeof label, "level%02d", tag);
                tour.open(scene);
                tour.play(label, 1.5, true);
            }
            trickbox::shutdown();
            engine::Director::instance().setRenderBackend(nullptr);
            if (!writeIndex(dir, tour.shots(), options.width, options.height)) status = 2;
            else if (tour.shots().empty()) status = 1;
            std::printf("%zu screenshot(s) and index.html in %s\n", tour.shots().size(), dir.c_str());
        }
    }

    engine::setMessageBoxSink(std::move(oldBoxes));
    engine::platform::setNativeCalls(std::move(oldCalls));
    engine::platform::setAudio(std::move(oldAudio));
    engine::platform::setKeyValueStore(std::move(oldStore));
    engine::platform::setDevice(std::move(oldDevice));
    engine::platform::setClock(std::move(oldClock));
    std::filesystem::remove_all(data, ec);
    return status;
}
