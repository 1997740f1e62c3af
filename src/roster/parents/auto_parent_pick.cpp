/*
 * Searches the account's own veterans for the best pair of parents and reports it with a shortlist
 * and the counts of the search. Veterans are first filtered into candidates, then every two
 * candidates are tested and scored, and the pairs are sorted so that the best comes first. One
 * PairSearch serves one run, because candidates, pairs and counters pile up in its members. Pairs
 * point into the candidate list, so that list must be complete before the first pair is formed.
 */
#include "roster/parents/auto_parent_pick.h"

#include <algorithm>

#include "core/ranges.h"
#include "core/value/floats.h"
#include "core/value/refusal.h"
#include "core/value/value.h"
#include "data/snapshot/game_data_snapshot.h"
#include "data/tables/card_aptitudes.h"
#include "roster/parents/pair_score.h"
#include "roster/parents/parent_list.h"
#include "roster/parents/succession_point.h"
#include "roster/veterans/roster_replies.h"

namespace velmor::roster {
namespace {

constexpr size_t kShortlistSize = 8;
// A card id begins with the digits of its character.
constexpr size_t kCharacterDigits = 4;

struct Candidate {
  i64 id;
  std::string character;  // Empty when it is not known.
  DynValue name;
  ParentFigures figures;
};

// The pointers lead into PairSearch::candidates_, so they hold only while that vector neither
// grows nor is reordered.
struct PairCandidate {
  const Candidate* first;
  const Candidate* second;
  double affinity;
  double score;

  // Rebuilds the input that the score was computed from, so that the reasons and the breakdown
  // describe the same figures.
  ParentPair figures() const { return {first->figures, second->figures, affinity}; }
};

// Card id 100101 gives "1001", so different cards of one character compare as equal.
std::string character_of(const DynValue& card_id) {
  return std::string(py_str_prefix(py_str_or_empty(card_id), kCharacterDigits));
}

// The card id inside the succession tree wins; the parent's own field is used when that one is
// missing or falsy.
std::string parent_card_prefix(const DynValue& parent) {
  return character_of(py_or(parent["tree"].get("self").get("card_id"), parent["card_id"]));
}

// Two unknown characters do not count as the same, so veterans without a card id can still be
// paired.
bool same_character(const std::string& a, const std::string& b) { return !a.empty() && a == b; }

class PairSearch {
 public:
  PairSearch(const AutoParentHost& host, const ReplacementRequest& request, i64 anchor_id)
      : host_(host),
        request_(request),
        anchor_id_(anchor_id),
        profile_(data::card_aptitude_record(host.game_data.card_aptitudes,
                                            host.game_data.chara_list, request.card_id)),
        weak_(weak_distances_of(profile_)),
        refused_(rejected_pairs_of(host.rejected_pairs_path, request.card_id)) {
    // Adds the request's refusals to those from the file without repeating a pair named in both,
    // which would inflate "rejected_pairs_known".
    for (const UnorderedPair& pair : request.refused_pairs) push_unique(refused_, pair);
  }

  DynValue run(const DynArray& own_parents) {
    for (const DynValue& parent : own_parents) consider_parent(parent);
    for (auto first = candidates_.begin(); first != candidates_.end(); ++first) {
      for (auto second = first + 1; second != candidates_.end(); ++second) {
        consider_pair(*first, *second);
      }
    }
    // The sort is stable, so pairs with equal scores stay in the order of the veteran list and the
    // same input gives the same choice.
    std::ranges::stable_sort(pairs_, std::greater{}, &PairCandidate::score);
    return auto_parent_result();
  }

 private:
  void consider_parent(const DynValue& parent) {
    const i64 id = py_int_or_zero(parent["instance_id"]);
    // Dropping id 0 here also keeps the anchor test in consider_pair sound, where 0 stands for no
    // anchor.
    if (id == 0 || contains(request_.extra_ids, id)) return;
    std::string character = parent_card_prefix(parent);
    if (same_character(character, character_of(request_.card_id))) {
      ++skipped_self_character_;
      return;
    }
    candidates_.push_back({id, std::move(character), parent["name"], parent_figures_of(parent)});
  }

  void consider_pair(const Candidate& first, const Candidate& second) {
    if (same_character(first.character, second.character)) return;
    // With anchor 0 every pair passes; with anchor 7 the pair 7 and 9 passes, but 8 and 9 does
    // not. This comes before the refusal test, so a refused pair without the anchor is not counted
    // as skipped.
    if (!is_one_of(anchor_id_, 0, first.id, second.id)) return;
    if (contains(refused_, UnorderedPair(first.id, second.id))) {
      ++skipped_rejected_pairs_;
      return;
    }
    const double affinity = pair_value_lookup(request_.card_id, first.id, second.id,
                                              host_.veterans_by_id, host_.game_data.succession);
    pairs_.push_back(
        {&first, &second, affinity,
         pair_score_with_blue_penalty({first.figures, second.figures, affinity}, weak_)});
  }

  DynValue pair_candidate_json(const PairCandidate& pair) const {
    return DynObject{{"parent_id_1", pair.first->id},
                     {"parent_id_2", pair.second->id},
                     {"names", DynArray{pair.first->name, pair.second->name}},
                     {"score", py_float_text(pair.score)},
                     {"reasons", parent_pick_explanation(pair.figures(), weak_)},
                     {"breakdown", pair_score_breakdown(pair.figures(), weak_)}};
  }

  DynValue auto_parent_result() const {
    // Starts as an empty array rather than null, so the reply holds a list even when no pair was
    // found.
    DynValue shortlist = DynArray{};
    for (size_t place = 0; place < std::min(pairs_.size(), kShortlistSize); ++place) {
      shortlist.push(pair_candidate_json(pairs_[place]));
    }
    // Without a pair this is null: both parent ids then come out as 0 and the reasons fall back to
    // the fixed sentence, while "success" stays true.
    const DynValue& best = pairs_.empty() ? DynValue::null() : shortlist.items().front();
    // "candidate_count" counts single veterans left after the filter, not pairs, and
    // "rejected_pairs_known" is the size of the merged refusal list, not the number of refusals
    // met in this search.
    return DynObject{
        {"success", true},
        {"objective", "mant"},
        {"scenario_id", request_.scenario_id},
        {"candidate_count", candidates_.size()},
        {"skipped_self_character", skipped_self_character_},
        {"skipped_rejected_pairs", skipped_rejected_pairs_},
        {"parent_id_1", py_int_or_zero(best["parent_id_1"])},
        {"parent_id_2", py_int_or_zero(best["parent_id_2"])},
        {"borrowed_used", false},
        {"parent_selection_mode", "own_own"},
        {"reasons", py_or(best["reasons"], DynArray{"No eligible parent pair found."})},
        {"best", best},
        {"shortlist", shortlist},
        {"rental_viewer_id", 0},
        {"rental_trained_chara_id", 0},
        {"rental_card_id", 0},
        {"note", "no rental/guest data provided server-side"},
        {"rejected_pairs_known", refused_.size()},
        {"trainee_profile_source",
         py_or(profile_["profile_source"], py_or(profile_["name"], "fallback"))}};
  }

  const AutoParentHost& host_;
  const ReplacementRequest& request_;
  const i64 anchor_id_;
  // Must stay declared before weak_, which the constructor computes from it: members are
  // initialised in the order of their declaration.
  const DynValue profile_;  // Null for a trainee that the game data does not know.
  const WeakDistances weak_;
  std::vector<UnorderedPair> refused_;
  std::vector<Candidate> candidates_;
  std::vector<PairCandidate> pairs_;
  i64 skipped_self_character_ = 0;
  i64 skipped_rejected_pairs_ = 0;
};

}  // namespace

DynValue auto_parent_pick(const AutoParentHost& host, const ReplacementRequest& request,
                          i64 anchor_id) {
  // A list that is not there and a list that is empty are refused with different messages; the
  // search itself needs at least one veteran.
  const auto own_parents = own_parents_of(host.home_data);
  if (!own_parents) return refusal_reply(kDashboardNotSynced);
  if (own_parents->empty()) return refusal_reply("No owned parents available to choose from.");
  return PairSearch(host, request, anchor_id).run(*own_parents);
}

}  // namespace velmor::roster
