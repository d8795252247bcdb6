# The soak: the random player for two hours of game time in all, split over seeds so that ctest runs
# the parts side by side; each part checks the play field's invariants after every frame.
add_executable(soak_random ${CMAKE_CURRENT_LIST_DIR}/SoakRun.cpp)
gs_warnings(soak_random)
target_link_libraries(soak_random PRIVATE gs_autoplay)
target_compile_definitions(soak_random PRIVATE GS_ASSET_DIR="${CMAKE_BINARY_DIR}/assets")
if(TARGET gs_assets)
  add_dependencies(soak_random gs_assets)
endif()
set(GS_SOAK_MINUTES 15)
foreach(seed 1 2 3 4 5 6 7 8)
  add_test(NAME soak_random_seed_${seed} COMMAND soak_random ${seed} ${GS_SOAK_MINUTES})
  set_tests_properties(soak_random_seed_${seed} PROPERTIES TIMEOUT 1200 LABELS soak)
endforeach()
