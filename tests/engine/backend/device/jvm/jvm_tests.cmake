# The game on a GL surface under a real Java VM: a Java program loads libgardensiege and drives it
# through NativeInterface's surface entry points exactly as an app's GLSurfaceView would, with an
# ES 2.0 context that a small test library makes current through EGL (Mesa, no display needed).
# It runs three times: with the app's classes NativeAudio, NativeAssets and NativeLog (the pack
# served out of a zip file), with NativeLog alone (sound missing, assets from the folder), and with a
# faulty NativeAudio (a method missing, one that throws); and once more with the app's classes, the
# process exiting while the game runs; and with calls that cannot be right.
if(NOT Java_JAVAC_EXECUTABLE OR NOT Java_JAVA_EXECUTABLE)
  message(STATUS "No JDK (javac and java): the device's Java test is not built")
  return()
endif()
find_library(GS_EGL_LIBRARY EGL)
find_library(GS_GLES2_LIBRARY GLESv2)
find_path(GS_EGL_INCLUDE_DIR EGL/egl.h)
if(NOT GS_EGL_LIBRARY OR NOT GS_GLES2_LIBRARY OR NOT GS_EGL_INCLUDE_DIR)
  message(STATUS "No EGL or GLES 2 library: the device's Java test is not built")
  return()
endif()

add_library(gs_jvm_egl_surface MODULE ${CMAKE_CURRENT_LIST_DIR}/EglSurface.cpp)
target_include_directories(gs_jvm_egl_surface SYSTEM PRIVATE ${JNI_H_DIR} ${JNI_MD_H_DIR} ${GS_EGL_INCLUDE_DIR})
target_link_libraries(gs_jvm_egl_surface PRIVATE ${GS_EGL_LIBRARY} ${GS_GLES2_LIBRARY})
gs_warnings(gs_jvm_egl_surface)

set(GS_DEVICE_JNI ${CMAKE_SOURCE_DIR}/java/com/brelk/jni)
set(GS_DEVICE_APP_SOURCES ${GS_DEVICE_JNI}/NativeInterface.java ${GS_DEVICE_JNI}/NativeAudio.java
    ${GS_DEVICE_JNI}/NativeAssets.java ${GS_DEVICE_JNI}/NativeLog.java)
set(GS_DEVICE_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceSurfaceTest.java ${CMAKE_CURRENT_LIST_DIR}/EglSurface.java)
set(GS_DEVICE_DIR ${CMAKE_CURRENT_BINARY_DIR}/jvm-device)
set(GS_DEVICE_APP ${GS_DEVICE_DIR}/app)
set(GS_DEVICE_APP_LOG_ONLY ${GS_DEVICE_DIR}/app-log-only)
set(GS_DEVICE_APP_BROKEN ${GS_DEVICE_DIR}/app-broken-audio)
set(GS_DEVICE_BROKEN_AUDIO ${CMAKE_CURRENT_LIST_DIR}/broken/NativeAudio.java)
set(GS_DEVICE_TEST ${GS_DEVICE_DIR}/test)
set(GS_DEVICE_JAVAC ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror)
add_custom_command(
  OUTPUT ${GS_DEVICE_DIR}/classes.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${GS_DEVICE_APP} ${GS_DEVICE_APP_LOG_ONLY} ${GS_DEVICE_APP_BROKEN} ${GS_DEVICE_TEST}
  COMMAND ${GS_DEVICE_JAVAC} -d ${GS_DEVICE_APP} ${GS_DEVICE_APP_SOURCES}
  COMMAND ${GS_DEVICE_JAVAC} -d ${GS_DEVICE_APP_LOG_ONLY} ${GS_DEVICE_JNI}/NativeInterface.java ${GS_DEVICE_JNI}/NativeLog.java
  COMMAND ${GS_DEVICE_JAVAC} -d ${GS_DEVICE_APP_BROKEN} ${GS_DEVICE_JNI}/NativeInterface.java ${GS_DEVICE_JNI}/NativeLog.java
          ${GS_DEVICE_BROKEN_AUDIO}
  COMMAND ${GS_DEVICE_JAVAC} -cp ${GS_DEVICE_APP} -d ${GS_DEVICE_TEST} ${GS_DEVICE_TEST_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${GS_DEVICE_DIR}/classes.stamp
  DEPENDS ${GS_DEVICE_APP_SOURCES} ${GS_DEVICE_TEST_SOURCES} ${GS_DEVICE_BROKEN_AUDIO}
  VERBATIM)
add_custom_target(gs_jvm_device_classes ALL DEPENDS ${GS_DEVICE_DIR}/classes.stamp)
add_dependencies(gs_jvm_egl_surface gs_jvm_device_classes gardensiege)
if(TARGET gs_assets)
  add_dependencies(gs_jvm_egl_surface gs_assets)
endif()

# The software renderer's title screen at the two sizes the test draws, made before the Java tests run.
add_executable(gs_device_title_reference ${CMAKE_CURRENT_LIST_DIR}/TitleReference.cpp)
target_include_directories(gs_device_title_reference PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(gs_device_title_reference PRIVATE gs_game gs_backend_headless gs_backend_sdl)
target_link_options(gs_device_title_reference PRIVATE "LINKER:--undefined=engine_app_startup")
gs_warnings(gs_device_title_reference)
add_dependencies(gs_jvm_egl_surface gs_device_title_reference)
set(GS_DEVICE_REFERENCE_800 ${GS_DEVICE_DIR}/title-800x480.png)
set(GS_DEVICE_REFERENCE_1920 ${GS_DEVICE_DIR}/title-1920x1080.png)
add_test(NAME test_engine_backend_device_title_reference
  COMMAND gs_device_title_reference ${CMAKE_BINARY_DIR}/assets 40 800x480=${GS_DEVICE_REFERENCE_800}
          1920x1080=${GS_DEVICE_REFERENCE_1920})
set_tests_properties(test_engine_backend_device_title_reference PROPERTIES
  FIXTURES_SETUP gs_device_title ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

set(GS_DEVICE_LIBRARY_PATH $<TARGET_FILE_DIR:gardensiege>:$<TARGET_FILE_DIR:gs_jvm_egl_surface>)
# One run of DeviceSurfaceTest: the test's name, its mode and the app's classes it runs with.
set(GS_DEVICE_JVM_TESTS)
function(gs_device_jvm_test name mode app)
  add_test(NAME ${name}
    COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni -Djava.library.path=${GS_DEVICE_LIBRARY_PATH}
            -cp ${app}:${GS_DEVICE_TEST} DeviceSurfaceTest ${mode} ${CMAKE_BINARY_DIR}/assets
            ${GS_DEVICE_DIR}/work-${mode} ${GS_DEVICE_REFERENCE_800} ${GS_DEVICE_REFERENCE_1920})
  set(GS_DEVICE_JVM_TESTS ${GS_DEVICE_JVM_TESTS} ${name} PARENT_SCOPE)
endfunction()
gs_device_jvm_test(test_engine_backend_device_jvm_apk apk ${GS_DEVICE_APP})
gs_device_jvm_test(test_engine_backend_device_jvm_missing missing ${GS_DEVICE_APP_LOG_ONLY})
gs_device_jvm_test(test_engine_backend_device_jvm_broken_audio broken ${GS_DEVICE_APP_BROKEN})
gs_device_jvm_test(test_engine_backend_device_jvm_exit_running exit ${GS_DEVICE_APP})
gs_device_jvm_test(test_engine_backend_device_jvm_misuse misuse ${GS_DEVICE_APP})
set_tests_properties(${GS_DEVICE_JVM_TESTS} PROPERTIES TIMEOUT 180 FIXTURES_REQUIRED gs_device_title)
# Mesa's software rasteriser, whatever GPU the machine has; no display.
set(GS_DEVICE_ENV "LIBGL_ALWAYS_SOFTWARE=1;EGL_PLATFORM=surfaceless")
if(GS_SANITIZE)
  # As for the other Java tests: the sanitizer runtime goes first, and the VM's deliberate SIGSEGVs
  # and memory held until exit are not faults or leaks.
  list(APPEND GS_DEVICE_ENV "LD_PRELOAD=${GS_SANITIZER_RUNTIME}" "ASAN_OPTIONS=detect_leaks=0:handle_segv=0")
endif()
set_tests_properties(${GS_DEVICE_JVM_TESTS} PROPERTIES ENVIRONMENT "${GS_DEVICE_ENV}")
