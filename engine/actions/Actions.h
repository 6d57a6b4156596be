// Every action in one include.
//
// The contract all of them keep (see Action.h for the stepping rule):
//  - runAction starts an action at once: it reads its start values then.
//  - The first step applies update(0) without counting that frame's dt; the
//    last applies exactly update(1), so end values are exact; a zero-duration
//    action completes on its first step.
//  - A finished action is removed in the same pass as its final update, so
//    runningActionCount() drops in that frame.
//  - Removing the target (with or without clean-up) or stopping its actions
//    from inside a call-back is safe; a stopped composite does nothing more.
//  - copy() gives a fresh, unstarted twin (composites copy their components)
//    for running the same script on another node.
#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Composition.h"
#include "engine/actions/DisplayActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/EffectActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/MoveActions.h"
#include "engine/actions/Script.h"
#include "engine/actions/TransformActions.h"
