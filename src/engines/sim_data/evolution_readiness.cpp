/*
 * Decides whether an evolution condition is met. evolution_condition_ready looks the condition up,
 * builds a context that treats the evolution's base skill as learned, and compares the rule's
 * progress with its target. Progress is computed afresh from the snapshot, the learned skills and
 * the race history; where a rule gives no progress, the state's own upgrade counts decide. Nothing
 * here changes the state, and the context holds references, so it must not outlive what it was
 * built from.
 */
#include "engines/sim_data/evolution_readiness.h"

#include <algorithm>

#include "engines/sim_data/race_track_index.h"

namespace velmor::engines {
namespace {

namespace rule = career::rule;

// Turns up to 24 are year 1, 25 to 48 year 2, and all later ones year 3.
i64 career_year(i64 turn) { return turn < 25 ? 1 : turn <= 48 ? 2 : 3; }

i64 distance_category(i64 metres) {
  if (metres <= 1400) return 1;
  if (metres <= 1800) return 2;
  return metres <= 2400 ? 3 : 4;
}

// Accepts the -1 of a skill the book lacks, and an index past the end of the list; both count as
// not learned.
bool learned(const SimState& state, i32 index) {
  const auto& list = state.skill_state.learned;
  return index >= 0 && static_cast<std::size_t>(index) < list.size() &&
         list[static_cast<std::size_t>(index)] != 0;
}

// An index without a mask gives 0, which shares no bit with a wanted mask and so matches no kind.
u32 kind_mask_of(const EvolutionContext& c, i32 index) {
  const auto& masks = c.tracks.kind_masks;
  return index >= 0 && static_cast<std::size_t>(index) < masks.size()
             ? masks[static_cast<std::size_t>(index)]
             : 0;
}

template <class Count>
i64 count_races(const EvolutionContext& c, Count counts) {
  i64 n = 0;
  for (const RaceRun& run : c.state.race_history) {
    // A run whose program yields no facts is skipped, since no filter could be judged on it.
    const auto facts = race_facts(c.races, run.program_id, c.tracks);
    if (facts && counts(run, *facts)) ++n;
  }
  return n;
}

bool run_in_list(const EvolutionContext& c, const RaceRun& run, const std::vector<i64>& race_ids) {
  const ProgramRow* row = race_table_row(c.races, run.program_id);
  return row != nullptr &&
         std::find(race_ids.begin(), race_ids.end(), row->race_id) != race_ids.end();
}

// Each inner list is a set of alternatives worth one point, however many of its races were run.
// With lists {a, b} and {c}, wins in a and b give 1 of a target of 2. One run may satisfy several
// lists.
i64 race_list_progress(const rule::RaceList& r, const EvolutionContext& c) {
  i64 satisfied = 0;
  for (const auto& list : r.races) {
    const bool any = std::any_of(c.state.race_history.begin(), c.state.race_history.end(),
                                 [&](const RaceRun& run) {
                                   if (!run_in_list(c, run, list)) return false;
                                   if (r.year != 0 && career_year(run.turn) != r.year) return false;
                                   switch (r.mode) {
                                     case rule::RaceMode::win: return run.place == 1;
                                     case rule::RaceMode::run: return true;
                                     case rule::RaceMode::place:
                                       return run.place >= 1 && run.place <= r.top;
                                   }
                                   return false;
                                 });
    if (any) ++satisfied;
  }
  return satisfied;
}

i64 win_streak_progress(const rule::WinStreak& r, const EvolutionContext& c) {
  const auto year_counts = [&](i64 year) {
    // all_of is true for an empty range, so without this check a rule with no lists would count
    // every year as met.
    if (r.races.empty() || c.state.race_history.empty()) return false;
    return std::all_of(r.races.begin(), r.races.end(), [&](const std::vector<i64>& list) {
      return std::any_of(
          c.state.race_history.begin(), c.state.race_history.end(), [&](const RaceRun& run) {
            return run.place == 1 && career_year(run.turn) == year && run_in_list(c, run, list);
          });
    });
  };
  const i64 s1 = year_counts(1) ? 1 : 0;
  const i64 s2 = year_counts(2) ? s1 + 1 : 0;
  const i64 s3 = year_counts(3) ? s2 + 1 : 0;
  // Each year extends the streak of the year before or resets it to 0. Years 2 and 3 met give 0,
  // 1, 2 and so 2; years 1 and 3 met give 1, 0, 1 and so 1.
  return std::max({s1, s2, s3});
}

}  // namespace

// The visitor names every kind of rule, so a new alternative in the variant does not compile until
// it gets a target here and a progress below.
i64 evolution_rule_target(const career::ConditionRule& r) {
  struct Visitor {
    i64 operator()(const rule::OwnSkill&) const { return 1; }
    i64 operator()(const rule::EndWithEffect&) const { return 1; }
    i64 operator()(const rule::Other&) const { return 1; }
    i64 operator()(const rule::Stat& s) const { return s.n; }
    i64 operator()(const rule::Fans& s) const { return s.n; }
    i64 operator()(const rule::SkillCount& s) const { return s.n; }
    i64 operator()(const rule::WinCount& s) const { return s.n; }
    i64 operator()(const rule::PlaceCount& s) const { return s.n; }
    i64 operator()(const rule::RaceList& s) const { return static_cast<i64>(s.races.size()); }
    i64 operator()(const rule::WinStreak& s) const { return s.years; }
  };
  return std::visit(Visitor{}, r);
}

// A filter field of 0, or an empty grade list, sets no restriction; all the others must hold
// together. A grade filter also demands track group 1, so a race of another group fails it even
// with an equal grade.
bool race_filter_match(const career::RaceFilter& f, i64 turn, const RaceFacts& facts,
                       i64 running_style) {
  if (!f.grades.empty() && (facts.track_group != 1 || std::find(f.grades.begin(), f.grades.end(),
                                                                facts.grade) == f.grades.end())) {
    return false;
  }
  if (f.meters != 0 && facts.distance != f.meters) return false;
  if (f.distance != 0 && distance_category(facts.distance) != f.distance) return false;
  if (f.ground != 0 && facts.ground != f.ground) return false;
  if (f.track != 0 && facts.race_track_id != f.track) return false;
  if (f.style != 0 && running_style != f.style) return false;
  return f.year == 0 || career_year(turn) == f.year;
}

bool skills_owned_any(const EvolutionContext& c, const std::vector<i64>& skill_ids) {
  return std::any_of(skill_ids.begin(), skill_ids.end(), [&](i64 id) {
    const i32 index = c.book.index_of(id);
    if (index < 0) return false;
    // The assumed skill counts although the state does not list it as learned, as in
    // skill_kind_count.
    return learned(c.state, index) || (c.assume_learned && index == c.assumed_skill);
  });
}

// Counts learned skills that share at least one bit with the mask, then adjusts for the assumed
// base skill. With one learned lower tier and the base skill both matching, the count goes 1, 0,
// 1: buying the upgrade adds no skill.
i64 skill_kind_count(const EvolutionContext& c, u32 kind_mask) {
  i64 count = 0;
  for (std::size_t i = 0; i < c.book.skills.size(); ++i) {
    if (learned(c.state, static_cast<i32>(i)) &&
        (kind_mask_of(c, static_cast<i32>(i)) & kind_mask) != 0) {
      ++count;
    }
  }
  if (!c.assume_learned || c.assumed_skill < 0) return count;
  // The base skill counts as bought, in place of the lower tiers it replaces.
  for (i32 lower = c.book.skills[static_cast<std::size_t>(c.assumed_skill)].lower_index; lower >= 0;
       lower = c.book.skills[static_cast<std::size_t>(lower)].lower_index) {
    // Takes back what the loop above counted, so the test has to be the same one; a tier that was
    // not learned or does not match was never added.
    if (learned(c.state, lower) && (kind_mask_of(c, lower) & kind_mask) != 0) --count;
  }
  if ((kind_mask_of(c, c.assumed_skill) & kind_mask) != 0) ++count;
  return count;
}

// None and 0 differ: 0 is a judged result that fails the condition, while none sends
// evolution_condition_ready to the stored progress counts.
std::optional<i64> evolution_rule_progress(const career::ConditionRule& r,
                                           const EvolutionContext& c) {
  const SimSnapshot& s = c.state.snapshot;
  struct Visitor {
    const EvolutionContext& c;
    const SimSnapshot& s;
    std::optional<i64> operator()(const rule::Stat& r) const {
      if (r.stat < 0 || r.stat >= 5) return std::nullopt;  // names no stat: cannot be judged
      return s.stats[static_cast<std::size_t>(r.stat)];
    }
    std::optional<i64> operator()(const rule::Fans&) const { return s.fans; }
    std::optional<i64> operator()(const rule::SkillCount& r) const {
      return skill_kind_count(c, r.kind_mask);
    }
    std::optional<i64> operator()(const rule::OwnSkill& r) const {
      return skills_owned_any(c, r.skill_ids) ? 1 : 0;
    }
    std::optional<i64> operator()(const rule::EndWithEffect& r) const {
      const auto& ids = s.chara_effect_ids;
      return std::find(ids.begin(), ids.end(), r.effect_id) != ids.end() ? 1 : 0;
    }
    std::optional<i64> operator()(const rule::WinCount& r) const {
      return count_races(c, [&](const RaceRun& run, const RaceFacts& facts) {
        return run.place == 1 &&
               race_filter_match(r.filter, run.turn, facts, c.state.running_style);
      });
    }
    std::optional<i64> operator()(const rule::PlaceCount& r) const {
      return count_races(c, [&](const RaceRun& run, const RaceFacts& facts) {
        // Either bound may admit the run: exact 5 with top 3 accepts places 1, 2, 3 and 5. The
        // check for place 1 or more keeps a place of 0 from passing as within the top.
        const bool placed = run.place >= 1 && (run.place == r.exact || run.place <= r.top);
        return placed && race_filter_match(r.filter, run.turn, facts, c.state.running_style);
      });
    }
    std::optional<i64> operator()(const rule::RaceList& r) const {
      return race_list_progress(r, c);
    }
    std::optional<i64> operator()(const rule::WinStreak& r) const {
      return win_streak_progress(r, c);
    }
    std::optional<i64> operator()(const rule::Other&) const { return std::nullopt; }
  };
  return std::visit(Visitor{c, s}, r);
}

bool evolution_condition_ready(const GmWorldModel& world, const SkillBook& book,
                               const SimState& state, i64 condition_id) {
  const career::EvolutionRules& rules = evolution_catalogue();
  const auto found = rules.conditions.find(condition_id);
  if (found == rules.conditions.end()) return false;
  const career::EvolutionCondition& condition = found->second;
  // The context stores a reference to the rows, so the empty table used when the world has none
  // must be an object that outlives it.
  static const RaceTrackRows kNoTracks;
  EvolutionContext context{state, book, race_tables(),
                           world.race_tracks ? *world.race_tracks : kNoTracks};
  if (auto evolution = rules.evolution_by_skill.find(condition.evolution);
      evolution != rules.evolution_by_skill.end()) {
    context.assumed_skill = book.index_of(rules.evolutions[evolution->second].base_skill_id);
    // Set when the book has the base skill and the state has not learned it. A skill already
    // learned is in the count, and assuming it as well would count it twice.
    context.assume_learned = context.assumed_skill >= 0 && !learned(state, context.assumed_skill);
  }
  const UpgradeCount* progress = nullptr;
  for (const UpgradeCount& entry : state.upgrade_progress) {
    if (entry.condition_id == condition_id) {
      progress = &entry;
      break;
    }
  }
  if (auto p = evolution_rule_progress(condition.rule, context)) {
    i64 count = *p;
    // A tallied condition takes the larger of the two counts: 2 found in the history and 5 in the
    // stored progress give 5. Without a stored entry the computed count stands.
    if (condition.career_tally) count = std::max(count, progress ? progress->current_count : 0);
    return count >= evolution_rule_target(condition.rule);
  }
  if (progress == nullptr) return false;
  // The floor of 1 keeps an entry with a total of 0 from being ready before anything was counted.
  return progress->current_count >= std::max<i64>(progress->total_count, 1);
}

std::function<bool(i64)> evolution_condition_check(const GmWorldModel& world,
                                                   const SimState& state) {
  // Captures both by reference: the world and the state must outlive the returned function, and
  // each call sees the state as it is then.
  return [&world, &state](i64 condition_id) {
    return world.skill_book != nullptr &&
           evolution_condition_ready(world, *world.skill_book, state, condition_id);
  };
}

}  // namespace velmor::engines
