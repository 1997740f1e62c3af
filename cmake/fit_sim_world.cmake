# The simulator world's tables that come from the practice game's master data alone (the skill
# book, the race programmes), and the shape of the documents that the career fit fills. Never
# linked into Velmor.
velmor_library(velmor_fit_sim_world tools/fit_sim_world USES velmor_engines velmor_practice)
target_include_directories(velmor_fit_sim_world PUBLIC ${PROJECT_SOURCE_DIR}/tools)
velmor_program(velmor-fit-sim-world tools/fit_sim_world/main.cpp velmor_fit_sim_world)
velmor_test(tests/tools/fit_sim_world velmor_fit_sim_world velmor_engines_support)
