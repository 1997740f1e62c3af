# The fit of the Grand Live engine's built-in networks: a build-time program that plays practice
# careers in process through Velmor's own career code, with the practice game's own player only
# stepping through races and lives. It is never linked into Velmor.

velmor_library(velmor_fit_policy tools/fit_policy USES velmor_engines_support velmor_career
               velmor_engines)
target_include_directories(velmor_fit_policy PUBLIC ${PROJECT_SOURCE_DIR}/tools)
velmor_program(velmor-fit-policy tools/fit_policy/main.cpp velmor_fit_policy)
velmor_test(tests/tools/fit_policy velmor_fit_policy)
