// NativeHost: the native methods through which a Java program hosts the game (the static methods of
// com.brelk.jni.NativeInterface other than javaResult, which lives with CallJava).
//
// One game per process, kept in a process-wide owner: start makes a HeadlessHost over the given
// asset and data folders and launches the game; quit takes the game's own exit (save, end) and drops
// the host. On a phone the device host (NativeDevice.cpp, startOnSurface) runs the game instead;
// the back key, quit and the read-outs serve either.
// Every call before start or after quit does nothing and reads out neutral values. Like everything
// in the game, these run on the engine's thread only: the Java side makes every call on one thread.
#include "engine/backend/device/DeviceHost.h"
#include "engine/backend/headless/HeadlessHost.h"
#include "engine/backend/headless/RecordingAudioPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/JavaAudioPlayer.h"
#include "engine/platform/JniEnv.h"
#include "game/app/AppManager.h"
#include "game/app/ManagerScene.h"
#include "game/bridge/AppGrants.h"
#include "game/bridge/CallJava.h"
#include "game/play/Play.h"
#include "java/native/NativeGame.h"

#include <jni.h>
#include <memory>
#include <string>

namespace {

// Never destroyed, as the device's host (NativeDevice.cpp): exiting with the game running leaves it.
std::unique_ptr<engine::HeadlessHost>& gHost = *new std::unique_ptr<engine::HeadlessHost>();

bool readString(JNIEnv* env, jstring value, std::string& out) {
    if (value == nullptr) {
        return false;
    }
    const char* chars = env->GetStringUTFChars(value, nullptr);
    if (chars == nullptr) {
        return false; // out of memory; the VM has an exception pending for the caller
    }
    out = chars;
    env->ReleaseStringUTFChars(value, chars);
    return true;
}

ManagerScene* rootLayer() {
    if (gHost == nullptr && native::deviceHost() == nullptr) {
        return nullptr;
    }
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<ManagerScene*>(scene->getChildren().front());
}

bool launchGame(engine::HeadlessHost& host) {
    // Loading the library into the VM has run the start-up hook already; running it again would
    // replace the application object for nothing. Outside a VM load the host runs it.
    engine::Application* app = engine::Application::getInstance();
    if (app == nullptr) {
        return host.launch();
    }
    const bool launched = app->onLaunchFinished();
    engine::AutoreleasePool::instance().drain();
    return launched;
}

} // namespace

namespace native {

bool headlessGameRunning() {
    return gHost != nullptr;
}

void exitGame() {
    if (ManagerScene* root = rootLayer()) {
        root->menuCloseCallback(root);
    } else {
        // Nothing of the game runs yet (no scene): there is nothing to save.
        engine::Director::instance().end();
    }
}

} // namespace native

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_start(JNIEnv* env, jclass, jstring assetFolder,
                                                                    jstring dataFolder, jint seed) {
    // A second start would silently throw away a running game, unsaved: the caller quits first.
    if (gHost != nullptr || native::deviceHost() != nullptr) {
        return JNI_FALSE;
    }
    engine::HeadlessHost::Options options;
    if (!readString(env, assetFolder, options.assetRoot)) {
        return JNI_FALSE;
    }
    if (dataFolder != nullptr && !readString(env, dataFolder, options.dataDir)) {
        return JNI_FALSE;
    }
    options.seed = static_cast<unsigned>(seed);
    gHost = std::make_unique<engine::HeadlessHost>(options);
    // The settings object outlives every host: it must read this game's store.
    AppManager::resetForTests();
    if (!launchGame(*gHost)) {
        gHost.reset();
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_step(JNIEnv*, jclass, jint frames) {
    if (gHost != nullptr && frames > 0) {
        gHost->step(frames);
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_touchDown(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (gHost != nullptr) {
        gHost->touchDown({x, y});
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_touchMove(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (gHost != nullptr) {
        gHost->touchMove({x, y});
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_touchUp(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (gHost != nullptr) {
        gHost->touchUp({x, y});
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_backKey(JNIEnv*, jclass) {
    if (gHost != nullptr) {
        gHost->keyRelease(engine::KeyCode::Back);
    } else if (engine::DeviceHost* device = native::deviceHost()) {
        device->backKey();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_background(JNIEnv*, jclass) {
    if (gHost != nullptr) {
        gHost->enterBackground();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_foreground(JNIEnv*, jclass) {
    if (gHost != nullptr) {
        gHost->enterForeground();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_quit(JNIEnv*, jclass) {
    if (native::deviceHost() != nullptr) {
        native::quitDeviceGame();
        return;
    }
    if (gHost == nullptr) {
        return;
    }
    native::exitGame();
    gHost.reset();
}

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_isRunning(JNIEnv*, jclass) {
    const bool hosted = gHost != nullptr || native::deviceHost() != nullptr;
    return hosted && !engine::Director::instance().hasEnded() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_brelk_jni_NativeInterface_screenName(JNIEnv* env, jclass) {
    const ManagerScene* root = rootLayer();
    if (root == nullptr) {
        return engine::ScopedJniEnv::newString(env, "");
    }
    return engine::ScopedJniEnv::newString(env, root->playLayer != nullptr    ? "play"
                                                : root->startLayer != nullptr ? "title"
                                                                              : "logo");
}

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_isPaused(JNIEnv*, jclass) {
    const ManagerScene* root = rootLayer();
    return root != nullptr && root->playLayer != nullptr && root->playLayer->isPaused ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_brelk_jni_NativeInterface_betMultiplier(JNIEnv*, jclass) {
    const ManagerScene* root = rootLayer();
    return root != nullptr && root->playLayer != nullptr ? root->playLayer->betMultiplier() : 0;
}

JNIEXPORT jstring JNICALL Java_com_brelk_jni_NativeInterface_currentMusic(JNIEnv* env, jclass) {
    if (const engine::JavaAudioPlayer* device = native::deviceAudio()) {
        return engine::ScopedJniEnv::newString(env, device->getCurrentMusic());
    }
    return engine::ScopedJniEnv::newString(env, gHost != nullptr ? gHost->getAudio().currentMusic()
                                                                 : std::string());
}

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_isMusicPaused(JNIEnv*, jclass) {
    if (const engine::JavaAudioPlayer* device = native::deviceAudio()) {
        return device->isMusicPaused() ? JNI_TRUE : JNI_FALSE;
    }
    return gHost != nullptr && gHost->getAudio().isMusicPaused() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_brelk_jni_NativeInterface_showAdRequests(JNIEnv*, jclass) {
    return CallJava::sharedInstace()->showAdRequests;
}

// Grants from the app (its shop, a reward): at once, in play too, and saved. Nothing without a game.
JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_grantGold(JNIEnv*, jclass, jint amount) {
    return rootLayer() != nullptr && app_grants::grantGold(amount) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_grantShots(JNIEnv*, jclass, jint gunType,
                                                                         jint shots) {
    return rootLayer() != nullptr && app_grants::grantShots(gunType, shots) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_brelk_jni_NativeInterface_gold(JNIEnv*, jclass) {
    return rootLayer() != nullptr ? app_grants::gold() : 0;
}

JNIEXPORT jint JNICALL Java_com_brelk_jni_NativeInterface_shots(JNIEnv*, jclass, jint gunType) {
    return rootLayer() != nullptr ? app_grants::shots(gunType) : 0;
}

} // extern "C"
