# The Java bridge under a real Java VM: a Java program loads a small library holding the engine and
# a test start-up hook, then drives engine::JavaBridge through native methods.
if(NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAVA_EXECUTABLE)
  message(STATUS "No JDK (javac and java): the Java bridge test is not built")
  return()
endif()

add_library(gs_jvm_bridge_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/JavaBridgeProbe.cpp)
target_link_libraries(gs_jvm_bridge_probe PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,gs_engine>")
target_include_directories(gs_jvm_bridge_probe SYSTEM PRIVATE ${JNI_H_DIR} ${JNI_MD_H_DIR})
gs_warnings(gs_jvm_bridge_probe)

set(GS_JVM_PROBE_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/jvm-bridge-probe)
add_custom_command(
  OUTPUT ${GS_JVM_PROBE_CLASSES}/JavaBridgeProbe.class
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GS_JVM_PROBE_CLASSES}
  COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${GS_JVM_PROBE_CLASSES}
          ${CMAKE_CURRENT_LIST_DIR}/JavaBridgeProbe.java
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/JavaBridgeProbe.java
  VERBATIM)
add_custom_target(gs_jvm_bridge_probe_classes ALL DEPENDS ${GS_JVM_PROBE_CLASSES}/JavaBridgeProbe.class)
add_dependencies(gs_jvm_bridge_probe gs_jvm_bridge_probe_classes)

add_test(NAME test_engine_platform_jvm
  COMMAND ${Java_JAVA_EXECUTABLE} -Djava.library.path=$<TARGET_FILE_DIR:gs_jvm_bridge_probe>
          -cp ${GS_JVM_PROBE_CLASSES} JavaBridgeProbe)
set_tests_properties(test_engine_platform_jvm PROPERTIES TIMEOUT 120)
if(GS_SANITIZE)
  # The instrumented library needs the sanitizer runtime loaded first; the VM uses SIGSEGV on
  # purpose and holds memory until exit, which the sanitizer must not treat as faults or leaks.
  set_tests_properties(test_engine_platform_jvm PROPERTIES
    ENVIRONMENT "LD_PRELOAD=${GS_SANITIZER_RUNTIME};ASAN_OPTIONS=detect_leaks=0:handle_segv=0")
endif()
