# The simulator world's tables that come from the practice game's master data alone (the skill
# book), and the shape of the documents that the career fit fills. Never linked into Velmor.
velmor_program(velmor-fit-sim-world tools/fit_sim_world/main.cpp velmor_engines velmor_practice)
