# The desktop tests run the real program (GS_PROGRAM) as a child and drive the command interpreter
# (gs_automation) in-process.
if(TARGET test_desktop)
  target_link_libraries(test_desktop PRIVATE gs_automation)
  target_compile_definitions(test_desktop PRIVATE GS_PROGRAM="$<TARGET_FILE:garden-siege>" GS_VERSION="${PROJECT_VERSION}")
  add_dependencies(test_desktop garden-siege)
endif()
