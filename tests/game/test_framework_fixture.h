// A level on stage in a boxed game process: the shell's recording backends,
// the frames of the framework's own manifests (at their manifest sizes, no
// pictures), a small text dictionary, and helpers to step frames and touch
// the screen in design points.
#pragma once

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Audio.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "game/core/GameConfig.h"
#include "game/core/LevelControler.h"
#include "game/core/Utils.h"
#include "game/framework/GameScene.h"
#include "test_shell_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace frameworktest {

// Registers every frame of the given manifests (assets/atlases/NAME) by name
// and size, so sprites and buttons have their real hit boxes.
inline void addManifestFrames(std::initializer_list<const char*> manifests) {
    const std::filesystem::path atlases = std::filesystem::path(__FILE__).parent_path() / "../../assets/atlases";
    for (const char* manifest : manifests) {
        std::ifstream in(atlases / manifest);
        std::string line;
        while (std::getline(in, line)) {
            // Frame lines start in the first column; indented lines draw the frame above.
            if (line.empty() || line[0] == '#' || line[0] == ' ' || line[0] == '\t') continue;
            std::istringstream fields(line);
            std::string name;
            float w = 0, h = 0;
            // A name with spaces is quoted: "Alarm Clock_01.png" 120 120.
            if (line[0] == '"' ? !std::getline(fields.ignore(1), name, '"') : !(fields >> name)) continue;
            if (!(fields >> w >> h)) continue;
            engine::SpriteFrameCache::instance().addFrame(
                name, engine::SpriteFrame::create(-1, engine::Rect(0, 0, w, h), false, {}, engine::Size(w, h)));
        }
    }
}

class FrameworkFixture : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        addManifestFrames({"UIResoure.framework.txt", "f_to.txt", "shutdown.txt"});
        writeResource(Utils::kDictionaryFile,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>Common</key><dict>"
                      "<key>skip</key><string>跳过</string>"
                      "<key>skip_coin_msg</key><string>金币不够</string>"
                      "<key>skip_coin_title</key><string>提示</string>"
                      "<key>no_msg</key><string>没有提示了</string></dict>"
                      "<key>Level_FTo</key><dict>"
                      "<key>prompt_1</key><string>倒过来</string>"
                      "<key>strategy_1</key><string>攻略</string>"
                      "<key>win_Text_1</key><string>赢了</string>"
                      "<key>over_Text_1</key><string>输了</string></dict>"
                      "</dict></plist>\n");
    }

    // Runs `scene` as the director's scene and lets it enter.
    static void run(engine::Scene* scene) {
        engine::Director::instance().runWithScene(scene);
        frames(1);
    }

    static engine::Scene* running() { return engine::Director::instance().runningScene(); }

    // The running scene's level (its top layer), if it is one.
    static GameScene* level() {
        engine::Scene* s = running();
        return s && !s->children().empty() ? dynamic_cast<GameScene*>(s->children().front()) : nullptr;
    }

    // One finger down and up at a design point, as a tap delivers it.
    void tap(engine::Vec2 at, std::intptr_t id = 0) {
        down(id, at);
        frames(1);
        up(id, at);
    }
    void down(std::intptr_t id, engine::Vec2 at) { touch(engine::TouchPhase::Began, id, at); }
    void up(std::intptr_t id, engine::Vec2 at) { touch(engine::TouchPhase::Ended, id, at); }
    void cancel(std::intptr_t id, engine::Vec2 at) { touch(engine::TouchPhase::Cancelled, id, at); }
    void move(std::intptr_t id, engine::Vec2 at) { touch(engine::TouchPhase::Moved, id, at); }

    // Effects that really played (not muted away) since the last clearEvents().
    int audible(const std::string& file) const {
        const auto& events = audio->events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const engine::AudioEvent& e) {
            return e.op == "playEffect" && e.file == file && e.applied;
        }));
    }

    // Visible label texts of the running scene.
    static std::vector<std::string> texts(engine::Node* node = nullptr) {
        std::vector<std::string> out;
        collect(node ? node : running(), out);
        return out;
    }

    static engine::Vec2 centre() {
        engine::Size win = engine::Director::instance().windowSize();
        return {win.width / 2, win.height / 2};
    }

private:
    static void collect(engine::Node* node, std::vector<std::string>& out) {
        if (!node || !node->isVisible()) return;
        if (auto* label = dynamic_cast<engine::Label*>(node)) out.push_back(label->getString());
        for (engine::Node* child : node->children()) collect(child, out);
    }

    void touch(engine::TouchPhase phase, std::intptr_t id, engine::Vec2 at) {
        engine::RefPtr<engine::Touch>& t = touches_[id];
        if (phase == engine::TouchPhase::Began)
            t = engine::Touch::create(id, at, at);
        else
            t->moveTo(at, at);
        engine::Director::instance().touchDispatcher().dispatch(phase, {t.get()});
        if (phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Cancelled) touches_.erase(id);
    }

    std::map<std::intptr_t, engine::RefPtr<engine::Touch>> touches_;
};

} // namespace frameworktest
