// Puts social actions into the saved queue of the signed-in account, as the dashboard's queue
// would leave them, before the program visits it.
#pragma once

#include "core/files/files.h"
#include "core/json/json.h"
#include "e2e/support/velmor_program.h"

namespace velmor::e2e {

inline void social_queue_write(const VelmorProgram& velmor, DynArray actions) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(velmor.folder())) {
    if (entry.path().parent_path().filename() != "account_state") continue;
    DynValue state = read_json_file(entry.path()).value_or(DynObject{});
    state.set("social_queue", std::move(actions));
    write_file_atomic(entry.path(), json_dumps(state));
    return;
  }
}

}  // namespace velmor::e2e
