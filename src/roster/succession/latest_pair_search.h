// The newest pair of own veterans that the start rules allow, with a note for every newer veteran
// passed over. "Latest two veterans" and "Every voz once" breed from it, and so does the
// latest-veterans rule of a start.
#pragma once

#include "roster/succession/pick_records.h"

namespace velmor::roster {

struct LatestPair {
  i64 first = 0;  // the newer
  i64 second = 0;
  std::vector<std::string> skipped;  // "#48: the start rules", newest first
};

// Tests pairs from the two newest outward, at most kMaxStartRuleTests of them, and stops at the
// first that passes.
std::optional<LatestPair> latest_pair_search(const std::vector<VeteranCard>& veterans, i64 card_id,
                                             const PairTest& test);

SuccessionPick latest_pair_pick(LoopingMode mode, const std::vector<VeteranCard>& allowed,
                                i64 card_id, const PickChecks& checks);

// "the latest two veterans", or "the latest allowed veterans; skipped ..." naming four at most.
std::string latest_pair_phrase(const std::vector<VeteranCard>& veterans, const LatestPair& pair);

// The first `limit` of the texts.
std::vector<std::string> first_texts(const std::vector<std::string>& texts, size_t limit);
// "; skipped a, b, c, d (+2 more)" of the notes that `first_texts` shows.
std::string skipped_part(const std::vector<std::string>& notes);

}  // namespace velmor::roster
