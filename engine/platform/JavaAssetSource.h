// JavaAssetSource: asset names served by the app's Java part, through the static method
// `byte[] read(String path)` of com.brelk.jni.NativeAssets (null when the file is absent), so that
// an app serves the files of its APK with its AssetManager.
//
// Create it on a thread that Java started (inside a native method): that is where the class can be
// found. A missing class or method is one log line, and every file is then absent. Reads run on the
// calling thread only (allowsConcurrentReads is false), as the Java side may not be thread-safe; the
// engine reads from its main thread, the GL thread.
#pragma once

#include "engine/platform/AssetSource.h"
#include "engine/platform/JavaStaticClass.h"

#include <memory>

namespace engine {

class JavaAssetSource : public AssetSource {
public:
    static constexpr const char* kClassName = "com/brelk/jni/NativeAssets";

    // Null when no Java VM is there; a source whose class is missing serves nothing.
    static std::shared_ptr<JavaAssetSource> create();
    JavaAssetSource();
    ~JavaAssetSource() override;

    std::optional<std::vector<uint8_t>> read(const std::string& name) override;
    bool exists(const std::string& name) override { return read(name).has_value(); }
    bool allowsConcurrentReads() const override { return false; }

    bool isAvailable() const { return class_.isFound(); }

private:
    JavaStaticClass class_{kClassName};
};

} // namespace engine
