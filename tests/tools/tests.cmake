# The asset pack tests: they read the generated pack (GS_ASSET_DIR), run the generator itself once
# more (GS_ASSET_TOOL) to prove that it is deterministic, and decode the MP3 files with libmpg123, the
# decoder that the desktop's mixer plays them with.
if(TARGET test_tools)
  pkg_check_modules(GS_MPG123 REQUIRED IMPORTED_TARGET libmpg123)
  target_compile_definitions(test_tools PRIVATE GS_ASSET_TOOL="$<TARGET_FILE:garden-siege-assets>")
  target_link_libraries(test_tools PRIVATE PkgConfig::GS_MPG123)
  add_dependencies(test_tools garden-siege-assets)
endif()
