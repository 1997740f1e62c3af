# The Grand Masters career fit of the simulator's tables: a build-time program that plays practice
# careers in process with an exploring player, fits the race, field, skill-activation and
# residual documents from what the replies showed, and measures the simulator's forecasts against
# what the practice game then did. It is never linked into Velmor.
velmor_library(velmor_fit_gm_sim tools/fit_gm_sim USES velmor_fit_policy)
velmor_program(velmor-fit-gm-sim tools/fit_gm_sim/main.cpp velmor_fit_gm_sim)
velmor_test(tests/tools/fit_gm_sim velmor_fit_gm_sim)
# The simulator's bench measures the forecasts of the shipped tables on the fit's held-out careers.
target_link_libraries(simulator_bench PRIVATE velmor_fit_gm_sim)
