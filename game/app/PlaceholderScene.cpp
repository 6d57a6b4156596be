/*
 * Builds a labelled, coloured layer and wraps it in a scene: scene() calls create(), which runs
 * initWith() on a new layer, and the caller gets null if the scene or the layer could not be made.
 */
#include "game/app/PlaceholderScene.h"

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

StartupPlaceholder* StartupPlaceholder::create(const std::string& standsFor) {
    return engine::createAutoreleased(new StartupPlaceholder(),
                                      [&](StartupPlaceholder* layer) { return layer->initWith(standsFor); });
}

bool StartupPlaceholder::initWith(const std::string& standsFor) {
    if (!Layer::init()) return false;
    standsFor_ = standsFor;
    engine::Size size = engine::Director::instance().windowSize();
    addChild(engine::LayerColor::create(engine::Color4B{40, 44, 52, 255}), 0);
    engine::Label* label = engine::Label::create(standsFor, "fzktjt.ttf", 32);
    // A missing label is not a failure: the layer then shows just its colour. Half the window size
    // gives the position, so 1340 by 640 puts it at 670, 320.
    if (label) {
        label->setPosition(size.width / 2, size.height / 2);
        addChild(label, 1);
    }
    return true;
}

engine::Scene* StartupPlaceholder::scene(const std::string& standsFor) {
    engine::Scene* scene = engine::Scene::create();
    StartupPlaceholder* layer = create(standsFor);
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}
