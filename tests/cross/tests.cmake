# The trace program plays its game through to the end here (its own checks of the script pass); the
# trace it writes, build-dir/game-trace.txt, is what the builds for other processors must give too
# (scripts/check-phone-build.sh compares them).
set(GS_TRACE_DATA ${CMAKE_BINARY_DIR}/game-trace-data)
add_test(NAME game_trace
         COMMAND sh -c "rm -rf '${GS_TRACE_DATA}' && '$<TARGET_FILE:game-trace>' --assets '${CMAKE_BINARY_DIR}/assets' --data '${GS_TRACE_DATA}' >'${CMAKE_BINARY_DIR}/game-trace.txt'")
set_tests_properties(game_trace PROPERTIES TIMEOUT 600 ENVIRONMENT_MODIFICATION
                     "LSAN_OPTIONS=string_prepend:suppressions=${GS_LSAN_SUPPRESSIONS}:print_suppressions=0:")
if(TARGET gs_assets)
  add_dependencies(game-trace gs_assets)
endif()
