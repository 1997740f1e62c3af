/*
 * Sorts the veterans that Looping trained into those that may be freed and those that stay, each
 * with one reason. PlanMaker first gathers facts about the whole own box: keep flags, rank
 * statistics, family links, the newest ids and how many hold each 3-star spark. It then walks the
 * trained veterans; the first keep rule that holds keeps her, and the rest become candidates,
 * lowest score first. The release step takes candidates in that order and lowers the spark counts
 * as it goes, so earlier removals can save a later veteran. An Error on the way empties the
 * removals.
 */
#include "roster/succession/box_release_plan.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_set>

#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "roster/veterans/keep_rules.h"
#include "roster/veterans/veteran_evaluation.h"

namespace velmor::roster {
namespace {

// However small keep_latest is set, the newest this many stay.
constexpr u64 kNewestAlwaysKept = 4;
// A spark counts as a top one from this many stars upward.
constexpr i64 kTopStars = 3;

struct ReasonWords {
  std::string_view word;
  std::string_view text;
};

// Indexed directly by the value of BoxKeepReason, with no range check, so the rows must stay in
// the order of the enum and a new reason needs its row at the same position.
constexpr std::array<ReasonWords, 15> kReasonWords{{
    {"next-parent", "a parent of the next career"},
    {"keep-list", "kept by Looping (fixed veteran or farm hit)"},
    {"favourited", "favourited"},
    {"locked", "locked"},
    {"on-team", "on a team"},
    {"selected", "selected in the Setup"},
    {"latest", "one of the newest in the box"},
    {"only-of-kind", "the only one of her card"},
    {"parent-of-kept", "a parent or grandparent of a kept veteran"},
    {"three-star-keeper", "keeps a 3-star spark"},
    {"parent-of-non-loop", "a parent of a veteran Looping did not train"},
    {"sole-three-star", "the last holder of a 3-star spark"},
    {"top-quartile", "one of your best (top quarter by rank)"},
    {"rank-unknown", "rank unknown"},
    {"over-cap", "over this event's limit"},
}};

// A spark by its name and category, each as JSON text.
using SparkKey = std::pair<std::string, std::string>;
using SparkCounts = std::map<SparkKey, u64>;

// An absent member gives an empty text, which differs from a stored empty string, since that one
// dumps with its quotes.
std::string json_text_of(const DynValue& record, std::string_view key) {
  const DynValue* member = record.find(key);
  return member ? json_dumps(*member) : std::string();
}

// Lists each key once per record, even if the same spark appears twice. Counting and release both
// go through this list, so a removal takes off exactly what the record had added. A record without
// the nested tree has no keys.
std::vector<SparkKey> three_star_spark_keys(const DynValue& record) {
  const DynValue& factors = record["tree"]["self"]["factors"];
  std::vector<SparkKey> keys;
  if (!record["tree"].is_object() || !record["tree"]["self"].is_object() || !factors.is_array()) {
    return keys;
  }
  for (const DynValue& factor : factors.items()) {
    // Stars that cannot be read skip this one spark instead of failing the whole plan.
    const auto stars = attempt([&] { return py_int_or_zero(factor["stars"]); });
    if (!stars || *stars < kTopStars) continue;
    push_unique(keys, SparkKey{json_text_of(factor, "name"), json_text_of(factor, "category")});
  }
  return keys;
}

// The counts include the veteran herself, so 1 means that nobody else has the spark. One such key
// is enough, and an empty key list gives false.
bool sole_spark_holder(const std::vector<SparkKey>& keys, const SparkCounts& counts) {
  return std::ranges::any_of(keys, [&](const SparkKey& key) { return value_or(counts, key) < 2; });
}

bool marked(const DynValue& record, std::string_view key) { return record[key].truthy(); }

std::string name_of(const DynValue& record) {
  const std::string* name = record["name"].as_string();
  return name ? *name : std::string();
}

i64 card_of(const DynValue& record) {
  return attempt([&] { return py_int_or_zero(record["card_id"]); }).value_or(0);
}

struct Owned {
  i64 id;
  const DynValue* record;
};

struct Candidate {
  i64 score;
  Owned owned;
};

VeteranIds nonzero_ids(std::initializer_list<const std::vector<i64>*> lists) {
  VeteranIds ids;
  for (const auto* list : lists) {
    for (const i64 id : *list) {
      if (id != 0) ids.insert(id);
    }
  }
  return ids;
}

// What the keep flags of the whole box say of one veteran, before the loop's own rules.
std::map<i64, BoxKeepReason> reasons_from_flags(const DynArray& own, const VeteranFlags& flags) {
  // Only these four flags make a veteran a kept one whose family is worth protecting here. A
  // parent named only by veterans outside this set gets no ParentOfKept.
  VeteranIds flagged;
  for (const auto& [id, flag] : flags) {
    if (is_one_of(flag, KeepReason::Locked, KeepReason::Favorited, KeepReason::OnTeam,
                  KeepReason::CareerSelected)) {
      flagged.insert(id);
    }
  }
  const VeteranIds kept_lineage = lineage_id_set(own, [&](i64 id) { return flagged.contains(id); });
  const VeteranIds only_kind = only_of_kind_ids(own);

  std::map<i64, BoxKeepReason> reasons;
  for (const auto& [id, flag] : flags) {
    switch (flag) {
      case KeepReason::Favorited: reasons[id] = BoxKeepReason::Favourited; break;
      case KeepReason::Locked: reasons[id] = BoxKeepReason::Locked; break;
      case KeepReason::OnTeam: reasons[id] = BoxKeepReason::OnTeam; break;
      case KeepReason::CareerSelected: reasons[id] = BoxKeepReason::Selected; break;
      case KeepReason::OnlyOfKind: reasons[id] = BoxKeepReason::OnlyOfKind; break;
      // This flag alone is no reason to stay. A parent of a flagged veteran stays as such, the
      // only one of her card stays for that, and any other gets no entry here and is left to the
      // later rules.
      case KeepReason::UsedAsParent:
        if (kept_lineage.contains(id)) {
          reasons[id] = BoxKeepReason::ParentOfKept;
        } else if (only_kind.contains(id)) {
          reasons[id] = BoxKeepReason::OnlyOfKind;
        }
        break;
      // Left without an entry here, because add_three_star_keepers enters these after it has
      // passed on the reasons found so far.
      case KeepReason::ThreeStar: break;
    }
  }
  return reasons;
}

// Adds to the reasons without replacing any: emplace leaves an id that already has one as it is.
void add_three_star_keepers(const DynArray& own, const VeteranFlags& flags,
                            const RankScoreStats& stats, std::map<i64, BoxKeepReason>& reasons) {
  VeteranFlags kept;
  // Everyone with a reason so far is passed on under the one flag Favorited, whatever her real
  // reason; the flag serves only as a mark here.
  for (const auto& [id, reason] : reasons) kept.emplace(id, KeepReason::Favorited);
  for (const i64 id : three_star_keepers(own, kept, stats)) {
    reasons.emplace(id, BoxKeepReason::ThreeStarKeeper);
  }
  for (const auto& [id, flag] : flags) {
    if (flag == KeepReason::ThreeStar) reasons.emplace(id, BoxKeepReason::ThreeStarKeeper);
  }
}

// Lives for one plan. It holds references to the input, the records and the plan, and pointers
// into the records, so all of them must outlive it and the record array must not change meanwhile.
class PlanMaker {
 public:
  PlanMaker(const BoxReleaseInput& input, const DynArray& own, BoxReleasePlan& plan)
      : input_(input), own_(own), plan_(plan) {}

  // The order matters: the ids come first because nearly everything reads them, the statistics
  // precede the three-star keepers, and the reasons, newest ids and spark counts must all be
  // complete before the walk asks for a keep reason.
  void make() {
    read_ids();
    list_not_in_box();
    const VeteranIds protected_ids =
        nonzero_ids({&input_.setup_parents, &input_.next_parents, &input_.looping_keeps});
    const VeteranFlags flags = veteran_flags_eval(own_, protected_ids);
    reasons_ = reasons_from_flags(own_, flags);
    stats_ = rank_score_stats(own_);
    add_three_star_keepers(own_, flags, stats_, reasons_);
    // Collects the family of the veterans Looping did not train, so that a trained veteran who is
    // a parent or grandparent of one of them stays.
    non_loop_lineage_ =
        lineage_id_set(own_, [&](i64 id) { return loop_set_.empty() || !loop_set_.contains(id); });
    mark_newest();
    count_sparks();
    release(walk_candidates());
    // The walk adds kept veterans in box order and the release adds more in score order, so the
    // list is sorted only after both.
    std::ranges::stable_sort(plan_.kept, std::greater{}, &KeptEntry::id);
  }

 private:
  void read_ids() {
    for (const DynValue& record : own_) {
      const i64 id = veteran_instance_id(record);
      if (id > 0) owned_.push_back({id, &record});
    }
    for (const i64 id : input_.trained_ids) {
      if (id > 0) loop_set_.insert(id);
    }
  }

  void list_not_in_box() {
    std::unordered_set<i64> own_ids;
    for (const Owned& owned : owned_) own_ids.insert(owned.id);
    // Compared with the own records only, so a trained id that is found just on a guest is listed
    // as gone.
    for (const i64 id : input_.trained_ids) {
      if (id > 0 && !own_ids.contains(id)) push_unique(plan_.not_in_box, id);
    }
  }

  // Treats higher ids as newer and looks at all own veterans, not just the trained ones, so
  // untrained newcomers use up places too.
  void mark_newest() {
    std::vector<i64> ids;
    for (const Owned& owned : owned_) ids.push_back(owned.id);
    std::ranges::sort(ids, std::greater{});
    // Equal ids are neighbours after the sort; dropping the repeats keeps one veteran from taking
    // two places.
    const auto [first, last] = std::ranges::unique(ids);
    ids.erase(first, last);
    // A negative setting is raised to 0 before the cast, which would otherwise turn it into a huge
    // number. With -1 the result is 4, with 10 it is 10.
    const u64 keep =
        std::max(static_cast<u64>(std::max<i64>(input_.box.keep_latest, 0)), kNewestAlwaysKept);
    // Limited to the number of ids, because resize would otherwise pad the list with zeros.
    ids.resize(std::min<size_t>(keep, ids.size()));
    newest_.insert(ids.begin(), ids.end());
  }

  void count_sparks() {
    for (const Owned& owned : owned_) {
      for (const SparkKey& key : three_star_spark_keys(*owned.record)) ++spark_counts_[key];
    }
  }

  // The tests run in the order of BoxKeepReason, so the reason shown is the first that holds. No
  // value means that she may go, though the release step can still keep her.
  std::optional<BoxKeepReason> keep_reason(const Owned& owned) const {
    const DynValue& record = *owned.record;
    if (contains(input_.next_parents, owned.id)) return BoxKeepReason::NextParent;
    if (contains(input_.looping_keeps, owned.id)) return BoxKeepReason::KeepList;
    if (marked(record, "is_saved")) return BoxKeepReason::Favourited;
    if (marked(record, "is_locked")) return BoxKeepReason::Locked;
    if (marked(record, "on_team")) return BoxKeepReason::OnTeam;
    if (contains(input_.setup_parents, owned.id)) return BoxKeepReason::Selected;
    if (newest_.contains(owned.id)) return BoxKeepReason::Latest;
    if (const auto* reason = find_in(reasons_, owned.id)) return *reason;
    if (non_loop_lineage_.contains(owned.id)) return BoxKeepReason::ParentOfNonLoop;
    // Uses the counts of the full box, since nothing has been released yet during the walk.
    if (sole_spark_holder(three_star_spark_keys(record), spark_counts_)) {
      return BoxKeepReason::SoleThreeStar;
    }
    if (rank_meets_threshold(record, stats_)) return BoxKeepReason::TopQuartile;
    if (rank_missing(record)) return BoxKeepReason::RankUnknown;
    return std::nullopt;
  }

  void keep(const Owned& owned, BoxKeepReason reason) {
    plan_.kept.push_back({name_of(*owned.record), owned.id, card_of(*owned.record), reason});
  }

  // Veterans that Looping did not train are skipped and appear in neither list. A repeated id is
  // handled once, by its first record.
  std::vector<Candidate> walk_candidates() {
    std::vector<Candidate> candidates;
    std::unordered_set<i64> walked;
    for (const Owned& owned : owned_) {
      if (!loop_set_.contains(owned.id) || !walked.insert(owned.id).second) continue;
      if (const auto reason = keep_reason(owned)) {
        keep(owned, *reason);
      } else {
        candidates.push_back({veteran_evaluate(*owned.record, stats_).score, owned});
      }
    }
    // Lowest score first, so the weakest go first and a cap spares the strongest. Equal scores
    // stay in box order.
    std::ranges::stable_sort(candidates, {}, &Candidate::score);
    return candidates;
  }

  void release(const std::vector<Candidate>& candidates) {
    for (const Candidate& candidate : candidates) {
      const auto keys = three_star_spark_keys(*candidate.owned.record);
      // Asked again because the counts have fallen since the walk. If two candidates with scores
      // 100 and 200 are the only holders of a spark, the count is 2; the first goes, the count
      // drops to 1, and the second is kept.
      if (!keys.empty() && sole_spark_holder(keys, spark_counts_)) {
        keep(candidate.owned, BoxKeepReason::SoleThreeStar);
      } else if (input_.cap && plan_.removals.size() >= *input_.cap) {
        keep(candidate.owned, BoxKeepReason::OverCap);
      } else {
        // Lowered only for a veteran who really goes; those kept still hold their sparks for the
        // others.
        for (const SparkKey& key : keys) --spark_counts_[key];
        const DynValue& record = *candidate.owned.record;
        plan_.removals.push_back(
            {name_of(record), candidate.owned.id, card_of(record), candidate.score});
      }
    }
  }

  const BoxReleaseInput& input_;
  const DynArray& own_;
  // Filled in place, so a failure halfway leaves partial lists behind for box_release_plan to deal
  // with.
  BoxReleasePlan& plan_;
  std::vector<Owned> owned_;
  std::unordered_set<i64> loop_set_;
  std::map<i64, BoxKeepReason> reasons_;
  RankScoreStats stats_;
  VeteranIds non_loop_lineage_;
  std::unordered_set<i64> newest_;
  SparkCounts spark_counts_;
};

}  // namespace

std::string_view box_keep_word(BoxKeepReason reason) {
  return kReasonWords[static_cast<size_t>(reason)].word;
}

std::string_view box_keep_text(BoxKeepReason reason) {
  return kReasonWords[static_cast<size_t>(reason)].text;
}

DynArray own_veteran_records(const DynArray& veterans) {
  DynArray own;
  for (const DynValue& veteran : veterans) {
    if (veteran.is_object() && !veteran["_is_guest"].truthy()) own.push_back(veteran);
  }
  return own;
}

VeteranIds lineage_id_set(const DynArray& veterans, const std::function<bool(i64)>& filter) {
  std::map<i64, const DynValue*> by_id;
  for (const DynValue& veteran : veterans) {
    const i64 id = veteran_instance_id(veteran);
    // With a repeated id the first record is the one looked up.
    if (id != 0) by_id.emplace(id, &veteran);
  }
  VeteranIds lineage;
  for (const DynValue& veteran : veterans) {
    const i64 id = veteran_instance_id(veteran);
    if (id == 0 || !filter(id)) continue;
    for (const i64 parent : veteran_parent_ids(veteran)) {
      // A parent is entered even when she is not in the box, but her own parents can be added only
      // if her record is among the veterans. The filter is not asked about her.
      lineage.insert(parent);
      if (const auto* record = find_in(by_id, parent)) lineage.merge(veteran_parent_ids(**record));
    }
  }
  return lineage;
}

BoxReleasePlan box_release_plan(const BoxReleaseInput& input) {
  const DynArray own = own_veteran_records(input.veterans);
  // The plan is made even when freeing is not enabled, which is what lets it serve as a dry run. A
  // digest of blanks counts as not armed.
  BoxReleasePlan plan{
      .box_size = own.size(),
      .enabled = input.box.free_loop_veterans && !str_trim(input.box.armed_digest).empty()};
  try {
    PlanMaker(input, own, plan).make();
  } catch (const Error& error) {
    // Removals gathered before the failure rest on an unfinished plan, so none may remain.
    plan.removals.clear();
    plan.error = error.message();
  }
  return plan;
}

}  // namespace velmor::roster
