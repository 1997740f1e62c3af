// The libFuzzer entry for all of tests/fuzz; scripts/fuzz runs it. VELMOR_FUZZ_TARGET names the
// target, whose seeds are put into the corpus folder, the last argument.

#include <algorithm>

#include "core/files/files.h"
#include "fuzz/support/fuzz_targets.h"
#include "platform/system.h"

namespace {

using namespace velmor;

const FuzzTarget& chosen_target() {
  static const std::string name = platform::env_lookup("VELMOR_FUZZ_TARGET").value_or("");
  static const auto target = std::ranges::find(fuzz_targets(), name, &FuzzTarget::name);
  if (target == fuzz_targets().end()) throw value_error("VELMOR_FUZZ_TARGET names no target");
  return *target;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* count, char*** arguments) {
  const Path corpus = (*arguments)[*count - 1];
  if (!is_folder(corpus)) return 0;
  int number = 0;
  for (const std::string& seed : chosen_target().seeds()) {
    write_file_atomic(corpus / ("seed-" + std::to_string(++number)), seed);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const char* bytes, size_t size) {
  chosen_target().run({bytes, size});
  return 0;
}
