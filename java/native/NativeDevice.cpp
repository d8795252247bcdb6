// NativeDevice: the native methods through which an app hosts the game on a GL surface (the surface
// entry points of com.brelk.jni.NativeInterface): start, surface created / changed, draw frame,
// touch, pause and resume. The back key and quit are shared with the headless entry points.
//
// startOnSurface makes a DeviceHost whose sound goes to com.brelk.jni.NativeAudio and, without an
// asset folder, whose files come from com.brelk.jni.NativeAssets; the renderer draws on the GL
// context that is current on the calling thread. Every call must come from that thread (the GL
// thread); a call from another, before the start or after quit is ignored (logged once per kind).
#include "engine/backend/device/DeviceHost.h"
#include "engine/platform/JavaAssetSource.h"
#include "engine/platform/JavaAudioPlayer.h"
#include "engine/platform/JniEnv.h"
#include "java/native/DeviceRenderer.h"
#include "java/native/NativeGame.h"

#include <jni.h>
#include <memory>
#include <vector>

namespace {

// Never destroyed: a process that exits with the game running (no quit) runs its exit handlers on
// the VM's thread, not the game's, while the VM goes down; the game is left as it is then, as a
// process kill leaves it (quit is what saves), rather than torn down there.
std::unique_ptr<engine::DeviceHost>& gDevice = *new std::unique_ptr<engine::DeviceHost>();
// Owned by gDevice.
engine::JavaAudioPlayer* gDeviceAudio = nullptr;

} // namespace

namespace native {

engine::DeviceHost* deviceHost() {
    return gDevice.get();
}

engine::JavaAudioPlayer* deviceAudio() {
    return gDevice != nullptr ? gDeviceAudio : nullptr;
}

void quitDeviceGame() {
    if (gDevice == nullptr) {
        return;
    }
    exitGame();
    gDevice.reset();
    gDeviceAudio = nullptr;
    gameQuit();
}

} // namespace native

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_startOnSurface(JNIEnv* env, jclass,
                                                                             jstring assetFolder,
                                                                             jstring dataFolder, jint seed) {
    // One game at a time: a second start would throw away a running game, unsaved.
    if (gDevice != nullptr || native::headlessGameRunning()) {
        native::reportMisuse(native::Misuse::SecondStart,
                             "startOnSurface: a game runs already (quit it first); refused");
        return JNI_FALSE;
    }
    engine::DeviceHost::Options options;
    if (assetFolder != nullptr) {
        options.assetRoot = engine::ScopedJniEnv::toUtf8(env, assetFolder);
        if (options.assetRoot.empty()) {
            native::reportMisuse(native::Misuse::BadArgument,
                                 "startOnSurface: an empty asset folder; refused");
            return JNI_FALSE;
        }
    } else {
        options.assets = engine::JavaAssetSource::create();
        if (options.assets == nullptr) {
            return JNI_FALSE;
        }
    }
    options.dataDir = engine::ScopedJniEnv::toUtf8(env, dataFolder);
    options.seed = static_cast<unsigned>(seed);
    std::unique_ptr<engine::JavaAudioPlayer> audio = engine::JavaAudioPlayer::create();
    gDeviceAudio = audio.get();
    options.audio = std::move(audio);
    options.renderer = native::makeDeviceRenderer();
    gDevice = std::make_unique<engine::DeviceHost>(std::move(options));
    if (!gDevice->launch()) {
        gDevice.reset();
        gDeviceAudio = nullptr;
        return JNI_FALSE;
    }
    native::gameStarted();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_surfaceCreated(JNIEnv*, jclass) {
    if (native::admit("surfaceCreated", gDevice != nullptr)) {
        gDevice->surfaceCreated();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_surfaceChanged(JNIEnv*, jclass, jint width,
                                                                         jint height) {
    if (native::admit("surfaceChanged", gDevice != nullptr)) {
        gDevice->surfaceChanged(width, height);
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_drawFrame(JNIEnv*, jclass, jlong nanoseconds) {
    if (native::admit("drawFrame", gDevice != nullptr)) {
        gDevice->drawFrame(nanoseconds);
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_pause(JNIEnv*, jclass) {
    if (native::admit("pause", gDevice != nullptr)) {
        gDevice->pause();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_resume(JNIEnv*, jclass) {
    if (native::admit("resume", gDevice != nullptr)) {
        gDevice->resume();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_touch(JNIEnv* env, jclass, jint action,
                                                                jint actionIndex, jintArray ids,
                                                                jfloatArray xs, jfloatArray ys) {
    if (!native::admit("touch", gDevice != nullptr)) {
        return;
    }
    const jsize count = ids != nullptr ? env->GetArrayLength(ids) : -1;
    if (ids == nullptr || xs == nullptr || ys == nullptr || env->GetArrayLength(xs) != count ||
        env->GetArrayLength(ys) != count) {
        native::reportMisuse(native::Misuse::BadPointers,
                             "touch: pointer arrays missing or of different lengths; the event is ignored");
        return;
    }
    std::vector<jint> idValues(static_cast<std::size_t>(count));
    std::vector<jfloat> xValues(static_cast<std::size_t>(count));
    std::vector<jfloat> yValues(static_cast<std::size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, idValues.data());
    env->GetFloatArrayRegion(xs, 0, count, xValues.data());
    env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    if (engine::ScopedJniEnv::clearException(env)) {
        return;
    }
    // The host checks the event itself (ids, the action index, positions, how many pointers).
    std::vector<engine::DeviceHost::Pointer> pointers(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < pointers.size(); ++i) {
        pointers[i] = {idValues[i], xValues[i], yValues[i]};
    }
    gDevice->touch(action, actionIndex, pointers);
}

} // extern "C"
