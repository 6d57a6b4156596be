/*
 * Places a text label at the top of the window and moves nodes left with wrap-around. No state is
 * kept here: the position lives in the node, which the caller passes to scrollLeft for each step.
 */
#include "game/framework/Ticker.h"

#include "engine/core/Director.h"

namespace ticker {

engine::Label* addTicker(engine::Node* level, const std::string& text, float left) {
    engine::Label* label = engine::Label::create(text, "fzktjt.ttf", 20);
    const engine::Size size = label->getContentSize();
    label->setColor(engine::Color3B{65, 33, 16});
    label->setPosition({left + size.width / 2, engine::Director::instance().windowSize().height - size.height / 2});
    level->addChild(label);
    return label;
}

void scrollLeft(engine::Node* node, float points) {
    if (!node) return;
    const float halfWidth = node->getContentSize().width / 2;
    node->setPositionX(node->getPositionX() - points);
    // A node 100 wide jumps once its x is below -50, to the window's width plus 50.
    if (node->getPositionX() < -halfWidth)
        node->setPositionX(engine::Director::instance().windowSize().width + halfWidth);
}

} // namespace ticker
