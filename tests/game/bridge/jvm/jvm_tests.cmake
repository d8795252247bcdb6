# The game library under a real Java VM: a Java program loads libgardensiege, hosts the game through
# com.brelk.jni.NativeInterface and plays it into the pause dialog and back. Test listeners on the
# bridge come from a small test-only library that links against libgardensiege (never against the
# game's archives: a second copy of the game in the process would have its own singletons). The
# shipped library exports only its entry points, so this test loads the open form of it: the same
# archives, every symbol exported, under the same name in a folder of its own.
# It runs twice: with the app's class NativeCallJava on the class path, and without it.
if(NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAVA_EXECUTABLE)
  message(STATUS "No JDK (javac and java): the game's Java test is not built")
  return()
endif()

gs_native_library(gs_gardensiege_open OPEN)
set_target_properties(gs_gardensiege_open PROPERTIES OUTPUT_NAME gardensiege
                                                     LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/open)
add_library(gs_jvm_game_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/ListenerProbe.cpp)
target_link_libraries(gs_jvm_game_probe PRIVATE gs_gardensiege_open)
target_include_directories(gs_jvm_game_probe PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(gs_jvm_game_probe SYSTEM PRIVATE ${JNI_H_DIR} ${JNI_MD_H_DIR})
gs_warnings(gs_jvm_game_probe)

set(GS_JAVA_SOURCES
  ${CMAKE_SOURCE_DIR}/java/com/brelk/jni/NativeInterface.java
  ${CMAKE_SOURCE_DIR}/java/com/brelk/jni/NativeCallJava.java)
set(GS_JVM_GAME_DIR ${CMAKE_CURRENT_BINARY_DIR}/jvm-game)
# The app's classes; a second copy without NativeCallJava, as in an app that does not provide it.
set(GS_JVM_GAME_APP ${GS_JVM_GAME_DIR}/app)
set(GS_JVM_GAME_APP_NO_ADS ${GS_JVM_GAME_DIR}/app-no-ads)
set(GS_JVM_GAME_TEST ${GS_JVM_GAME_DIR}/test)
set(GS_JVM_GAME_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/GameBridgeTest.java ${CMAKE_CURRENT_LIST_DIR}/ListenerProbe.java)
set(GS_JAVAC ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror)
add_custom_command(
  OUTPUT ${GS_JVM_GAME_DIR}/classes.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GS_JVM_GAME_APP} ${GS_JVM_GAME_APP_NO_ADS} ${GS_JVM_GAME_TEST}
  COMMAND ${GS_JAVAC} -d ${GS_JVM_GAME_APP} ${GS_JAVA_SOURCES}
  COMMAND ${GS_JAVAC} -d ${GS_JVM_GAME_APP_NO_ADS} ${CMAKE_SOURCE_DIR}/java/com/brelk/jni/NativeInterface.java
  COMMAND ${GS_JAVAC} -cp ${GS_JVM_GAME_APP} -d ${GS_JVM_GAME_TEST} ${GS_JVM_GAME_TEST_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${GS_JVM_GAME_DIR}/classes.stamp
  DEPENDS ${GS_JAVA_SOURCES} ${GS_JVM_GAME_TEST_SOURCES}
  VERBATIM)
add_custom_target(gs_jvm_game_classes ALL DEPENDS ${GS_JVM_GAME_DIR}/classes.stamp)
add_dependencies(gs_jvm_game_probe gs_jvm_game_classes)
if(TARGET gs_assets)
  add_dependencies(gs_jvm_game_probe gs_assets)
endif()

set(GS_JVM_GAME_LIBRARY_PATH $<TARGET_FILE_DIR:gs_gardensiege_open>:$<TARGET_FILE_DIR:gs_jvm_game_probe>)
add_test(NAME test_game_bridge_jvm_with_ads
  COMMAND ${Java_JAVA_EXECUTABLE} -Djava.library.path=${GS_JVM_GAME_LIBRARY_PATH}
          -cp ${GS_JVM_GAME_APP}:${GS_JVM_GAME_TEST} GameBridgeTest ${CMAKE_BINARY_DIR}/assets with-ads)
add_test(NAME test_game_bridge_jvm_without_ads
  COMMAND ${Java_JAVA_EXECUTABLE} -Djava.library.path=${GS_JVM_GAME_LIBRARY_PATH}
          -cp ${GS_JVM_GAME_APP_NO_ADS}:${GS_JVM_GAME_TEST} GameBridgeTest ${CMAKE_BINARY_DIR}/assets without-ads)
set(GS_JVM_GAME_TESTS test_game_bridge_jvm_with_ads test_game_bridge_jvm_without_ads)
set_tests_properties(${GS_JVM_GAME_TESTS} PROPERTIES TIMEOUT 120)
if(GS_SANITIZE)
  # As for the engine's Java test: the sanitizer runtime goes first, and the VM's deliberate SIGSEGVs
  # and memory held until exit are not faults or leaks.
  set_tests_properties(${GS_JVM_GAME_TESTS} PROPERTIES
    ENVIRONMENT "LD_PRELOAD=${GS_SANITIZER_RUNTIME};ASAN_OPTIONS=detect_leaks=0:handle_segv=0")
endif()
