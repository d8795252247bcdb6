// NativeDevice: the native methods through which an app hosts the game on a GL surface (the surface
// entry points of com.brelk.jni.NativeInterface): start, surface created / changed, draw frame,
// touch, pause and resume. The back key and quit are shared with the headless entry points.
//
// startOnSurface makes a DeviceHost whose sound goes to com.brelk.jni.NativeAudio and, without an
// asset folder, whose files come from com.brelk.jni.NativeAssets; the renderer draws on the GL
// context that is current on the calling thread. Every call must come from that thread (the GL
// thread); every call before the start or after quit does nothing.
#include "engine/backend/device/DeviceHost.h"
#include "engine/platform/JavaAssetSource.h"
#include "engine/platform/JavaAudioPlayer.h"
#include "engine/platform/JniEnv.h"
#include "java/native/DeviceRenderer.h"
#include "java/native/NativeGame.h"

#include <algorithm>
#include <jni.h>
#include <memory>
#include <span>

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
}

} // namespace native

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_startOnSurface(JNIEnv* env, jclass,
                                                                             jstring assetFolder,
                                                                             jstring dataFolder, jint seed) {
    // One game at a time: a second start would throw away a running game, unsaved.
    if (gDevice != nullptr || native::headlessGameRunning()) {
        return JNI_FALSE;
    }
    engine::DeviceHost::Options options;
    if (assetFolder != nullptr) {
        options.assetRoot = engine::ScopedJniEnv::toUtf8(env, assetFolder);
        if (options.assetRoot.empty()) {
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
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_surfaceCreated(JNIEnv*, jclass) {
    if (gDevice != nullptr) {
        gDevice->surfaceCreated();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_surfaceChanged(JNIEnv*, jclass, jint width,
                                                                         jint height) {
    if (gDevice != nullptr) {
        gDevice->surfaceChanged(width, height);
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_drawFrame(JNIEnv*, jclass, jlong nanoseconds) {
    if (gDevice != nullptr) {
        gDevice->drawFrame(nanoseconds);
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_pause(JNIEnv*, jclass) {
    if (gDevice != nullptr) {
        gDevice->pause();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_resume(JNIEnv*, jclass) {
    if (gDevice != nullptr) {
        gDevice->resume();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_touch(JNIEnv* env, jclass, jint action,
                                                                jint actionIndex, jintArray ids,
                                                                jfloatArray xs, jfloatArray ys) {
    if (gDevice == nullptr || ids == nullptr || xs == nullptr || ys == nullptr) {
        return;
    }
    // Arrays of different lengths: only the pointers that all three describe.
    jsize count = env->GetArrayLength(ids);
    count = std::min(count, env->GetArrayLength(xs));
    count = std::min(count, env->GetArrayLength(ys));
    count = std::min(count, jsize(engine::DeviceHost::kMaxPointers));
    if (count <= 0) {
        return;
    }
    jint idValues[engine::DeviceHost::kMaxPointers];
    jfloat xValues[engine::DeviceHost::kMaxPointers];
    jfloat yValues[engine::DeviceHost::kMaxPointers];
    env->GetIntArrayRegion(ids, 0, count, idValues);
    env->GetFloatArrayRegion(xs, 0, count, xValues);
    env->GetFloatArrayRegion(ys, 0, count, yValues);
    if (engine::ScopedJniEnv::clearException(env)) {
        return;
    }
    engine::DeviceHost::Pointer pointers[engine::DeviceHost::kMaxPointers];
    for (jsize i = 0; i < count; ++i) {
        pointers[i] = {idValues[i], xValues[i], yValues[i]};
    }
    gDevice->touch(action, actionIndex,
                   std::span<const engine::DeviceHost::Pointer>(pointers, size_t(count)));
}

} // extern "C"
