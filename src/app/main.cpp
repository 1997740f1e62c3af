#include "app/entry.h"

// The blobs that the build links in; see cmake/payload.cmake, cmake/engine_data.cmake and
// cmake/gm_models.cmake.
extern "C" const char _binary_payload_bin_start[];
extern "C" const char _binary_payload_bin_end[];
extern "C" const char _binary_engine_data_bin_start[];
extern "C" const char _binary_engine_data_bin_end[];
extern "C" const char _binary_gm_model_bin_start[];
extern "C" const char _binary_gm_model_bin_end[];
extern "C" const char _binary_gm_package_bin_start[];
extern "C" const char _binary_gm_package_bin_end[];

int main(int count, char** arguments) {
  return velmor::app::program_run(
      {arguments, arguments + count}, {_binary_payload_bin_start, _binary_payload_bin_end},
      {_binary_engine_data_bin_start, _binary_engine_data_bin_end},
      {.model = {_binary_gm_model_bin_start, _binary_gm_model_bin_end},
       .package = {_binary_gm_package_bin_start, _binary_gm_package_bin_end}});
}
