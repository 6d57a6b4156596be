/*
 * Brackets a stencil node's draw commands and the node's own subtree with stencil markers in the
 * draw list. The stencil is held outside the child list, so the enter, exit and cleanup calls are
 * passed on to it by hand here.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/render/DrawList.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleased(new ClippingNode, [&](ClippingNode* c) {
        if (!c->init()) return false;
        c->setStencil(stencil);
        return true;
    });
}

ClippingNode::~ClippingNode() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // The old stencil must leave the stage before the assignment drops this node's reference to
    // it.
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    stencil_ = stencil;
    // A stencil set while on stage has missed both enter calls, so it gets them now, in the usual
    // order.
    if (stencil_ && isRunning()) {
        stencil_->onEnter();
        stencil_->onEnterFinished();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterFinished() {
    Node::onEnterFinished();
    if (stencil_) stencil_->onEnterFinished();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(list, parentToWorld);
        return;
    }
    AffineTransform world = parentToWorld * nodeToParentTransform();
    auto mark = [&](DrawKind kind) -> DrawCommand& {
        DrawCommand& cmd = list.add(kind);
        cmd.node = this;
        cmd.transform = world;
        return cmd;
    };
    list.stencil(mark(DrawKind::BeginStencil)) = DrawStencil{inverted_, alphaThreshold_};
    // The stencil takes `world` as its parent transform, like a child, while Node::visit below
    // gets parentToWorld because it applies this node's transform itself.
    stencil_->visit(list, world);
    mark(DrawKind::EndStencil);
    Node::visit(list, parentToWorld);
    mark(DrawKind::PopStencil);
}

} // namespace engine
