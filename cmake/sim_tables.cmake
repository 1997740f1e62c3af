# The fitted tables of assets/sim/, linked into the engines layer as plain bytes.
file(GLOB sim_tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/sim/*)
# The evolution catalogue ships in the data folder too; the world model reads the same bytes.
set(sim_shared_tables ${PROJECT_SOURCE_DIR}/assets/data/evolution_conditions.json)
set(sim_tables_source ${PROJECT_BINARY_DIR}/generated/sim_tables.cpp)
add_custom_command(
  OUTPUT ${sim_tables_source}
  COMMAND ${CMAKE_COMMAND} -DOUT=${sim_tables_source} -DDIR=${PROJECT_SOURCE_DIR}/assets/sim
          -DEXTRA=${sim_shared_tables}
          -P ${PROJECT_SOURCE_DIR}/cmake/embed_tables.cmake
  DEPENDS ${sim_tables} ${sim_shared_tables} ${PROJECT_SOURCE_DIR}/cmake/embed_tables.cmake
  COMMENT "Embedding the simulator's fitted tables")
target_sources(velmor_engines PRIVATE ${sim_tables_source})
