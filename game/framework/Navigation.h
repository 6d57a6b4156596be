// The scenes a level leaves to: one function per target, so that the level
// base does not depend on how the menus are built.
//
// Each picks the real menu scene when its header is part of the tree
// (game/menus/MainScene.h, game/menus/LevelSelectorScene.h) and otherwise the
// shell's start-up placeholder standing in for it, which is deliberately not
// named after the menu it replaces.
#pragma once

#include "engine/scene/Layer.h"

namespace navigation {

engine::Scene* homeScene();
engine::Scene* levelSelectScene();

} // namespace navigation
