// The phone host's way into the game: the load hook, the renderer and input
// entries of com.velmorin.trickbox.NativeBridge, the callbacks of
// com.velmorin.utils.JniUtils, and the diagnostics of
// com.velmorin.trickbox.NativeDebug. See README.md beside this file.
//
// Every entry runs on the game thread (the host's renderer thread) and goes
// straight to the platform-neutral entry points of game/app/AppEntry.h.

#include "engine/core/Director.h"
#include "engine/platform/Clock.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Layer.h"
#include "game/app/AppEntry.h"
#include "game/app/DMScoreManager.h"
#include "game/app/HostCallbacks.h"
#include "hosts/jni/JniNativeCalls.h"

#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

using TouchEntry = void (*)(int, const std::intptr_t[], const float[], const float[]);

// The library draws through the backend a host installed; without one, frames
// still run on the null backend, so the game's logic, input and host calls
// work on any device.
std::unique_ptr<engine::NullRenderBackend> g_fallbackBackend;

// Host callbacks that arrive before the game starts wait here and are applied,
// in order, just before the launch. The game state is read from the store on
// first use; read early, it would come from whatever store was current then,
// and nativeConfigure's store would later be overwritten with those values.
std::vector<std::function<void()>> g_earlyCallbacks;

// Applies a host callback at once when the game is started and otherwise holds it for
// applyEarlyCallbacks. A held callback outlives the JNI entry that made it, so it must capture
// plain values only; a JNIEnv pointer or a local reference would be invalid by the time it runs.
void hostCallback(std::function<void()> apply) {
    if (trickbox::isStarted())
        apply();
    else
        g_earlyCallbacks.push_back(std::move(apply));
}

// The swap empties the shared queue before the first callback runs, so a second call finds nothing
// to repeat. It also means a callback that queues another one appends to g_earlyCallbacks and not
// to the vector being walked, where push_back could invalidate the loop's iterators.
void applyEarlyCallbacks() {
    std::vector<std::function<void()>> early;
    early.swap(g_earlyCallbacks);
    for (auto& apply : early) apply();
}

// The three arrays are parallel: index i in each describes the same finger. They are checked and
// copied here, then handed to the entry in a single call, and the label in what only serves the
// log lines.
void forwardTouches(JNIEnv* env, const char* what, TouchEntry entry, jintArray ids, jfloatArray xs, jfloatArray ys) {
    if (!ids || !xs || !ys) {
        engine::log("jni: %s without its arrays; ignored", what);
        return;
    }
    jsize n = env->GetArrayLength(ids);
    // The length of ids is the reference for the other two. With 2 ids, 2 xs and 1 y the whole
    // event is dropped, because copying 2 values out of the shorter array would raise an exception
    // in the VM.
    if (n <= 0 || env->GetArrayLength(xs) != n || env->GetArrayLength(ys) != n) {
        engine::log("jni: %s with arrays of different or zero length; ignored", what);
        return;
    }
    std::vector<jint> rawIds(static_cast<std::size_t>(n));
    std::vector<float> x(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    // The region calls copy into native memory, so there are no array elements to release on the
    // paths below.
    env->GetIntArrayRegion(ids, 0, n, rawIds.data());
    env->GetFloatArrayRegion(xs, 0, n, x.data());
    env->GetFloatArrayRegion(ys, 0, n, y.data());
    // A failed copy leaves its buffer incomplete, so the event is dropped and the exception does
    // not travel back to the host.
    if (trickbox::jni::clearPendingException(env, what)) return;
    // A jint has 32 bits while std::intptr_t has 64 on 64-bit devices. Each id is therefore
    // widened on its own; casting the buffer pointer instead would read two ids as one.
    std::vector<std::intptr_t> fingers(rawIds.begin(), rawIds.end());
    // The pointers refer to vectors local to this function, so they are valid only until the entry
    // returns.
    entry(static_cast<int>(n), fingers.data(), x.data(), y.data());
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // The bridge keeps the JavaVM pointer and no JNIEnv, because an environment belongs to a
    // single thread while the VM pointer can be used from any of them.
    engine::platform::setNativeCalls(std::make_unique<trickbox::jni::JniNativeCalls>(vm));
    DMScoreManager::shareDMScoreManager();
    // This is the same version that ThreadEnv in JniNativeCalls.cpp asks for when it fetches an
    // environment.
    return JNI_VERSION_1_4;
}

// --- com.velmorin.trickbox.NativeBridge ---------------------------------------

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeConfigure(JNIEnv* env, jclass,
                                                                                jstring writableDir,
                                                                                jstring assetsDir) {
    if (trickbox::isStarted()) {
        engine::log("jni: nativeConfigure after the game started; ignored");
        return;
    }
    std::string writable = trickbox::jni::fromJavaString(env, writableDir);
    // A null directory arrives here as an empty string. The current store then stays in place, and
    // the search paths below are still configured.
    if (!writable.empty()) {
        engine::FileUtils& files = engine::FileUtils::instance();
        // The store is replaced only once the path has been accepted. Its file name is appended to
        // the path FileUtils reports back, not to the host's argument, and no separator is added
        // here.
        if (files.setWritablePath(writable)) {
            engine::platform::setKeyValueStore(
                std::make_unique<engine::FileKeyValueStore>(files.writablePath() + "trickbox.store"));
        }
    }
    trickbox::configureSearchPaths(trickbox::jni::fromJavaString(env, assetsDir));
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    engine::Director& director = engine::Director::instance();
    // A backend that is already installed is left alone. The director receives a raw pointer, so
    // g_fallbackBackend has to stay alive for as long as the director may draw through it.
    if (!director.renderBackend()) {
        g_fallbackBackend = std::make_unique<engine::NullRenderBackend>();
        director.setRenderBackend(g_fallbackBackend.get());
    }
    // A size that cannot start the game leaves the held callbacks for the start that can.
    if (!trickbox::isStarted() && width > 0 && height > 0) applyEarlyCallbacks();
    // This must follow applyEarlyCallbacks, so that a launch made by this call already sees the
    // values the host sent. It is reached for every surface, including one created after the start
    // and one with a size that held the callbacks back.
    trickbox::onSurfaceCreated(width, height);
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeRender(JNIEnv*, jclass) {
    trickbox::onDrawFrame();
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeTouchesBegin(JNIEnv* env, jclass, jintArray ids,
                                                                                   jfloatArray xs, jfloatArray ys) {
    // The four touch entries differ only in the label and the target function; their checks and
    // copies are all in forwardTouches.
    forwardTouches(env, "touches began", trickbox::onTouchesBegin, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                                  jfloatArray xs, jfloatArray ys) {
    forwardTouches(env, "touches moved", trickbox::onTouchesMove, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeTouchesEnd(JNIEnv* env, jclass, jintArray ids,
                                                                                 jfloatArray xs, jfloatArray ys) {
    forwardTouches(env, "touches ended", trickbox::onTouchesEnd, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                                    jintArray ids, jfloatArray xs,
                                                                                    jfloatArray ys) {
    forwardTouches(env, "touches cancelled", trickbox::onTouchesCancel, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeAccelerometer(JNIEnv*, jclass, jfloat x,
                                                                                    jfloat y, jfloat z,
                                                                                    jdouble timestamp) {
    trickbox::onAcceleration(x, y, z, timestamp);
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeKeyBack(JNIEnv*, jclass) {
    trickbox::onBackKey();
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeKeyMenu(JNIEnv*, jclass) {
    trickbox::onMenuKey();
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativePause(JNIEnv*, jclass) { trickbox::onPause(); }

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeBridge_nativeResume(JNIEnv*, jclass) {
    trickbox::onResume();
}

// --- com.velmorin.utils.JniUtils: the host's callbacks -------------------------

JNIEXPORT void JNICALL Java_com_velmorin_utils_JniUtils_setADFrequency(JNIEnv*, jclass, jint value) {
    // The value is captured by copy, since this entry's arguments are gone when a held callback
    // finally runs.
    hostCallback([value] { trickbox::host::setADFrequency(value); });
}

JNIEXPORT void JNICALL Java_com_velmorin_utils_JniUtils_setIsHidden(JNIEnv*, jclass, jboolean value) {
    // A jboolean is an unsigned 8-bit integer, so comparing with 0 turns any nonzero value into
    // true.
    hostCallback([value] { trickbox::host::setIsHidden(value != 0); });
}

JNIEXPORT void JNICALL Java_com_velmorin_utils_JniUtils_setIsHiddenAD(JNIEnv*, jclass, jboolean value) {
    hostCallback([value] { trickbox::host::setIsHiddenAD(value != 0); });
}

JNIEXPORT void JNICALL Java_com_velmorin_utils_JniUtils_setIsKTPLAY(JNIEnv*, jclass, jboolean value) {
    hostCallback([value] { trickbox::host::setIsKTPLAY(value != 0); });
}

JNIEXPORT void JNICALL Java_com_velmorin_utils_JniUtils_setShareAddCoinPic(JNIEnv*, jclass, jint value) {
    hostCallback([value] { trickbox::host::setShareAddCoinPic(value); });
}

JNIEXPORT void JNICALL Java_com_velmorin_utils_JniUtils_addShareScore(JNIEnv*, jclass, jint value) {
    // Held calls are not merged: two calls with 5 before the start run as two calls with 5, in the
    // order they came.
    hostCallback([value] { trickbox::host::addShareScore(value); });
}

// --- com.velmorin.trickbox.NativeDebug: for automated tests of a host -------------

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeDebug_useVirtualClock(JNIEnv*, jclass) {
    // The clock can be swapped through this entry only before the start, so a running game is not
    // moved from one time source to another.
    if (trickbox::isStarted()) {
        engine::log("jni: useVirtualClock after the game started; ignored");
        return;
    }
    engine::platform::setClock(std::make_unique<engine::VirtualClock>());
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeDebug_advanceClock(JNIEnv*, jclass, jdouble seconds) {
    // The cast gives null when the current clock is of another type, so this entry moves time
    // forward only under a virtual clock.
    auto* clock = dynamic_cast<engine::VirtualClock*>(&engine::platform::clock());
    if (!clock) {
        engine::log("jni: advanceClock needs the virtual clock (useVirtualClock before nativeInit); ignored");
        return;
    }
    clock->advance(seconds);
}

JNIEXPORT jstring JNICALL Java_com_velmorin_trickbox_NativeDebug_runningSceneName(JNIEnv* env, jclass) {
    engine::Scene* scene = engine::Director::instance().runningScene();
    // The name reported is that of the scene's first child, not of the scene object itself. It is
    // empty when no scene is running or the scene has no children.
    const char* name = scene && !scene->children().empty() ? scene->children().front()->className() : "";
    return trickbox::jni::newJavaString(env, name);
}

JNIEXPORT void JNICALL Java_com_velmorin_trickbox_NativeDebug_shutdown(JNIEnv*, jclass) { trickbox::shutdown(); }

} // extern "C"
