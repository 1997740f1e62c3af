# The fit of the first-generation Grand Masters model: a build-time program that plays practice
# careers in process, with the practice game's own player as the teacher's baseline. It is never
# linked into Velmor.

velmor_library(velmor_fit_gm tools/fit_gm USES velmor_fit_policy)
velmor_program(velmor-fit-gm tools/fit_gm/main.cpp velmor_fit_gm)
velmor_test(tests/tools/fit_gm velmor_fit_gm)
