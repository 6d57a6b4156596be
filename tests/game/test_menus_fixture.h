// The menus in a boxed game process: the framework's fixture (recording
// backends, framework frames, a small dictionary) plus the frames of the
// menus' own manifests at their manifest sizes, and a private writable
// directory for the screenshot.
#pragma once

#include "engine/platform/Audio.h"
#include "engine/resources/FileUtils.h"
#include "game/framework/GameScene.h"
#include "test_framework_fixture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace menustest {

// A level with a chosen tag and nothing of its own on screen.
class TaggedLevel : public GameScene {
public:
    static TaggedLevel* create(int tag) {
        return engine::createAutoreleased(new TaggedLevel(), [tag](TaggedLevel* l) {
            if (!l->initWithTextureName(nullptr)) return false;
            l->setLevelTag(tag);
            return true;
        });
    }
    const char* className() const override { return "TaggedLevel"; }
    void initScene() override {}
};

class MenusFixture : public frameworktest::FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        frameworktest::addManifestFrames({"UIResoure.menus.txt", "level_image.menus.txt"});
        previousWritable_ = engine::FileUtils::instance().writablePath();
        engine::FileUtils::instance().setWritablePath((dir / "data").string());
    }

    void TearDown() override {
        engine::FileUtils::instance().setWritablePath(previousWritable_);
        FrameworkFixture::TearDown();
    }

    // The running scene's top layer as T (null when it is something else).
    template <class T> static T* top() {
        engine::Scene* s = running();
        return s && !s->children().empty() ? dynamic_cast<T*>(s->children().front()) : nullptr;
    }

    static const char* topClass() {
        engine::Scene* s = running();
        return s && !s->children().empty() ? s->children().front()->className() : "";
    }

    // JSON requests the host received, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> out;
        for (const engine::NativeCall& call : host->calls())
            if (call.method == "callJni" && !call.args.empty())
                if (auto* s = std::get_if<std::string>(&call.args.front())) out.push_back(*s);
        return out;
    }

    std::filesystem::path screenshot() const { return dir / "data" / "share.png"; }

private:
    std::string previousWritable_;
};

} // namespace menustest
