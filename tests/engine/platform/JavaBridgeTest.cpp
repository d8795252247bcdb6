// The Java bridge outside a Java VM; tests/engine/platform/jvm runs it inside one.
#include "engine/platform/JavaBridge.h"

#include <gtest/gtest.h>

namespace {

TEST(JavaBridgeTest, WithoutAJavaVMEveryCallDoesNothing) {
    engine::JavaBridge::setJavaVM(nullptr);
    EXPECT_EQ(engine::JavaBridge::getJavaVM(), nullptr);
    EXPECT_FALSE(engine::JavaBridge::callStaticVoidMethod("com/brelk/jni/NativeCallJava", "showAd"));
    EXPECT_FALSE(engine::JavaBridge::callStaticVoidMethod(nullptr, nullptr));
}

} // namespace
