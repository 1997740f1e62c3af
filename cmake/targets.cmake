# How a folder becomes a library or a program.

# A static library of every source file under `folder` but its main.cpp and the EXCEPT folder.
# USES are passed on to its users; WRAPS are outside libraries that stay inside it.
function(velmor_library name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCEPT" "USES;WRAPS")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${folder}/*.cpp)
  list(REMOVE_ITEM sources ${folder}/main.cpp)
  if(arg_EXCEPT)
    list(FILTER sources EXCLUDE REGEX "^${arg_EXCEPT}/")
  endif()
  if(NOT sources)
    file(CONFIGURE OUTPUT empty.cpp CONTENT "")
    set(sources ${PROJECT_BINARY_DIR}/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${arg_USES} PRIVATE ${arg_WRAPS})
endfunction()

function(velmor_layer layer)
  velmor_library(velmor_${layer} src/${layer} ${ARGN})
endfunction()

function(velmor_program name main)
  file(GLOB source CONFIGURE_DEPENDS ${main})
  if(source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN})
  endif()
endfunction()
