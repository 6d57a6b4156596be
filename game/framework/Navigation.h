// The scenes a level leaves to: one function per target, so that the level
// base and its dialogs do not depend on how the menus are built.
#pragma once

#include "engine/scene/Layer.h"

namespace navigation {

engine::Scene* homeScene();
engine::Scene* levelSelectScene();

} // namespace navigation
