// The parent pairs that the game refused to start with, remembered per account
// (accounts::rejected_parents_file_path) and trainee card.
#pragma once

#include <filesystem>

#include "core/log/line_sink.h"
#include "core/value/dyn_value.h"

namespace velmor::roster {

// Two parent ids whose order does not matter.
struct UnorderedPair {
  UnorderedPair(i64 a, i64 b) : low(a < b ? a : b), high(a < b ? b : a) {}
  bool operator==(const UnorderedPair&) const = default;

  i64 low;
  i64 high;
};

// Oldest first. A file that cannot be read holds none; a malformed entry throws.
std::vector<UnorderedPair> rejected_pairs_of(const std::filesystem::path& path, i64 card_id);
bool pair_refused(const std::filesystem::path& path, i64 card_id, UnorderedPair pair);

// A pair with an empty slot is not recorded. A failure to save goes to the log; a malformed entry
// throws.
void rejected_parents_record(const std::filesystem::path& path, i64 card_id, UnorderedPair pair,
                             double now, const LineSink& log);

struct ReplacementRequest {
  i64 card_id = 0;
  i64 scenario_id = 0;
  std::vector<UnorderedPair> refused_pairs;
  std::vector<i64> extra_ids;
};

// The automatic parent choice. Answers an object with "parent_id_1" and "parent_id_2".
using AutoParentPick = std::function<DynValue(const ReplacementRequest&)>;

// Parents 1 and 2 to start with instead; nothing when the choice fails or is itself refused.
std::optional<std::pair<i64, i64>> replacement_pair_pick(const AutoParentPick& pick,
                                                         const ReplacementRequest& request,
                                                         const LineSink& log);

}  // namespace velmor::roster
