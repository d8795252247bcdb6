# Fuzzing the property-list reader.
#  - fuzz_property_list_replay: the seed corpus, cut at every length and with bytes replaced, through
#    the fuzz entry, built with the project's compiler; runs everywhere.
#  - fuzz_property_list: a libFuzzer run of at most 500000 inputs or 10 s. Built in the tree when the
#    compiler is clang; otherwise a clang++ on the machine builds it on the side, if it can.
set(GS_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(GS_FUZZ_SOURCES ${GS_FUZZ_DIR}/FuzzerMain.cpp ${GS_FUZZ_DIR}/PropertyListFuzz.cpp
    ${CMAKE_SOURCE_DIR}/engine/2d/PropertyList.cpp ${CMAKE_SOURCE_DIR}/engine/platform/Assets.cpp
    ${CMAKE_SOURCE_DIR}/engine/platform/AssetSource.cpp ${CMAKE_SOURCE_DIR}/engine/platform/FolderAssetSource.cpp
    ${CMAKE_SOURCE_DIR}/engine/platform/DecimalText.cpp)
set(GS_FUZZ_FLAGS -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)

add_executable(fuzz_property_list_replay ${GS_FUZZ_DIR}/CorpusReplay.cpp ${GS_FUZZ_DIR}/PropertyListFuzz.cpp)
gs_warnings(fuzz_property_list_replay)
target_include_directories(fuzz_property_list_replay PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(fuzz_property_list_replay PRIVATE gs_engine)
add_test(NAME fuzz_property_list_replay COMMAND fuzz_property_list_replay ${GS_FUZZ_DIR}/corpus)

set(GS_FUZZER "")
if(CMAKE_CROSSCOMPILING)
  # The fuzzer runs on the build machine and would link the target's pugixml: a cross build runs
  # only the corpus replay (on an emulator or the device).
  message(STATUS "Cross-compiling: the property-list fuzzer is not built")
elseif(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
  # The system's libFuzzer is built against the GNU C++ library and does not link here; the build
  # with the system's C++ library runs the fuzzer.
  message(STATUS "libc++: the property-list fuzzer is not built")
elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_property_list ${GS_FUZZ_SOURCES})
  target_include_directories(fuzz_property_list PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_property_list PRIVATE ${GS_FUZZ_FLAGS})
  target_link_options(fuzz_property_list PRIVATE ${GS_FUZZ_FLAGS})
  target_link_libraries(fuzz_property_list PRIVATE pugixml::pugixml FastFloat::fast_float)
  set(GS_FUZZER $<TARGET_FILE:fuzz_property_list>)
else()
  find_program(GS_CLANGXX NAMES clang++ clang++-16 clang++-15 clang++-14)
  if(GS_CLANGXX AND NOT DEFINED GS_CLANG_FUZZER_WORKS)
    # Can this clang++ link a libFuzzer program with the system's C++ library?
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/fuzz_probe)
    file(WRITE ${probe}.cpp "#include <cstdint>\n#include <cstddef>\n#include <string>\n"
         "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) { return int(std::string((const char*)d, n).size() > 1000); }\n")
    execute_process(COMMAND ${GS_CLANGXX} -std=c++20 ${GS_FUZZ_FLAGS} ${probe}.cpp -o ${probe}
                    RESULT_VARIABLE probe_result OUTPUT_QUIET ERROR_QUIET)
    if(probe_result EQUAL 0)
      set(GS_CLANG_FUZZER_WORKS ON CACHE INTERNAL "clang++ can build libFuzzer programs")
    else()
      set(GS_CLANG_FUZZER_WORKS OFF CACHE INTERNAL "clang++ can build libFuzzer programs")
    endif()
  endif()
  if(GS_CLANGXX AND GS_CLANG_FUZZER_WORKS)
    find_path(GS_PUGIXML_INCLUDE_DIR pugixml.hpp REQUIRED)
    find_library(GS_PUGIXML_LIBRARY pugixml REQUIRED)
    set(pugixml_include)
    if(NOT GS_PUGIXML_INCLUDE_DIR STREQUAL "/usr/include") # naming the default folder would reorder it
      set(pugixml_include -isystem ${GS_PUGIXML_INCLUDE_DIR})
    endif()
    set(fuzzer ${CMAKE_CURRENT_BINARY_DIR}/clang-fuzz/fuzz_property_list)
    file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/clang-fuzz)
    add_custom_command(
      OUTPUT ${fuzzer}
      COMMAND ${GS_CLANGXX} -std=c++20 -g -O1 ${GS_FUZZ_FLAGS} -I${CMAKE_SOURCE_DIR}
              ${pugixml_include} ${GS_FUZZ_SOURCES} ${GS_PUGIXML_LIBRARY} -o ${fuzzer}
      DEPENDS ${GS_FUZZ_SOURCES} ${GS_FUZZ_DIR}/PropertyListFuzz.h ${CMAKE_SOURCE_DIR}/engine/2d/PropertyList.h
              ${CMAKE_SOURCE_DIR}/engine/platform/Assets.h ${CMAKE_SOURCE_DIR}/engine/platform/AssetSource.h
              ${CMAKE_SOURCE_DIR}/engine/platform/FolderAssetSource.h ${CMAKE_SOURCE_DIR}/engine/core/Geometry.h
              ${CMAKE_SOURCE_DIR}/engine/platform/DecimalText.h
      COMMENT "Building the property-list fuzzer with ${GS_CLANGXX}"
      VERBATIM)
    add_custom_target(fuzz_property_list ALL DEPENDS ${fuzzer})
    set(GS_FUZZER ${fuzzer})
  else()
    message(STATUS "No clang++ that builds libFuzzer programs: only the corpus replay runs")
  endif()
endif()

if(GS_FUZZER)
  # New inputs go to the build folder, never into the seed corpus of the source tree.
  set(work ${CMAKE_CURRENT_BINARY_DIR}/fuzz_property_list_corpus)
  file(MAKE_DIRECTORY ${work} ${CMAKE_CURRENT_BINARY_DIR}/fuzz_artifacts)
  add_test(NAME fuzz_property_list
           COMMAND ${GS_FUZZER} -runs=500000 -max_total_time=10 -max_len=4096 -rss_limit_mb=2048
                   -dict=${GS_FUZZ_DIR}/plist.dict -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/fuzz_artifacts/
                   ${work} ${GS_FUZZ_DIR}/corpus)
  set_tests_properties(fuzz_property_list PROPERTIES TIMEOUT 120)
endif()
