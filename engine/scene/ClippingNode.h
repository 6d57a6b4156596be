// A clipping node: its children show only where its stencil node draws (or,
// inverted, only where it does not).
//
// The stencil is not a child: it is drawn in the clipping node's space, every
// frame, so a stencil that keeps changing (a draw node that accumulates
// strokes) moves the cut-out with it. It enters and exits the stage with the
// clipping node, so its own actions run. Emits BeginStencil, the stencil's
// commands, EndStencil, the node's own subtree, PopStencil. With no stencil
// the node draws like a plain node.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* stencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 1 (the default): every drawn stencil pixel counts; below 1 only pixels
    // whose alpha exceeds the threshold.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float alphaThreshold() const { return alphaThreshold_; }

    void visit(DrawList& list, const AffineTransform& parentToWorld) override;
    void onEnter() override;
    void onEnterFinished() override;
    void onExit() override;
    void cleanup() override;
    const char* className() const override { return "ClippingNode"; }

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

} // namespace engine
