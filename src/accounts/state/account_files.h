// The files of the runtime folder that each game account has a copy of, named by its viewer id.
#pragma once

#include "platform/files.h"

namespace velmor::accounts {

// Without a session the id is 0, and these two fall back to a file that all accounts share.
Path rental_tally_file_path(const Path& folder, i64 viewer_id);
Path rejected_parents_file_path(const Path& folder, i64 viewer_id);

Path veteran_lock_queue_file_path(const Path& folder, i64 viewer_id);
// When Independent Training's early veteran clean-up runs next: {"limit", "clean_at"}.
Path box_mark_file_path(const Path& folder, i64 viewer_id);

}  // namespace velmor::accounts
