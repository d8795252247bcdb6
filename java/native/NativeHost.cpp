// NativeHost: the native methods through which a Java program hosts the game (the static methods of
// com.brelk.jni.NativeInterface other than javaResult, which lives with CallJava).
//
// One game per process, kept in a process-wide owner: start makes a HeadlessHost over the given
// asset and data folders and launches the game; quit takes the game's own exit (save, end) and drops
// the host. On a phone the device host (NativeDevice.cpp, startOnSurface) runs the game instead;
// the back key, quit and the read-outs serve either.
// Every call before start or after quit does nothing and reads out neutral values. Like everything
// in the game, these run on the engine's thread only: a call from another thread than the one that
// started the game is ignored (a read-out gives the neutral value). Calls that cannot be right are
// logged once per kind (NativeGame.h); read-outs without a game are not among them.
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

#include <cmath>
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

// Whether a game runs, on either host.
bool gameHosted() {
    return gHost != nullptr || native::deviceHost() != nullptr;
}

ManagerScene* rootLayer() {
    if (!gameHosted()) {
        return nullptr;
    }
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (scene == nullptr || scene->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<ManagerScene*>(scene->getChildren().front());
}

// The root layer for a read-out; null from a thread other than the game's (reported).
ManagerScene* readOutRoot(const char* entry) {
    return native::onGameThread(entry) ? rootLayer() : nullptr;
}

// Whether a headless touch may go on: a game runs, on this thread, at a point that is a position.
bool admitPoint(const char* entry, float x, float y) {
    if (!native::admit(entry, gHost != nullptr)) {
        return false;
    }
    if (!std::isfinite(x) || !std::isfinite(y)) {
        native::reportMisuse(native::Misuse::BadArgument, "%s(%g, %g): not a position; ignored", entry,
                             double(x), double(y));
        return false;
    }
    return true;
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
    if (gameHosted()) {
        native::reportMisuse(native::Misuse::SecondStart,
                             "start: a game runs already (quit it first); refused");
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
    native::gameStarted();
    return JNI_TRUE;
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_step(JNIEnv*, jclass, jint frames) {
    if (!native::admit("step", gHost != nullptr)) {
        return;
    }
    if (frames <= 0) {
        native::reportMisuse(native::Misuse::BadArgument, "step(%d): not a number of frames; ignored",
                             int(frames));
        return;
    }
    gHost->step(frames);
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_touchDown(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (admitPoint("touchDown", x, y)) {
        gHost->touchDown({x, y});
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_touchMove(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (admitPoint("touchMove", x, y)) {
        gHost->touchMove({x, y});
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_touchUp(JNIEnv*, jclass, jfloat x, jfloat y) {
    if (admitPoint("touchUp", x, y)) {
        gHost->touchUp({x, y});
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_backKey(JNIEnv*, jclass) {
    if (!native::admit("backKey", gameHosted())) {
        return;
    }
    if (gHost != nullptr) {
        gHost->keyRelease(engine::KeyCode::Back);
    } else {
        native::deviceHost()->backKey();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_background(JNIEnv*, jclass) {
    if (native::admit("background", gHost != nullptr)) {
        gHost->enterBackground();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_foreground(JNIEnv*, jclass) {
    if (native::admit("foreground", gHost != nullptr)) {
        gHost->enterForeground();
    }
}

JNIEXPORT void JNICALL Java_com_brelk_jni_NativeInterface_quit(JNIEnv*, jclass) {
    if (!native::admit("quit", gameHosted())) {
        return;
    }
    if (native::deviceHost() != nullptr) {
        native::quitDeviceGame();
        return;
    }
    native::exitGame();
    gHost.reset();
    native::gameQuit();
}

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_isRunning(JNIEnv*, jclass) {
    if (!native::onGameThread("isRunning")) {
        return JNI_FALSE;
    }
    return gameHosted() && !engine::Director::instance().hasEnded() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_brelk_jni_NativeInterface_screenName(JNIEnv* env, jclass) {
    const ManagerScene* root = readOutRoot("screenName");
    if (root == nullptr) {
        return engine::ScopedJniEnv::newString(env, "");
    }
    return engine::ScopedJniEnv::newString(env, root->playLayer != nullptr    ? "play"
                                                : root->startLayer != nullptr ? "title"
                                                                              : "logo");
}

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_isPaused(JNIEnv*, jclass) {
    const ManagerScene* root = readOutRoot("isPaused");
    return root != nullptr && root->playLayer != nullptr && root->playLayer->isPaused ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_brelk_jni_NativeInterface_betMultiplier(JNIEnv*, jclass) {
    const ManagerScene* root = readOutRoot("betMultiplier");
    return root != nullptr && root->playLayer != nullptr ? root->playLayer->betMultiplier() : 0;
}

JNIEXPORT jstring JNICALL Java_com_brelk_jni_NativeInterface_currentMusic(JNIEnv* env, jclass) {
    if (!native::onGameThread("currentMusic")) {
        return engine::ScopedJniEnv::newString(env, "");
    }
    if (const engine::JavaAudioPlayer* device = native::deviceAudio()) {
        return engine::ScopedJniEnv::newString(env, device->getCurrentMusic());
    }
    return engine::ScopedJniEnv::newString(env, gHost != nullptr ? gHost->getAudio().currentMusic()
                                                                 : std::string());
}

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_isMusicPaused(JNIEnv*, jclass) {
    if (!native::onGameThread("isMusicPaused")) {
        return JNI_FALSE;
    }
    if (const engine::JavaAudioPlayer* device = native::deviceAudio()) {
        return device->isMusicPaused() ? JNI_TRUE : JNI_FALSE;
    }
    return gHost != nullptr && gHost->getAudio().isMusicPaused() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_brelk_jni_NativeInterface_showAdRequests(JNIEnv*, jclass) {
    if (!native::onGameThread("showAdRequests")) {
        return 0;
    }
    return CallJava::sharedInstace()->showAdRequests;
}

// Grants from the app (its shop, a reward): at once, in play too, and saved. Nothing without a game.
JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_grantGold(JNIEnv*, jclass, jint amount) {
    return readOutRoot("grantGold") != nullptr && app_grants::grantGold(amount) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_brelk_jni_NativeInterface_grantShots(JNIEnv*, jclass, jint gunType,
                                                                         jint shots) {
    return readOutRoot("grantShots") != nullptr && app_grants::grantShots(gunType, shots) ? JNI_TRUE
                                                                                          : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_com_brelk_jni_NativeInterface_gold(JNIEnv*, jclass) {
    return readOutRoot("gold") != nullptr ? app_grants::gold() : 0;
}

JNIEXPORT jint JNICALL Java_com_brelk_jni_NativeInterface_shots(JNIEnv*, jclass, jint gunType) {
    return readOutRoot("shots") != nullptr ? app_grants::shots(gunType) : 0;
}

} // extern "C"
