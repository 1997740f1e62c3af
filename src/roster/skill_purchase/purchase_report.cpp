// The skill buyer's answers for the report at a career's end. They only read its memory.
#include <algorithm>

#include "core/ranges.h"
#include "core/value/value.h"
#include "data/tables/record_values.h"
#include "roster/skill_purchase/skill_buyer.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_choice.h"

namespace velmor::roster {
namespace {

// By rank, then by name; nothing when the ranks cannot be compared.
std::vector<std::string> assignment_order(const DynObject& assignments) {
  // A sort by rank, with equal ranks settled by the key: {"B": 2, "A": 2, "C": 1} comes out as C,
  // A, B. The sort moves pointers, so the preset's entries stay where they are and must outlive
  // this call.
  std::vector<const DynEntry*> entries;
  for (const DynEntry& entry : assignments) entries.push_back(&entry);
  // The comparator has no way to answer a failure, so it is noted here and the sort runs to its
  // end. The order is then worthless, and an empty list is answered instead of a misleading one.
  std::optional<Error> incomparable;
  std::ranges::stable_sort(entries, [&](const DynEntry* a, const DynEntry* b) {
    if (a->value == b->value) return a->key < b->key;
    return std::is_lt(py_order(a->value, b->value, incomparable));
  });
  std::vector<std::string> names;
  if (incomparable) return names;
  for (const DynEntry* entry : entries) names.push_back(entry->key);
  return names;
}

// Works out the owned skills and the block lists once, then answers name by name. Ownership comes
// from the trainee as the memory last saw her, not from a fresh state. The skill data and the
// memory are held by reference and must outlive the explainer.
class UnboughtExplainer {
 public:
  UnboughtExplainer(const SkillData& skills, const PurchaseMemory& memory, const DynValue& preset)
      : skills_(skills),
        table_(skills.table),
        memory_(memory),
        owned_(learned_skill_ids(memory.last_chara_info)),
        blocked_(skill_block_lists(skills, preset)) {}

  // Nothing when the trainee has the skill.
  std::optional<std::string> reason_for(const std::string& name) const {
    // One name can stand for several ids, so the checks below ask about the whole set. Their order
    // decides which reason wins: had already, passed over as a candidate, owned in another grade,
    // blocked prerequisite, and last not on sale.
    const std::vector<i64>& named = skills_.ids_named(name);
    const SkillIds ids(named.begin(), named.end());
    if (ids.empty()) return "not in the skill data - is the name exact?";

    // An id bought this career settles the question at once. An owned one does so here only if the
    // asked name has a grade mark and the table's name for that id has the same one.
    const auto mark = skill_name_grade_mark(name);
    const auto has_this_grade = [&](i64 id) {
      return memory_.career.bought_skills.contains(id) ||
             (mark && skill_name_grade_mark(table_[id].name) == mark && skill_owned(id));
    };
    if (std::ranges::any_of(ids, has_this_grade)) return std::nullopt;
    // Candidates come before the looser ownership test below. Otherwise owning one grade of a
    // skill would hide that another grade was a candidate and was passed over.
    for (const SkillEntry& entry : memory_.last_candidates) {
      if (ids.contains(entry.skill_id)) return why_passed_over(entry);
    }
    // With no candidate left to explain, owning any id of that name is enough, whatever its grade
    // mark.
    if (std::ranges::any_of(ids, [&](i64 id) { return skill_owned(id); })) return std::nullopt;
    if (auto reason = blocked_prerequisite(ids)) return reason;
    return why_not_on_sale(ids);
  }

 private:
  // A gold skill stands for the white ones under it too.
  bool skill_owned(i64 id) const {
    if (skill_is_covered(table_, id, owned_)) return true;
    // This works in one direction: an owned gold of the same group answers for a white id, while
    // an owned white never answers for a gold one here.
    return table_[id].rarity == kWhiteRarity &&
           std::ranges::any_of(owned_of_same_group(table_, id, owned_),
                               [&](i64 other) { return table_[other].rarity == kGoldRarity; });
  }

  // A refusal is looked at first, because it holds whatever the points are. The wording for a
  // failed or skipped purchase is left for when neither refusal nor points explain it.
  std::string why_passed_over(const SkillEntry& entry) const {
    const CareerPurchases& career = memory_.career;
    if (career.refused_skills.contains(entry.skill_id)) {
      return "the game refused it (205) - not retried this career";
    }
    // Either the last outcome says that points were short, or the last known points are below the
    // cost. With 120 points known, a cost of 160 gives this reason, while a cost of 120 goes on to
    // the next one.
    if (memory_.last_outcome["skip"].text() == "not_enough_points" ||
        (career.last_skill_points && *career.last_skill_points < entry.cost)) {
      return fmt::format("not enough SP left (costs ~{})", entry.cost);
    }
    return career.failed_this_turn.contains(entry.skill_id)
               ? "the purchase failed and was not retried"
               : "skipped this pass";
  }

  std::optional<std::string> blocked_prerequisite(const SkillIds& ids) const {
    // White ids are passed by, since this reason concerns what a gold needs. The first white of
    // the bundle that is on the block list is the one named.
    for (const i64 id : ids) {
      if (table_[id].rarity != kGoldRarity) continue;
      for (const i64 white : bundled_skills(table_, table_.group_of(id), id, owned_)) {
        if (!skill_name_in_set(table_[white].name, blocked_)) continue;
        return fmt::format(
            "its white prerequisite '{}' is on your never-buy list, and a gold cannot be bought "
            "without it",
            table_[white].name);
      }
    }
    return std::nullopt;
  }

  // Sorts the trainee card's own skills by the level they need. At potential 3, a level of 2 makes
  // the skill her own, and levels 4 and 5 are locked, which is reported as "on sale only at
  // potential 4" because the set keeps the lowest first. A locked level wins over one already
  // reached.
  std::string why_not_on_sale(const SkillIds& ids) const {
    const DynValue& trainee = memory_.last_chara_info;
    const auto potential = data::py_int_or_zero_opt(trainee["talent_level"]);
    std::set<i64> locked_levels;
    bool her_own = false;
    for (const auto& [id, level] : skills_.card_skills(quiet_int(trainee["card_id"]))) {
      if (!ids.contains(id)) continue;
      if (level <= potential.value_or(0)) {
        // With an unreadable potential, a level above 0 counts neither as her own nor as locked,
        // so no potential is claimed that was not read.
        her_own = true;
      } else if (potential) {
        locked_levels.insert(level);
      }
    }
    if (!locked_levels.empty()) {
      return fmt::format("on sale only at potential {} - this trainee is at potential {}",
                         *locked_levels.begin(), potential.value_or(0));
    }
    return her_own ? "one of this trainee's own skills, but not offered this pass - on the "
                     "never-buy list, refused by the game, or the game has disabled it"
                   : "not in this career's skill shop - no hint for it, and not one of this "
                     "trainee's own skills";
  }

  const SkillData& skills_;
  const SkillTable& table_;
  const PurchaseMemory& memory_;
  const SkillIds owned_;
  const SkillNameSet blocked_;
};

}  // namespace

std::vector<std::string> SkillBuyer::refused_skill_names() const {
  std::set<std::string> names;
  // Refusals for want of points are not in this set, as give_up leaves them out. A skill bought
  // after its refusal is dropped too, and the set of names sorts them and merges ids that share
  // one.
  for (const i64 id : memory_.career.refused_for_real) {
    if (!memory_.career.bought_skills.contains(id)) {
      names.insert(skill_name_or_id(skills_->table, id));
    }
  }
  return {names.begin(), names.end()};
}

std::vector<UnboughtSkill> SkillBuyer::unbought_skill_reasons(const DynValue& preset) const {
  const UnboughtExplainer explainer(*skills_, memory_, preset);
  std::vector<UnboughtSkill> unbought;
  // The answers keep the order of the ranks. Names without a reason are skills she has, and they
  // drop out.
  for (const std::string& name : assignment_order(preset["skillAssignments"].members())) {
    if (auto reason = explainer.reason_for(name)) unbought.push_back({name, std::move(*reason)});
  }
  return unbought;
}

std::string SkillBuyer::cheapest_skill_note(const DynValue& state, const DynValue& preset) const {
  // Unreadable points count as 0, and below 1 there is no note at all, since nothing could have
  // been bought with them.
  const i64 points = career_skill_points(state).value_or(0);
  if (points < 1) return "";
  const DynValue& trainee = trainee_info_of(state);
  if (!trainee["skill_array"].is_array()) {
    return "the career's skill list could not be read, so there was nothing to choose from";
  }

  // The preset is const, so the two settings are changed in a value of its own. The question is
  // what the shop still has, not what the preset asked for.
  DynValue anything = object_with_key(preset, "learn_skill_only_user_provided", false);
  anything.set("skill_ranking_mode", "list");
  SkillEntries for_sale =
      skill_choose(*skills_, trainee, anything, ShopMode::AllShopSkills, memory_.held_back());
  // The memory's purchases are taken out here, so that a skill bought this career is not reported
  // as still for sale.
  std::erase_if(for_sale, [&](const SkillEntry& entry) {
    return memory_.career.bought_skills.contains(entry.skill_id);
  });
  if (for_sale.empty()) {
    return fmt::format(
        "nothing else this career sells is left for her - every skill in its shop (the hints, plus "
        "her own skills at potential {}) is owned, bought, on the never-buy list or was refused",
        quiet_int(trainee["talent_level"]));
  }

  // A cost equal to the points is affordable: with 180 points, skills at 180 and 200 give a count
  // of 1. The cheapest skill is named only when this count is 0.
  const auto affordable = std::ranges::count_if(
      for_sale, [&](const SkillEntry& entry) { return entry.cost <= points; });
  if (affordable > 0) {
    return fmt::format(
        "{} skill(s) she could afford were not bought - see the refusals and errors above",
        affordable);
  }
  // The list cannot be empty here, as that case has returned above, so the iterator may be
  // dereferenced.
  const SkillEntry& cheapest = *std::ranges::min_element(for_sale, {}, &SkillEntry::cost);
  return fmt::format("the cheapest skill still for sale, {}, costs ~{} SP",
                     py_str_or(cheapest.name, std::to_string(cheapest.skill_id)), cheapest.cost);
}

}  // namespace velmor::roster
