// A minimal first scene for a build that has no menus yet: a coloured layer
// with a label saying which scene it stands in for ("MainScene" or
// "StartShowScene"). Its layer is deliberately not named after either, so a
// replay that expects the real menu fails instead of passing on a stand-in.
#pragma once

#include "engine/scene/Layer.h"

#include <string>

class StartupPlaceholder : public engine::Layer {
public:
    static StartupPlaceholder* create(const std::string& standsFor);
    const char* className() const override { return "StartupPlaceholder"; }
    const std::string& standsFor() const { return standsFor_; }

    // A scene holding one placeholder layer.
    static engine::Scene* scene(const std::string& standsFor);

private:
    bool initWith(const std::string& standsFor);
    std::string standsFor_;
};
