# The asset pack tests: they read the generated pack (GS_ASSET_DIR), run the generator itself once
# more (GS_ASSET_TOOL) to prove that it is deterministic, and decode the MP3 files with libmp3lame's
# decoder.
if(TARGET test_tools)
  target_compile_definitions(test_tools PRIVATE GS_ASSET_TOOL="$<TARGET_FILE:garden-siege-assets>")
  target_include_directories(test_tools SYSTEM PRIVATE ${LAME_INCLUDE_DIR})
  target_link_libraries(test_tools PRIVATE ${LAME_LIBRARY})
  add_dependencies(test_tools garden-siege-assets)
endif()
