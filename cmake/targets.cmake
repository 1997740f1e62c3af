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

# Lets the target's sources include each text file as a string literal: #include "embedded/<name>".
function(velmor_embed_texts target)
  foreach(file ${ARGN})
    file(READ ${file} text)
    get_filename_component(name ${file} NAME)
    file(CONFIGURE OUTPUT texts/embedded/${name} CONTENT "R\"text(@text@)text\"\n" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  endforeach()
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/texts)
endfunction()
