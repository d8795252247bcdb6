// Preloading the game's sprite sheets through the app's Java part (NativeAssets serving the pack out
// of a zip file, as an APK's AssetManager would, through JNI) against the baseline of plain files
// from a folder, in the same run. Each Java benchmark reports x_folder: its time per load divided by
// its folder baseline's. Two pairs: the whole preload (read, decode, frames) and the reads alone.
//
// A Java VM is made inside this process from the JDK's libjvm (loaded at run time, so the program
// runs without one and skips these benchmarks). Needs the asset pack that the build generates.
#include "engine/2d/SpriteFrameCache.h"
#include "engine/2d/TextureCache.h"
#include "engine/platform/Assets.h"
#include "engine/platform/JavaAssetSource.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/JniEnv.h"
#include "game/app/PreloadList.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <jni.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct JavaPack {
    std::shared_ptr<engine::JavaAssetSource> source; // null: no VM, or the pack could not be zipped
    std::string error;
};

std::vector<std::pair<std::string, std::string>> sheets() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const PreloadSheet& sheet : PreloadList::kSheets) {
        out.emplace_back(sheet.plist, sheet.texture);
    }
    return out;
}

// The one VM of the process (a VM cannot be made twice), with NativeAssets serving the zipped pack.
const JavaPack& javaPack() {
    static const JavaPack* value = [] {
        auto* pack = new JavaPack();
        if (!std::filesystem::exists(std::string(GS_ASSET_DIR) + "/" + PreloadList::kSheets[0].plist)) {
            pack->error = "no asset pack (build the desktop configuration first)";
            return pack;
        }
        void* jvm = ::dlopen(GS_LIBJVM, RTLD_NOW | RTLD_GLOBAL);
        using CreateVm = jint (*)(JavaVM**, void**, void*);
        auto create = jvm != nullptr ? reinterpret_cast<CreateVm>(::dlsym(jvm, "JNI_CreateJavaVM")) : nullptr;
        if (create == nullptr) {
            pack->error = std::string("no Java VM at ") + GS_LIBJVM;
            return pack;
        }
        std::string classPath = std::string("-Djava.class.path=") + GS_BENCH_JAVA_CLASSES;
        JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs arguments{JNI_VERSION_1_6, 2, options, JNI_FALSE};
        JavaVM* vm = nullptr;
        JNIEnv* env = nullptr;
        if (create(&vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK) {
            pack->error = "the Java VM did not start";
            return pack;
        }
        engine::JavaBridge::setJavaVM(vm);
        const std::string zip =
            (std::filesystem::temp_directory_path() / "garden-siege-bench-pack.zip").string();
        jclass zipper = env->FindClass("BenchPack");
        jclass assets = env->FindClass("com/brelk/jni/NativeAssets");
        jmethodID zipMethod =
            zipper != nullptr
                ? env->GetStaticMethodID(zipper, "zip", "(Ljava/lang/String;Ljava/lang/String;)Z")
                : nullptr;
        jmethodID openMethod =
            assets != nullptr
                ? env->GetStaticMethodID(assets, "open", "(Ljava/lang/String;Ljava/lang/String;)V")
                : nullptr;
        if (zipMethod == nullptr || openMethod == nullptr) {
            engine::ScopedJniEnv::clearException(env);
            pack->error = "the benchmark's Java classes are missing";
            return pack;
        }
        jstring folder = env->NewStringUTF(GS_ASSET_DIR);
        jstring zipPath = env->NewStringUTF(zip.c_str());
        jstring prefix = env->NewStringUTF("assets/");
        const bool zipped = env->CallStaticBooleanMethod(zipper, zipMethod, folder, zipPath) == JNI_TRUE;
        if (zipped) {
            env->CallStaticVoidMethod(assets, openMethod, zipPath, prefix);
        }
        if (engine::ScopedJniEnv::clearException(env) || !zipped) {
            pack->error = "the pack could not be zipped and opened";
            return pack;
        }
        pack->source = engine::JavaAssetSource::create();
        return pack;
    }();
    return *value;
}

// Seconds per load of each baseline, for the ratios of the benchmark after it.
double folderPreloadSeconds = 0;
double folderReadSeconds = 0;

void resetCaches() {
    engine::SpriteFrameCache::instance().clear();
    engine::TextureCache::instance().clear();
    engine::TextureCache::instance().setPixelsWanted(true);
}

// Serves the assets from the zipped pack through Java, or from the folder; false (the benchmark
// skipped) when there is no Java pack.
bool useSource(benchmark::State& state, bool throughJava) {
    if (!throughJava) {
        engine::Assets::setRoot(GS_ASSET_DIR);
        return true;
    }
    if (!javaPack().source) {
        state.SkipWithError(javaPack().error.c_str());
        return false;
    }
    engine::Assets::setSource(javaPack().source);
    return true;
}

// The folder run keeps its seconds per load in `baseline`; the Java run after it reports x_folder.
void reportRatio(benchmark::State& state, double seconds, bool throughJava, double& baseline) {
    const double perLoad = seconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    if (!throughJava) {
        baseline = perLoad;
    } else if (baseline > 0) {
        state.counters["x_folder"] = perLoad / baseline;
    }
}

void preload(benchmark::State& state, bool throughJava) {
    if (!useSource(state, throughJava)) {
        return;
    }
    const auto list = sheets();
    resetCaches();
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        engine::SpriteFrameCache::instance().addSpriteFramesMany(list);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (engine::TextureCache::instance().getTextureCount() != list.size()) {
            state.SkipWithError("a sheet's texture did not load");
            break;
        }
        state.PauseTiming();
        resetCaches();
        state.ResumeTiming();
    }
    reportRatio(state, seconds, throughJava, folderPreloadSeconds);
    engine::Assets::setRoot(".");
}

void readAll(benchmark::State& state, bool throughJava) {
    if (!useSource(state, throughJava)) {
        return;
    }
    std::vector<std::string> names;
    for (const PreloadSheet& sheet : PreloadList::kSheets) {
        names.emplace_back(sheet.plist);
        names.emplace_back(sheet.texture);
    }
    double seconds = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const std::string& name : names) {
            const auto file = engine::Assets::read(name);
            bytes += file ? file->size() : 0;
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.SetBytesProcessed(int64_t(bytes));
    reportRatio(state, seconds, throughJava, folderReadSeconds);
    engine::Assets::setRoot(".");
}

void BM_PreloadFromFolder(benchmark::State& state) {
    preload(state, false);
}
void BM_PreloadThroughJavaAssets(benchmark::State& state) {
    preload(state, true);
}
void BM_ReadPackFromFolder(benchmark::State& state) {
    readAll(state, false);
}
void BM_ReadPackThroughJavaAssets(benchmark::State& state) {
    readAll(state, true);
}

} // namespace

// Each baseline first, so that the benchmark after it can divide by it.
BENCHMARK(BM_PreloadFromFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreloadThroughJavaAssets)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPackFromFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPackThroughJavaAssets)->Unit(benchmark::kMillisecond)->UseRealTime();
