// Reference counting for everything the scene graph owns.
//
// Rules:
//  - A Ref starts with one reference, owned by whoever called `new`.
//  - `autorelease()` hands that reference to the autorelease pool, which the
//    director drains once per frame after drawing; so a freshly created object
//    stays valid until the end of the frame it was created in.
//  - `liveCount()` counts every Ref alive in the process; tests use it to prove
//    that a scene replacement frees what it should.
#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Inline: the action manager and the scene graph retain and release in
    // their per-frame loops.
    void retain() {
        assert(refs_ > 0);
        ++refs_;
    }
    void release() {
        assert(refs_ > 0);
        if (--refs_ == 0) delete this;
    }
    Ref* autorelease();
    unsigned referenceCount() const { return refs_; }

    // Number of Ref objects currently alive in the process.
    static long liveCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned refs_ = 1;
};

// The pool of objects whose reference is released at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    // Releases every pooled reference (objects added while draining are
    // released too, before drain returns).
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Allocates T with the given constructor arguments, runs `init(args...)`
// through `initFn`, and autoreleases it; a failing initialiser deletes the
// object and yields null. This is the shape every static `create()` follows.
template <class T, class InitFn>
T* createAutoreleased(T* object, InitFn&& initFn) {
    if (object && initFn(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine
