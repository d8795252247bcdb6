# The child that the settings crash test (tests/engine/platform) kills a thousand times.
#
# Built without sanitizers on purpose: starting and killing an AddressSanitizer process costs about
# 8 ms, which would stretch the test to most of a minute on a small machine. The child runs the same
# store code; the parent, which reads and checks the store after every kill, stays instrumented.
# The child compiles the store's sources itself because the engine library is instrumented.
add_executable(gs_settings_crash_child
  ${CMAKE_CURRENT_LIST_DIR}/SettingsCrashChild.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/SettingsStore.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/SettingsFileScanner.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/BoundedFile.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/TextEncoding.cpp
  ${CMAKE_SOURCE_DIR}/engine/platform/Log.cpp)
target_include_directories(gs_settings_crash_child PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(gs_settings_crash_child PRIVATE pugixml::pugixml)
target_compile_options(gs_settings_crash_child PRIVATE -fno-sanitize=all)
target_link_options(gs_settings_crash_child PRIVATE -fno-sanitize=all)
gs_warnings(gs_settings_crash_child)

add_dependencies(test_engine_platform gs_settings_crash_child)
target_compile_definitions(test_engine_platform PRIVATE
  GS_SETTINGS_CRASH_CHILD="$<TARGET_FILE:gs_settings_crash_child>")
