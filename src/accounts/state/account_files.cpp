#include "accounts/state/account_files.h"

#include <fmt/core.h>

namespace velmor::accounts {
namespace {

Path own_or_shared_file(const Path& folder, std::string_view stem, i64 viewer_id) {
  if (viewer_id == 0) return folder / fmt::format("{}.json", stem);
  return folder / fmt::format("{}_{}.json", stem, viewer_id);
}

}  // namespace

Path rental_tally_file_path(const Path& folder, i64 viewer_id) {
  return own_or_shared_file(folder, "rental_uses", viewer_id);
}

Path rejected_parents_file_path(const Path& folder, i64 viewer_id) {
  return own_or_shared_file(folder, "rejected_parents", viewer_id);
}

Path veteran_lock_queue_file_path(const Path& folder, i64 viewer_id) {
  return folder / fmt::format("veteran_lock_queue_{}.json", viewer_id);
}

Path box_mark_file_path(const Path& folder, i64 viewer_id) {
  return folder / fmt::format("box_mark_{}.json", viewer_id);
}

}  // namespace velmor::accounts
