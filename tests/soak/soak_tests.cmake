# The soak: two hours of game time in all, split over seeds and both bot policies so that ctest runs
# the parts side by side; each part checks the play field's invariants after every frame and
# LeakSanitizer checks its exit. The random player reaches every button and dialog at odd moments;
# the aiming player kills steadily, so that coins, modes and stomps pile up. Under the sanitizers a
# game minute costs about a second of one core (two hours: about two CPU-minutes).
add_executable(soak_random ${CMAKE_CURRENT_LIST_DIR}/SoakRun.cpp)
gs_warnings(soak_random)
target_link_libraries(soak_random PRIVATE gs_autoplay)
target_compile_definitions(soak_random PRIVATE GS_ASSET_DIR="${CMAKE_BINARY_DIR}/assets")
if(TARGET gs_assets)
  add_dependencies(soak_random gs_assets)
endif()
set(GS_SOAK_MINUTES 15)
foreach(seed 1 2 3 4 5 6)
  add_test(NAME soak_random_seed_${seed} COMMAND soak_random ${seed} ${GS_SOAK_MINUTES} random)
  set_tests_properties(soak_random_seed_${seed} PROPERTIES TIMEOUT 900 LABELS soak)
endforeach()
foreach(seed 1 2)
  add_test(NAME soak_aim_seed_${seed} COMMAND soak_random ${seed} ${GS_SOAK_MINUTES} aim)
  set_tests_properties(soak_aim_seed_${seed} PROPERTIES TIMEOUT 900 LABELS soak)
endforeach()
