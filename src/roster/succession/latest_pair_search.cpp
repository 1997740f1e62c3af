/*
 * Looks for the newest two veterans that may be parents together. Usable candidates are put newest
 * first, paired in a fixed order and tested until one pair passes; notes then say why newer
 * veterans were left out. latest_pair_pick wraps this search for the loop: it counts the tests and
 * turns to the Setup's parents when no pair passes.
 */
#include "roster/succession/latest_pair_search.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/text/text.h"
#include "data/routes/career_route.h"

namespace velmor::roster {
namespace {

// The notes that a phrase or a log line shows before it counts the rest.
constexpr size_t kNotesShown = 4;

// Drops veterans of the trainee's own character up front, so no start rule test is spent on them.
std::vector<VeteranCard> candidates_of(const std::vector<VeteranCard>& veterans,
                                       i64 trainee_chara) {
  std::vector<VeteranCard> candidates;
  for (const VeteranCard& veteran : veterans) {
    if (veteran.id > 0 && veteran.card_id > 0 && veteran_chara(veteran) != trainee_chara) {
      candidates.push_back(veteran);
    }
  }
  newest_first_unique(candidates);
  return candidates;
}

// Holds on to the newest until all her partners are used up. Candidates 50, 48, 45 give 50+48,
// 50+45, 48+45, so the newer one is always first.
std::vector<std::pair<VeteranCard, VeteranCard>> pairs_newest_outward(
    const std::vector<VeteranCard>& candidates) {
  std::vector<std::pair<VeteranCard, VeteranCard>> pairs;
  for (size_t a = 0; a < candidates.size(); ++a) {
    for (size_t b = a + 1; b < candidates.size(); ++b) {
      // Pairs of one character are never added and so do not use up the limit.
      if (pairs.size() == kMaxStartRuleTests) return pairs;
      if (veteran_chara(candidates[a]) != veteran_chara(candidates[b])) {
        pairs.emplace_back(candidates[a], candidates[b]);
      }
    }
  }
  return pairs;
}

i64 card_of(const std::vector<VeteranCard>& veterans, i64 id) {
  const auto found = std::ranges::find(veterans, id, &VeteranCard::id);
  return found == veterans.end() ? 0 : found->card_id;
}

// Why each veteran newer than the older parent was passed over.
std::vector<std::string> passed_over_notes(const std::vector<VeteranCard>& veterans, i64 card_id,
                                           i64 first, i64 second) {
  std::vector<VeteranCard> newer;
  for (const VeteranCard& veteran : veterans) {
    // The older parent sets the bound: for the pair 50+45, veterans 48 and 60 get a note and 44
    // does not.
    if (veteran.id != first && veteran.id != second && veteran.id > std::min(first, second)) {
      newer.push_back(veteran);
    }
  }
  newest_first_unique(newer);

  const i64 trainee_chara = data::chara_id_of_card(card_id);
  const i64 first_chara = data::chara_id_of_card(card_of(veterans, first));
  std::vector<std::string> notes;
  for (const VeteranCard& veteran : newer) {
    const i64 chara = veteran_chara(veteran);
    if (chara == trainee_chara) {
      // Applies only between the two parents. With the pair 50+45, a 48 of the same character as
      // 50 could not be her partner, while a 60 of that character was passed over for other
      // reasons.
      notes.push_back(fmt::format("#{}: her character", veteran.id));
    } else if (veteran.id < first && chara == first_chara) {
      notes.push_back(fmt::format("#{}: the same character as #{}", veteran.id, first));
    } else {
      notes.push_back(fmt::format("#{}: the start rules", veteran.id));
    }
  }
  return notes;
}

}  // namespace

std::optional<LatestPair> latest_pair_search(const std::vector<VeteranCard>& veterans, i64 card_id,
                                             const PairTest& test) {
  const auto candidates = candidates_of(veterans, data::chara_id_of_card(card_id));
  for (const auto& [first, second] : pairs_newest_outward(candidates)) {
    if (!test(first.id, second.id)) continue;
    return LatestPair{.first = first.id,
                      .second = second.id,
                      .skipped = passed_over_notes(veterans, card_id, first.id, second.id)};
  }
  return std::nullopt;
}

SuccessionPick latest_pair_pick(LoopingMode mode, const std::vector<VeteranCard>& allowed,
                                i64 card_id, const PickChecks& checks) {
  // Counted in a wrapper around the test, so the number is also right when no pair passes.
  u64 checked = 0;
  const auto counting_test = [&](i64 first, i64 second) {
    ++checked;
    return checks.start_rules_test(first, second);
  };
  const auto pair = latest_pair_search(allowed, card_id, counting_test);
  if (!pair) {
    SuccessionPick pick = setup_parents_pick(
        mode,
        fmt::format("no two of the account's {} own veterans pass the start rules for card {} "
                    "- the Setup's parents",
                    allowed.size(), card_id));
    pick.checked = checked;
    return pick;
  }
  // The affinity is looked up only for the chosen pair and plays no part in the choice. `mode`
  // stays the one asked for, while `used` names the search that found the parents.
  return {.affinity = checks.affinity_lookup(card_id, pair->first, pair->second),
          .parents = OwnPair{pair->first, pair->second},
          .reason = latest_pair_phrase(allowed, *pair),
          .skipped = pair->skipped,
          .checked = checked,
          .mode = mode,
          .used = LoopingMode::Latest};
}

std::string latest_pair_phrase(const std::vector<VeteranCard>& veterans, const LatestPair& pair) {
  const auto top = std::ranges::max_element(veterans, {}, &VeteranCard::id);
  const i64 top_id = top == veterans.end() ? 0 : top->id;
  // The short phrase needs both conditions: the newest allowed veteran is in the pair and nobody
  // was skipped between the two.
  if (pair.first == top_id && pair.skipped.empty()) return "the latest two veterans";
  return "the latest allowed veterans" + skipped_part(pair.skipped);
}

std::vector<std::string> first_texts(const std::vector<std::string>& texts, size_t limit) {
  return {texts.begin(),
          texts.begin() + static_cast<std::ptrdiff_t>(std::min(limit, texts.size()))};
}

// An empty list still gives the opening words, so loop_pick_line checks for notes before it calls
// this.
std::string skipped_part(const std::vector<std::string>& notes) {
  std::string part = "; skipped " + join(first_texts(notes, kNotesShown), ", ");
  if (notes.size() > kNotesShown) part += fmt::format(" (+{} more)", notes.size() - kNotesShown);
  return part;
}

}  // namespace velmor::roster
