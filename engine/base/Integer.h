// A boxed integer: an int that can travel where a reference-counted object is
// expected, for instance as a node's user object ("moored: 4"). The value is
// fixed at creation.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Integer : public Ref {
public:
    static Integer* create(int value) {
        return createAutoreleased(new Integer(value), [](Integer*) { return true; });
    }
    int getValue() const { return value_; }

private:
    explicit Integer(int value) : value_(value) {}
    int value_;
};

} // namespace engine
