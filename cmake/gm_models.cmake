# The built-in Grand Masters model, sealed and linked into the program as the engine data is.

velmor_program(velmor-seal-gm-model tools/seal_gm_model.cpp velmor_engines)

set(gm_model_source ${PROJECT_SOURCE_DIR}/assets/grand_masters/classic.refpack)
set(gm_model ${PROJECT_BINARY_DIR}/gm_model.bin)
add_custom_command(
  OUTPUT ${gm_model}
  COMMAND velmor-seal-gm-model ${gm_model} ${gm_model_source} model
  DEPENDS velmor-seal-gm-model ${gm_model_source}
  COMMENT "Sealing the built-in Grand Masters model")

# The linker names the blob's bounds _binary_gm_model_bin_start and _binary_gm_model_bin_end.
add_custom_command(
  OUTPUT gm_model.o
  COMMAND ${CMAKE_LINKER} -r -b binary -z noexecstack -o gm_model.o gm_model.bin
  DEPENDS ${gm_model})
if(TARGET velmor)
  target_sources(velmor PRIVATE ${PROJECT_BINARY_DIR}/gm_model.o)
endif()

# GM-24's package, sealed and linked in the same way; the program opens it when GM-24 first plays.
set(gm_package_source ${PROJECT_SOURCE_DIR}/assets/grand_masters/gm24.refpack)
set(gm_package ${PROJECT_BINARY_DIR}/gm_package.bin)
# Without a package the item is empty, and GM-24 says that this build has none.
set(gm_package_inputs velmor-seal-gm-model)
if(EXISTS ${gm_package_source})
  list(APPEND gm_package_inputs ${gm_package_source})
endif()
add_custom_command(
  OUTPUT ${gm_package}
  COMMAND velmor-seal-gm-model ${gm_package} ${gm_package_source} package
  DEPENDS ${gm_package_inputs}
  COMMENT "Sealing GM-24's package")

# The linker names the blob's bounds _binary_gm_package_bin_start and _binary_gm_package_bin_end.
add_custom_command(
  OUTPUT gm_package.o
  COMMAND ${CMAKE_LINKER} -r -b binary -z noexecstack -o gm_package.o gm_package.bin
  DEPENDS ${gm_package})
if(TARGET velmor)
  target_sources(velmor PRIVATE ${PROJECT_BINARY_DIR}/gm_package.o)
endif()
