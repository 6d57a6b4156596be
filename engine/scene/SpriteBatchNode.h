// A sprite batch: a node tied to one picture that groups sprites cut from it.
//
// It is positioned, moved and sized like any plain node (anchor (0,0),
// content size 0 × 0 until set) and draws its children in the usual z /
// arrival order; the children may be nodes of any kind. A child sprite whose
// frame comes from another picture is still drawn correctly; the batch logs
// the first such picture once. The batch holds a use of its picture, so the
// texture cache keeps it while the batch lives. A missing picture is logged
// by the texture cache and the batch still works (texture −1).
#pragma once

#include "engine/scene/Node.h"

#include <set>
#include <string>

namespace engine {

class Sprite;

class SpriteBatchNode : public Node {
public:
    static SpriteBatchNode* create(const std::string& imageFile, unsigned capacity = 29);
    ~SpriteBatchNode() override;

    int texture() const { return texture_; }
    const std::string& imageFile() const { return file_; }
    unsigned capacity() const { return capacity_; }

    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;

    // Logs (once per picture) a direct child sprite of another picture.
    void checkChildTexture(const Sprite* sprite);

    const char* className() const override { return "SpriteBatchNode"; }

protected:
    SpriteBatchNode() = default;

private:
    bool initWithFile(const std::string& file, unsigned capacity);
    void checkAdded(Node* child);

    int texture_ = -1;
    std::string file_;
    unsigned capacity_ = 0;
    std::set<int> reported_;
};

} // namespace engine
