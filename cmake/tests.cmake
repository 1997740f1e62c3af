# One test program per topic: tests/<layer>/<topic>/*.cpp becomes test_<layer>_<topic>, and
# tests/<layer>/*.cpp becomes test_<layer>. A layer's tests/<layer>/support serves its own tests and
# those of the later layers.

find_package(GTest REQUIRED)

velmor_library(velmor_test_support tests/support USES velmor_core GTest::gmock)
target_include_directories(velmor_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests
                                                      ${PROJECT_SOURCE_DIR})

function(velmor_test folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REGEX REPLACE "^tests" "test" name ${folder})
  string(REPLACE "/" "_" name ${name})
  add_executable(${name} ${sources})
  # Optimising the test bodies would only lengthen the build.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  # A sanitized build runs several times slower, whole careers most of all.
  if(VELMOR_SANITIZE)
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
  else()
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  endif()
  # Its programs restart themselves and must come back on their port within a time: alone, a
  # loaded machine cannot hold them up.
  if(name STREQUAL "test_e2e_update")
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(folder MATCHES "^tests/e2e" AND TARGET velmor AND TARGET velmor-practice)
    add_dependencies(${name} velmor velmor-practice)
  endif()
endfunction()

function(velmor_tests_of layer)
  velmor_test(tests/${layer} ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} tests/${layer}/*.cpp)
  list(TRANSFORM sources REPLACE "/[^/]*$" "" OUTPUT_VARIABLE topics)
  list(REMOVE_DUPLICATES topics)
  list(REMOVE_ITEM topics tests/${layer} tests/${layer}/support)
  foreach(topic ${topics})
    velmor_test(${topic} ${ARGN})
  endforeach()
endfunction()

velmor_tests_of(platform velmor_test_support)
velmor_tests_of(core velmor_test_support)

velmor_library(velmor_practice_support tests/practice/support
               USES velmor_test_support velmor_practice SQLite::SQLite3)
velmor_tests_of(practice velmor_practice_support)

set(support velmor_practice_support)
foreach(layer data game accounts roster services career engines activities control web app)
  velmor_library(velmor_${layer}_support tests/${layer}/support USES ${support} velmor_${layer})
  set(support velmor_${layer}_support)
  velmor_tests_of(${layer} ${support})
endforeach()

velmor_library(velmor_e2e_support tests/e2e/support USES ${support})
velmor_tests_of(e2e velmor_e2e_support)

velmor_library(velmor_fuzz_support tests/fuzz/support USES ${support})
velmor_tests_of(fuzz velmor_fuzz_support)
if(VELMOR_SANITIZE MATCHES "fuzzer")
  # Just the readers, not their whole layers: this build is slow and shares no cache.
  file(GLOB readers CONFIGURE_DEPENDS src/career/racing/race_replay.cpp src/data/mdb/*.cpp
       src/data/sqlite/*.cpp src/web/guard/*.cpp src/web/http/*.cpp src/web/routing/*.cpp
       src/web/validation/*.cpp src/engines/pack/refpack.cpp src/engines/models/model_manifest.cpp
       src/engines/models/model_file_format.cpp src/engines/models/model_tune.cpp
       src/engines/engine_data/engine_data.cpp src/engines/seal/model_seal.cpp
       src/services/update/release_manifest.cpp src/services/update/release_assets.cpp
       src/services/update/executable_signature.cpp src/activities/schedule/schedule_config.cpp
       src/activities/schedule/schedule_templates.cpp src/activities/schedule/schedule_store.cpp
       src/activities/dailies/run_request.cpp src/activities/social/queue/action_dispatch.cpp
       src/activities/social/common/action_args.cpp src/activities/social/common/action_kinds.cpp
       src/activities/social/common/social_values.cpp src/activities/social/common/social_errors.cpp
       src/game/api/error_help.cpp src/game/api/game_error.cpp
       src/activities/social/actions/profile_fields.cpp
       src/activities/social/cards/voucher_options.cpp src/activities/social/club/club_data.cpp
       tests/data/support/master_fixture.cpp tests/web/support/r*.cpp tests/fuzz/support/*.cpp)
  add_executable(velmor-fuzz tools/fuzzer.cpp ${readers})
  target_link_libraries(velmor-fuzz PRIVATE velmor_wire velmor_test_support SQLite::SQLite3)
  target_link_options(velmor-fuzz PRIVATE -fsanitize=fuzzer)
endif()

# Each bench/*.cpp is a program of its own that prints `name value` lines; scripts/bench runs them.
file(GLOB benchmarks CONFIGURE_DEPENDS bench/*.cpp)
add_custom_target(benchmarks)
foreach(source ${benchmarks})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE velmor_e2e_support)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  # It makes the learned engines as the program does, from the same linked-in blobs.
  if(name STREQUAL "decision_bench")
    target_sources(${name} PRIVATE ${PROJECT_BINARY_DIR}/engine_data.o
                                   ${PROJECT_BINARY_DIR}/gm_model.o ${PROJECT_BINARY_DIR}/gm_package.o)
  endif()
  add_dependencies(benchmarks ${name})
endforeach()
