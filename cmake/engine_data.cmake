# The engine data: assets/engine/ packed as one sealed ZIP, linked into the program as the payload is.

velmor_program(velmor-pack-engine-data tools/pack_engine_data.cpp velmor_engines)

file(GLOB_RECURSE engine_files CONFIGURE_DEPENDS assets/engine/*)
set(engine_data ${PROJECT_BINARY_DIR}/engine_data.bin)
add_custom_command(
  OUTPUT ${engine_data}
  COMMAND velmor-pack-engine-data ${engine_data} assets/engine
  DEPENDS velmor-pack-engine-data ${engine_files}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Packing the engine data")

# The linker names the blob's bounds _binary_engine_data_bin_start and _binary_engine_data_bin_end.
add_custom_command(
  OUTPUT engine_data.o
  COMMAND ${CMAKE_LINKER} -r -b binary -z noexecstack -o engine_data.o engine_data.bin
  DEPENDS ${engine_data})
if(TARGET velmor)
  target_sources(velmor PRIVATE ${PROJECT_BINARY_DIR}/engine_data.o)
endif()
