/*
 * Records draw commands from chosen nodes into a list and turns that list into a picture only when
 * it is saved. begin empties the list, visit appends to it and end merely lowers a flag, so a
 * finished capture can be saved repeatedly until the next begin. The size fixed at creation is the
 * size of the saved picture.
 */
#include "engine/scene/RenderTexture.h"

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/PixelBudget.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Sprite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    // Tested first, so the budget check only ever sees positive sizes.
    if (width <= 0 || height <= 0) {
        log("RenderTexture: size %d x %d is not positive", width, height);
        return nullptr;
    }
    if (!withinPixelBudget(width, height)) {
        log("RenderTexture: %d x %d pixels is over the budget (%lld pixels, at most %lld a side); refused", width,
            height, kMaxPicturePixels, kMaxPictureSide);
        return nullptr;
    }
    return createAutoreleased(new RenderTexture, [&](RenderTexture* r) { return r->initWith(width, height); });
}

bool RenderTexture::initWith(int width, int height) {
    if (!init()) return false;
    width_ = width;
    height_ = height;
    Size size{static_cast<float>(width), static_cast<float>(height)};
    setContentSize(size);
    sprite_ = Sprite::createWithFrame(SpriteFrame::create(-1, Rect{Vec2{}, size}, false, Vec2{}, size));
    if (!sprite_) return false;
    sprite_->setPosition(Vec2{size.width / 2, size.height / 2});
    // As a child the sprite is kept alive by this node; sprite_ itself is a plain pointer and
    // holds no reference.
    addChild(sprite_);
    return true;
}

void RenderTexture::begin() {
    if (capturing_) log("RenderTexture::begin: a capture was already open; it starts again");
    capture_.clear();
    capturing_ = true;
}

void RenderTexture::visit(Node* node) {
    if (!capturing_) {
        log("RenderTexture::visit outside begin()/end(); ignored");
        return;
    }
    if (!node) {
        log("RenderTexture::visit: null node ignored");
        return;
    }
    // The node's visit adds its own transform, so only its ancestors' is passed in. A node at x 20
    // under a parent at x 100 is captured at x 120; a node without a parent uses its own position
    // alone.
    Node* parent = node->parent();
    node->visit(capture_, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
}

void RenderTexture::end() {
    if (!capturing_) log("RenderTexture::end without begin()");
    capturing_ = false;
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    std::string path = FileUtils::instance().writableFilePath(fileName);
    if (path.empty()) {
        log("RenderTexture: cannot save \"%s\"", fileName.c_str());
        return false;
    }
    // Only a note: the commands captured so far are still saved.
    if (capturing_) log("RenderTexture: saving %s while a capture is open", fileName.c_str());
    // The temporary file sits beside the target, so the rename stays within one directory.
    std::string temp = path + ".tmp";
    static NullRenderBackend headless;
    RenderBackend* backend = Director::instance().renderBackend();
    if (!(backend ? backend : &headless)->savePng(capture_, width_, height_, temp)) {
        std::remove(temp.c_str());
        log("RenderTexture: saving %s failed", path.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        // The error text is read before std::remove, which may change errno.
        log("RenderTexture: cannot move the picture to %s: %s", path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace engine
