#include "hosts/desktop/Screenshots.h"

#include "hosts/desktop/ContactSheets.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/HeadlessGame.h"
#include "hosts/desktop/ModalBox.h"

#include "engine/base/RefPtr.h"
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
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"
#include "game/framework/GameScene.h"
#include "game/framework/ModalLayer4GameOver.h"
#include "game/framework/PanelLayer.h"
#include "game/menus/LevelSelectorScene.h"
#include "game/menus/MainScene.h"
#include "game/menus/PagedScrollView.h"
#include "game/menus/ShareLayer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSettleFrames = 60; // a scene or dialog is saved 1 s after it was entered or opened
// A selector snap runs at a fixed speed; one that has not ended after this long never will.
constexpr int kMaxSnapFrames = 600;

struct Shot {
    std::string file, caption, alt;
};

// Takes the first child as the layer that stands for the scene, and gives null for a null or empty
// scene, so callers can cast the result without a check of their own.
engine::Node* topLayer(engine::Scene* scene) {
    if (!scene || scene->children().empty()) return nullptr;
    return scene->children().front();
}

// A scene without children goes by its own class name, so a picture's file name has a class part
// even then.
std::string topLayerName(engine::Scene* scene) {
    if (!scene) return "none";
    engine::Node* top = topLayer(scene);
    return top ? top->className() : scene->className();
}

engine::Node* runningTopLayer() { return topLayer(engine::Director::instance().runningScene()); }

// Makes one pass over the input, so the ampersand that a replacement brings in is not escaped a
// second time. Double quotes are replaced too because the results also go into quoted attributes.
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

// Drives the game frame by frame and collects the pictures. It keeps references to the clock and
// the backend, so both must outlive it.
class Tour {
public:
    Tour(std::string dir, engine::VirtualClock& clock, engine::SdlRenderBackend& backend)
        : dir_(std::move(dir)), clock_(clock), backend_(backend) {}

    // Plays `seconds`, saving every scene that stays 1 s; `label` names them.
    void play(const std::string& label, double seconds, bool onlyNewLevelClasses = false) {
        // Adding 0.5 rounds to the nearest frame: 1.5 s gives 90.5, cut to 90. If the newly opened
        // scene shows on the first frame, its age is 0 there and reaches 60 on frame 61, which is
        // the one saved.
        int frames = static_cast<int>(seconds * 60 + 0.5);
        // The draw flag is worked out before the step: at age 59 the coming frame may be the 60th,
        // so it is drawn. If the scene changes on that very frame, step() returns false and the
        // picture is not saved. As age_ equals kSettleFrames on one frame only of a scene's stay,
        // a scene that stays longer is not saved twice.
        for (int i = 0; i < frames; ++i) {
            // Only a frame that may be saved is drawn.
            if (!step(age_ + 1 == kSettleFrames) || age_ != kSettleFrames || !current_) continue;
            std::string scene = topLayerName(current_);
            // The set is filled only when the flag is on, so scenes saved without it do not count
            // as seen. A known class is skipped before ++numbered_ and leaves no gap in the
            // numbers.
            if (onlyNewLevelClasses && !levelClasses_.insert(scene).second) continue;
            char prefix[16];
            std::snprintf(prefix, sizeof prefix, "%02d", ++numbered_);
            save(std::string(prefix) + "-" + label + "-" + scene + ".png", label + ": " + scene, scene);
        }
    }
    // Plays `frames` without saving; only the last one is drawn when `drawLast`.
    void wait(int frames, bool drawLast = false) {
        // These frames age the running scene as well, so a play() after a long wait() on the same
        // scene finds it past the age for saving.
        for (int i = 0; i < frames; ++i) step(drawLast && i + 1 == frames);
    }
    // Plays 1 s and saves its last frame as `file`.
    bool shoot(const std::string& file, const std::string& caption, const std::string& alt) {
        // The last frame has to be drawn, because save() writes the last frame the backend holds.
        wait(kSettleFrames, true);
        return save(file, caption, alt);
    }
    // step() notices the new scene on a later frame, so callers play some frames before they look
    // at the running scene.
    void open(engine::Scene* scene) { engine::Director::instance().replaceScene(scene); }
    const std::vector<Shot>& shots() const { return shots_; }

private:
    // One frame; false when the running scene changed with it.
    bool step(bool draw) {
        // The clock moves before the frame, so the game sees the new time in it, and drawing is
        // switched before the frame is made. The scene is compared afterwards because the frame
        // itself may replace it.
        clock_.advance(kFrame);
        backend_.setDrawing(draw);
        trickbox::onDrawFrame();
        engine::Scene* running = engine::Director::instance().runningScene();
        if (running != current_) {
            current_ = running;
            age_ = 0;
            return false;
        }
        ++age_;
        return true;
    }

    bool save(const std::string& file, const std::string& caption, const std::string& alt) {
        // A picture enters the list only once it is written, so the index links to no picture that
        // failed.
        if (!backend_.saveLastFrame(dir_ + "/" + file)) return false;
        shots_.push_back({file, caption, alt});
        std::printf("screenshot %s\n", file.c_str());
        return true;
    }

    std::string dir_;
    engine::VirtualClock& clock_;
    engine::SdlRenderBackend& backend_;
    // Not owned. play() reads it only right after step() found it equal to the running scene.
    // While no scene runs, both are null and age_ still counts up, hence the null check in play().
    engine::Scene* current_ = nullptr;
    int age_ = 0;
    int numbered_ = 0; // pictures named NN-LABEL-CLASS.png so far
    std::vector<Shot> shots_;
    std::set<std::string> levelClasses_;
};

// Every page of the selector, one picture each, reached the way a swipe
// reaches it (the animated snap, which also moves the page dot).
void tourSelectorPages(Tour& tour) {
    // The reference keeps the scene alive for the whole function, even if the game leaves it, so
    // comparing its address with the running scene stays meaningful.
    engine::RefPtr<engine::Scene> scene(LevelSelectorScene::scene());
    if (!scene) {
        std::printf("skipped the selector pages: the level selector could not be made\n");
        return;
    }
    tour.open(scene.get());
    tour.wait(kSettleFrames);
    auto* selector = dynamic_cast<LevelSelectorScene*>(topLayer(scene.get()));
    PagedScrollView* view = selector ? selector->pageView() : nullptr;
    // The page view can exist while another scene is on screen, so both are checked: pictures
    // would otherwise show something other than the selector.
    if (engine::Director::instance().runningScene() != scene.get() || !view) {
        std::printf("skipped the selector pages: the level selector did not open\n");
        return;
    }
    const int pages = view->getPageCount();
    for (int page = 0; page < pages; ++page) {
        // Checked again for each page, since the frames played for the page before may have taken
        // the game to another scene.
        if (engine::Director::instance().runningScene() != scene.get()) {
            std::printf("skipped the selector pages from %d on: the selector was left\n", page + 1);
            return;
        }
        view->scrollToPage(page);
        // Plays single frames until the snap ends, at most 600 of them, which is 10 s at 60 frames
        // a second. Without the bound a snap that does not end would hang the tour. The second
        // that shoot() adds comes after this.
        for (int i = 0; i < kMaxSnapFrames && view->isAnimatingOffset(); ++i) tour.wait(1);
        char file[40], caption[128];
        std::snprintf(file, sizeof file, "selector-page-%02d.png", page + 1);
        // Pages count from 0 here and levels from 1. With n tiles a page, page 0 covers 1 to n and
        // page 1 covers n + 1 to 2n.
        const int first = page * LevelSelectorScene::kTilesPerPage + 1;
        if (page < LevelSelectorScene::kLevelPages)
            std::snprintf(caption, sizeof caption, "level selector, page %d of %d: levels %d to %d", page + 1,
                          pages, first, first + LevelSelectorScene::kTilesPerPage - 1);
        else
            std::snprintf(caption, sizeof caption,
                          "level selector, page %d of %d: after the levels (other games, or coming soon)", page + 1,
                          pages);
        tour.shoot(file, caption, "LevelSelectorScene");
    }
}

// The main menu with its share targets fanned out, opened as a press on the
// share button opens it (the targets are hidden until then).
void tourShareFan(Tour& tour) {
    std::string why;
    // makeScene() can return null; the text it left in `why` is then printed, and the tour goes on
    // without this picture.
    engine::RefPtr<engine::Scene> scene(trickbox::headless::makeScene(trickbox::replay::StartTarget::Menu, 0, &why));
    if (!scene) {
        std::printf("skipped the open share panel: %s\n", why.c_str());
        return;
    }
    tour.open(scene.get());
    tour.wait(kSettleFrames);
    auto* menu = dynamic_cast<MainScene*>(runningTopLayer());
    ShareLayer* share = menu ? menu->getShareLayer() : nullptr;
    // A null share layer also covers the case where the top layer is not a MainScene, because the
    // cast then gives null.
    if (engine::Director::instance().runningScene() != scene.get() || !share) {
        std::printf("skipped the open share panel: the main menu did not open with its share control\n");
        return;
    }
    share->menuOpenShareItem(share);
    tour.shoot("menu-share-open.png", "the main menu with the share targets fanned out", "MainScene + share");
}

// Level 1 with each of its dialogs open, every one on a fresh level that has
// entered, opened the way the game opens it.
struct DialogShot {
    const char* name;    // file "level01-NAME.png"
    const char* caption; // "level 1 with CAPTION"
    // Opens the dialog over `level`; false when it did not open.
    std::function<bool(GameScene& level)> open;
};

void tourLevelDialogs(Tour& tour) {
    // Each entry pairs an action with a test that it worked, so a dialog that did not come up is
    // reported rather than saved as a plain picture of the level.
    const DialogShot dialogs[] = {
        {"won", "the won dialog",
         [](GameScene& level) {
             level.gameWin(&level, "Level_FTo,win_Text_1");
             return level.getPGameWin() != nullptr;
         }},
        {"lost", "the lost dialog",
         [](GameScene& level) {
             level.gameOver(&level, "Level_FTo,over_Text_1");
             // The dialog is looked for by type among the level's direct children; one attached
             // deeper would count as not opened.
             for (engine::Node* child : level.children())
                 if (dynamic_cast<ModalLayer4GameOver*>(child)) return true;
             return false;
         }},
        {"pause", "the pause menu (back key)",
         [](GameScene& level) {
             // The key goes to the app and not to `level`, so this works only while `level` is the
             // running scene's layer, which the loop checks before it calls open().
             trickbox::onBackKey();
             // The menu must be flagged as shown, exist and hang on this very level; a menu object
             // that is made but not attached does not count.
             return level.getMenuIsShow() && level.getMenuLayer() && level.getMenuLayer()->parent() == &level;
         }},
        {"strategy", "the strategy dialog (the HUD's strategy button)",
         [](GameScene& level) {
             PanelLayer* hud = level.getPanelLayer();
             if (!hud) return false;
             // Calls the button's handler directly, with null for the sender.
             hud->raiderCallbakc(nullptr);
             return hud->getRaidersLayer() != nullptr;
         }},
    };
    for (const DialogShot& dialog : dialogs) {
        std::string why;
        // A new scene for each entry, so a dialog left open by the entry before is not in the next
        // picture. `why` is inside the loop for the same reason: an old message is not printed for
        // a new failure.
        engine::RefPtr<engine::Scene> scene(
            trickbox::headless::makeScene(trickbox::replay::StartTarget::Level, 1, &why));
        if (!scene) {
            std::printf("skipped level 1 with %s: %s\n", dialog.caption, why.empty() ? "no level 1" : why.c_str());
            continue;
        }
        tour.open(scene.get());
        tour.wait(kSettleFrames);
        auto* level = dynamic_cast<GameScene*>(runningTopLayer());
        if (engine::Director::instance().runningScene() != scene.get() || !level) {
            std::printf("skipped level 1 with %s: level 1 did not open\n", dialog.caption);
            continue;
        }
        if (!dialog.open(*level)) {
            std::printf("skipped level 1 with %s: the dialog did not open\n", dialog.caption);
            continue;
        }
        // The entry "won" gives the file level01-won.png, the caption "level 1 with the won
        // dialog" and an alt text of the level's class name followed by " + won".
        tour.shoot(std::string("level01-") + dialog.name + ".png", std::string("level 1 with ") + dialog.caption,
                   std::string(level->className()) + " + " + dialog.name);
    }
}

// The two message boxes the game shows, as the window draws them over the
// game: the exit confirmation (the back key on the main menu) and the box
// that says a skip costs more coins than the player has.
void tourMessageBoxes(Tour& tour, desktop::DesktopHost& host, engine::SdlRenderBackend& backend) {
    // Shared between the two lambdas below: shootBox fills it and the overlay, which holds a
    // reference to it, builds it into the draw list. While it is empty the overlay adds nothing.
    std::optional<desktop::ModalBox> box;
    backend.setOverlay([&box](engine::DrawList& list, engine::Size design) {
        if (box) box->build(list, design);
    });
    auto shootBox = [&](const char* file, const char* caption, const char* alt) {
        // The game's message reaches the host through the sink that runScreenshots() installed,
        // and nextBox() takes it from there. The action that raises the message must therefore
        // come before this call.
        box = host.nextBox();
        if (!box) {
            std::printf("skipped %s: no message box came\n", caption);
            return;
        }
        tour.shoot(file, caption, alt);
        // Emptied after the picture, so the frames played for the next one are drawn without this
        // box.
        box.reset();
    };

    using trickbox::replay::StartTarget;
    std::string why;
    if (engine::Scene* menu = trickbox::headless::makeScene(StartTarget::Menu, 0, &why)) {
        tour.open(menu);
        tour.wait(kSettleFrames);
        trickbox::onBackKey();
        shootBox("menu-exit-confirmation.png", "the main menu with the exit confirmation (the back key)",
                 "MainScene + exit confirmation");
    }
    engine::RefPtr<engine::Scene> scene(trickbox::headless::makeScene(StartTarget::Level, 1, &why));
    if (!scene) return;
    tour.open(scene.get());
    tour.wait(kSettleFrames);
    auto* level = dynamic_cast<GameScene*>(runningTopLayer());
    PanelLayer* hud = level ? level->getPanelLayer() : nullptr;
    // Null when the top layer is not a GameScene or when the level has no panel, so one test
    // covers both.
    if (!hud) {
        std::printf("skipped level 1 with the not-enough-coins box: level 1 did not open\n");
    } else {
        GameConfig* config = GameConfig::shareConfig();
        // The argument is the difference to 50, whatever the level start left: at 20 it is 30, at
        // 120 it is -70.
        config->addScore(50 - config->getScore()); // a skip costs 100
        hud->skipCallback(nullptr);
        shootBox("level01-not-enough-coins.png", "level 1 with the not-enough-coins box (a skip with 50 coins)",
                 "GameSceneFTo + not-enough-coins box");
    }
    backend.setOverlay(nullptr);
}

// Builds the whole page in memory and writes it with one call. The pictures come in the order they
// were saved, then the contact sheets. File names, alt texts and captions are escaped, and the
// links are relative to `dir`, where the page itself lies.
bool writeIndex(const std::string& dir, const std::vector<Shot>& shots, const std::vector<ContactSheet>& sheets, int w,
                int h) {
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Trickbox screenshots</title>\n"
                       "<style>body{font-family:sans-serif;background:#222;color:#eee}"
                       "figure{display:inline-block;margin:8px;vertical-align:top}"
                       "img{width:400px;border:1px solid #555}figcaption{font-size:13px}"
                       "figure.sheet{display:block}figure.sheet img{width:auto;max-width:100%}</style></head><body>\n";
    html += "<h1>Trickbox: " + std::to_string(shots.size()) + " pictures at " + std::to_string(w) + " × " +
            std::to_string(h) + "</h1>\n";
    for (const Shot& s : shots) {
        std::string f = htmlEscape(s.file);
        html += "<figure><a href=\"" + f + "\"><img src=\"" + f + "\" alt=\"" + htmlEscape(s.alt) + "\"></a>"
                "<figcaption>" + htmlEscape(s.caption) + "</figcaption></figure>\n";
    }
    html += "<h2>Atlases: " + std::to_string(sheets.size()) + " contact sheets</h2>\n";
    for (const ContactSheet& s : sheets) {
        std::string f = htmlEscape(s.file);
        html += "<figure class=\"sheet\"><a href=\"" + f + "\"><img src=\"" + f + "\" alt=\"" + htmlEscape(s.atlas) +
                "\"></a><figcaption>" + htmlEscape(s.caption) + "</figcaption></figure>\n";
    }
    html += "</body></html>\n";
    return engine::FileUtils::writeFileAtomically(dir + "/index.html", html);
}

std::string makeTempDir() {
    // mkdtemp() writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal. On failure it returns null and the caller gets an empty string.
    char name[] = "/tmp/trickbox-tour-XXXXXX";
    return mkdtemp(name) ? std::string(name) : std::string();
}

} // namespace

int runScreenshots(const DesktopOptions& options) {
    const std::string& dir = options.screenshotsDir;
    std::error_code ec;
    // The return value is not used: it is false also when the folder exists already, which is fine
    // here. The error code and the folder test below decide instead.
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "trickbox: cannot create the screenshot folder \"%s\"\n", dir.c_str());
        return 2;
    }
    // The writable path must be set before the key-value store is made further down, because the
    // store's file name is derived from it.
    std::string data = makeTempDir();
    if (data.empty() || !engine::FileUtils::instance().setWritablePath(data)) {
        std::fprintf(stderr, "trickbox: no temporary data folder for the tour\n");
        return 2;
    }
    trickbox::configureSearchPaths(options.assetsDir);

    auto clockOwner = std::make_unique<engine::VirtualClock>();
    // Taken before the pointer is moved away. The clock object stays where it is, owned by the
    // platform until the former clock is put back, so Tour can go on using this reference.
    engine::VirtualClock& clock = *clockOwner;
    // Each setter returns what it displaced; these locals own the former services until the end of
    // the function.
    auto oldClock = engine::platform::setClock(std::move(clockOwner));
    auto oldDevice = engine::platform::setDevice(std::make_unique<engine::VirtualDevice>(engine::Language::Chinese));
    auto oldStore = engine::platform::setKeyValueStore(
        std::make_unique<engine::FileKeyValueStore>(engine::FileUtils::instance().writableFilePath("trickbox.store")));
    auto oldAudio = engine::platform::setAudio(std::make_unique<engine::SilentAudioEngine>());
    // The window's host: requests are accepted as notes nobody sees, boxes wait to be drawn.
    desktop::DesktopHost host;
    auto oldCalls =
        engine::platform::setNativeCalls(std::make_unique<desktop::DesktopNativeCalls>(host, [] { return 0.0; }));
    // The sink, like the native calls above, holds a reference to the local `host`, so both have
    // to be replaced before this function returns.
    auto oldBoxes = engine::setMessageBoxSink([&host](const std::string& text, const std::string& title) {
        engine::log("message box: %s / %s", title.c_str(), text.c_str());
        host.queueMessage(text, title);
    });

    int status = 0;
    {
        // Owned by this block, so the renderer is destroyed before the former services are put
        // back.
        std::unique_ptr<engine::SdlRenderBackend> backend =
            engine::SdlRenderBackend::offscreen(options.width, options.height);
        if (!backend) {
            status = 2;
        } else {
            // The director gets the backend before the game hears of its surface, so starting up
            // finds a renderer in place.
            engine::Director::instance().setRenderBackend(backend.get());
            backend->setFrameNames(options.frameNames);
            trickbox::onSurfaceCreated(options.width, options.height);
            Tour tour(dir, clock, *backend);
            // 4 s are 240 frames. A scene needs 61 to be saved, one to be noticed and 60 to age,
            // so the launch yields three pictures at most.
            tour.play("launch", 4);

            using trickbox::headless::makeScene;
            using Target = trickbox::replay::StartTarget;
            const std::pair<Target, const char*> scenes[] = {{Target::Menu, "menu"},   {Target::Selector, "selector"},
                                                             {Target::About, "about"}, {Target::Final, "final"},
                                                             {Target::Promotion, "promotion"}};
            // A scene that cannot be made is reported and skipped; the tour itself goes on.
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
            tourShareFan(tour);
            tourSelectorPages(tour);
            for (int tag = 1; tag <= LevelControler::kLevelCount; ++tag) {
                std::string why;
                engine::Scene* scene = makeScene(Target::Level, tag, &why);
                // A level that cannot be made is passed over without a message, unlike the scenes
                // above.
                if (!scene) continue;
                char label[16];
                std::snprintf(label, sizeof label, "level%02d", tag);
                tour.open(scene);
                tour.play(label, 1.5, true);
            }
            tourLevelDialogs(tour);
            tourMessageBoxes(tour, host, *backend);
            // The order matters: the contact sheets need the renderer, the game shuts down while
            // the director still has it, and the director lets go of the pointer before the block
            // destroys the backend. The list of pictures holds only texts, so it can be read after
            // the shutdown.
            std::vector<ContactSheet> sheets = writeContactSheets(*backend, dir);
            trickbox::shutdown();
            engine::Director::instance().setRenderBackend(nullptr);
            // A page that cannot be written gives 2 even if no picture was saved; 1 is left for a
            // written page without pictures.
            if (!writeIndex(dir, tour.shots(), sheets, options.width, options.height))
                status = 2;
            else if (tour.shots().empty()) status = 1;
            std::printf("%zu screenshot(s), %zu contact sheet(s) and index.html in %s\n", tour.shots().size(),
                        sheets.size(), dir.c_str());
        }
    }

    // The sink and the native calls go first, since they refer to `host`. The setters return the
    // tour's own objects, and dropping those destroys them.
    engine::setMessageBoxSink(std::move(oldBoxes));
    engine::platform::setNativeCalls(std::move(oldCalls));
    engine::platform::setAudio(std::move(oldAudio));
    engine::platform::setKeyValueStore(std::move(oldStore));
    engine::platform::setDevice(std::move(oldDevice));
    engine::platform::setClock(std::move(oldClock));
    // Comes after the store is replaced, because the store's file lies in this folder. With an
    // error code passed in, a failed removal does not throw and leaves the status alone.
    std::filesystem::remove_all(data, ec);
    return status;
}
