# The fit of GM-24: a build-time program that plays practice Grand Masters careers in process and
# sees each turn through GM-24's own state builder. It is never linked into Velmor.

velmor_library(velmor_fit_gm24 tools/fit_gm24 USES velmor_fit_gm)
velmor_program(velmor-fit-gm24 tools/fit_gm24/main.cpp velmor_fit_gm24)
velmor_test(tests/tools/fit_gm24 velmor_fit_gm24)
# The Grand Masters bench times GM-24's state builds over careers played in process.
if(TARGET grand_masters_bench)
  target_link_libraries(grand_masters_bench PRIVATE velmor_fit_gm24)
endif()
# The simulator's bench lets GM-24 play among the players whose order it compares.
if(TARGET simulator_bench)
  target_link_libraries(simulator_bench PRIVATE velmor_fit_gm24)
endif()
