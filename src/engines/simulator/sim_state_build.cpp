/*
 * Builds a full simulator state from one snapshot, the world's tables and the caller's context.
 * Facility levels and route races come first, then the shared support and event tables, outings,
 * running style and skills. The race rules run last because they replace some of what the route
 * step wrote. Tables given in the context win over those derived from the world. Pieces the world
 * lacks, such as the skill book, leave their part of the state at its defaults.
 */
#include "engines/simulator/sim_state_build.h"

#include <algorithm>
#include <map>

#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/deck_bonus.h"
#include "engines/simulator/live_turn.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/route_targets.h"
#include "engines/simulator/sim_rng.h"
#include "engines/simulator/skill_lookups.h"
#include "engines/simulator/support_tables.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

constexpr i64 kLastTurn = 78;
constexpr i64 kPointsPerLevel = 30;
constexpr i64 kDefaultContinues = 3;
constexpr u32 kScheduleSite = 0x20;
constexpr i64 kCharacterRoute = 100;
constexpr i64 kScenarioRoute = 5;

void training_levels(SimState& state) {
  for (std::size_t i = 0; i < kStatCount; ++i) {
    i64& level = state.snapshot.training_levels[i];
    level = std::clamp<i64>(level, 1, 5);
    state.facility_levels[i] = level;
    // Points are set to the floor of the level, so level 1 holds 0 and level 3 holds 60.
    state.facility_points[i] = kPointsPerLevel * (level - 1);
  }
}

// Looks each route id up in three separate maps, so one id can add a turn, a target race and a fan
// target. Ids found in none of them are skipped.
void route_races(const GmWorldModel& world, SimState& state) {
  std::vector<i64> turns;
  for (const i64 id : state.snapshot.route_race_ids) {
    const auto turn = world.route_race_turns.find(id);
    // Turn 78 is left out here because it is added for every career below.
    if (turn != world.route_race_turns.end() && turn->second >= 1 && turn->second < kLastTurn) {
      turns.push_back(turn->second);
    }
    const auto goal = world.route_races.find(id);
    if (goal != world.route_races.end() && goal->second.turn >= 1 &&
        goal->second.turn < kLastTurn) {
      const RouteRaceGoal& g = goal->second;
      state.target_races.push_back(
          {g.turn, g.condition_value_1, g.condition_id, g.distance, g.grade, u8(g.dirt ? 1 : 0)});
    }
    const auto fans = world.route_type3_goals.find(id);
    if (fans != world.route_type3_goals.end()) {
      state.fan_targets.push_back({fans->second.first, fans->second.second});
    }
  }
  turns.push_back(kLastTurn);
  std::sort(turns.begin(), turns.end());
  // unique removes only neighbours, so the sort has to come first.
  turns.erase(std::unique(turns.begin(), turns.end()), turns.end());
  state.no_placement_turns = turns;
  // Stable, so that races on the same turn keep the order of the snapshot's route ids.
  std::stable_sort(
      state.target_races.begin(), state.target_races.end(),
      [](const TargetRaceEntry& a, const TargetRaceEntry& b) { return a.turn < b.turn; });
  std::sort(state.fan_targets.begin(), state.fan_targets.end(),
            [](const FanTarget& a, const FanTarget& b) {
              return a.turn != b.turn ? a.turn < b.turn : a.fans < b.fans;
            });
}

// A state built from a reply alone takes the events of its trainee and deck cards from the world's
// event pool, as the deck's own tables would bring them.
std::shared_ptr<const SimDeckTable> deck_event_tables(const GmWorldModel& world,
                                                      const SimSnapshot& s) {
  // Without an event pool the state carries no scenario tables, and the scheduled stories are then
  // skipped.
  if (!world.events) return nullptr;
  auto deck = std::make_shared<SimDeckTable>();
  deck->scheduled_events = scheduled_events_for(*world.events, s.card_id);
  deck->deck_events = deck_event_lists(
      *world.events, std::vector<i64>(s.support_card_ids.begin(), s.support_card_ids.end()));
  deck->random_events = trainee_event_pool(*world.events, s.card_id);
  return deck;
}

// Works out, for each deck position, how many outings remain, whether one is open now and whether
// the card's outing stage has begun. Cards that offer no outings get 0 in all three.
void outings(const SimBuildContext& context, SimState& state) {
  const SimSnapshot& s = state.snapshot;
  for (std::size_t p = 0; p < kDeckSlots; ++p) {
    const i64 card = s.support_card_ids[p];
    const bool offers = deck_card_offers_outings(context.support_tables.get(), card);
    std::optional<std::size_t> row;
    for (std::size_t i = 0; i < s.eval_target_ids.size(); ++i) {
      // Deck positions count from 0 here and from 1 in the target ids; the first match is taken.
      if (s.eval_target_ids[i] == static_cast<i64>(p) + 1) {
        row = i;
        break;
      }
    }
    // The lists may be shorter than eval_target_ids, so both the row and its bounds are checked
    // before reading.
    auto at = [&](const auto& list, auto fallback) {
      return row && *row < list.size() ? list[*row] : fallback;
    };
    const i64 step = at(s.outing_steps, i64{0});
    const bool outing = at(s.eval_is_outing, false);
    const i64 bond = at(s.evaluations, i64{0});
    // A chain of 5 with 2 steps done leaves 3; a step count beyond the chain goes negative and is
    // stored as 0.
    const i64 left = pal_chain_length(card) - step;
    state.pal_outings_left[p] = offers ? std::max<i64>(0, left) : 0;
    state.card_unlocked[p] = offers && row && left > 0 && outing ? 1 : 0;
    // A position without a threshold uses 0, so any positive bond is then enough for the stage.
    const i64 threshold = p < context.bond_thresholds.size() ? context.bond_thresholds[p] : 0;
    state.card_stage[p] =
        offers && (step >= 1 || state.card_unlocked[p] == 1 || bond > threshold) ? 1 : 0;
  }
}

// Takes the context's style if it is 1 to 4, then the snapshot's, and otherwise the style with the
// best aptitude.
i64 running_style(const SimBuildContext& context, const SimSnapshot& s) {
  if (context.running_style && *context.running_style >= 1 && *context.running_style <= 4) {
    return *context.running_style;
  }
  if (s.race_running_style >= 1 && s.race_running_style <= 4) return s.race_running_style;
  const std::array<i64, 3> front{s.proper_running_style_nige, s.proper_running_style_senko,
                                 s.proper_running_style_sashi};
  // Ties go to the earlier style, as each later one must be strictly better. Aptitudes 6, 7, 7 and
  // 7 choose index 1, which is returned as style 2; four equal values give style 1.
  const std::size_t i = front[2] > front[0] && front[2] > front[1] ? 2
                        : front[0] < front[1]                      ? 1
                                                                   : 0;
  return s.proper_running_style_oikomi > front[i] ? 4 : static_cast<i64>(i) + 1;
}

// Hint arrays follow the book's group_rarities and learned flags its skills, index for index, so
// the state is usable only with the book it was built from.
void skills(const SkillBook& book, const SimBuildContext& context, SimState& state) {
  SimSkills& k = state.skill_state;
  const SimSnapshot& s = state.snapshot;
  k.hint_levels.assign(book.group_rarities.size(), 0);
  k.slot_bought.assign(book.group_rarities.size(), 0);
  for (const SkillTip& tip : s.skill_tips) {
    const std::pair<i64, i64> pair{tip.group_id, tip.rarity};
    // The binary search needs group_rarities in ascending order of group, then rarity. It may stop
    // at a neighbouring pair, hence the equality test after it.
    const auto at = std::lower_bound(book.group_rarities.begin(), book.group_rarities.end(), pair);
    if (at != book.group_rarities.end() && *at == pair) {
      k.hint_levels[static_cast<std::size_t>(at - book.group_rarities.begin())] =
          static_cast<u8>(std::clamp<i64>(tip.level, 0, 5));
    }
  }
  k.learned.assign(book.skills.size(), 0);
  for (const SkillLevel& skill : s.skills) {
    const i32 at = book.index_of(skill.skill_id);
    // The lower bound of 1 keeps a listed skill marked as learned, and 255 is the most a byte can
    // hold.
    if (at >= 0)
      k.learned[static_cast<std::size_t>(at)] =
          static_cast<u8>(std::clamp<i64>(skill.level, 1, 255));
  }
  const bool any_disabled =
      std::any_of(context.disabled_skills.begin(), context.disabled_skills.end(),
                  [&](i64 id) { return book.index_of(id) >= 0; });
  // The list stays empty unless the book holds at least one disabled skill, so readers must accept
  // an empty list as nothing disabled.
  k.disabled.clear();
  if (any_disabled) {
    k.disabled.assign(book.skills.size(), 0);
    for (const i64 id : context.disabled_skills) {
      const i32 at = book.index_of(id);
      if (at >= 0) k.disabled[static_cast<std::size_t>(at)] = 1;
    }
  }
  i64 velocity = 0;
  for (std::size_t i = 0; i < k.learned.size(); ++i) {
    // Each skill counts once, whatever its level.
    if (k.learned[i] != 0 && book.skills[i].raises_velocity) ++velocity;
  }
  state.skill_bonus_total = velocity;
  k.discount = skill_discount_held(s);
}

// Picks one race from each random group on every turn. The seed is fixed, so the same race tables
// give every state the same schedule.
std::vector<ScheduledPair> schedule_random_races(const RaceTables& tables) {
  std::vector<ScheduledPair> pairs;
  SimRng rng = sim_rng_at_site(1, 0, kScheduleSite, 0, 0);
  for (i64 t = 1; t <= kLastTurn; ++t) {
    std::vector<std::pair<i64, std::vector<i64>>> groups;  // in order of first appearance
    for (const ProgramRow* row : programs_at_turn(tables, t)) {
      if (row->random_group == 0) continue;
      auto group = std::find_if(groups.begin(), groups.end(),
                                [&](const auto& g) { return g.first == row->random_group; });
      // Groups stay in order of first appearance because one generator serves all turns: another
      // order would hand the draws to different groups. The iterator is taken afresh, since
      // push_back may move the storage.
      if (group == groups.end()) {
        groups.push_back({row->random_group, {}});
        group = groups.end() - 1;
      }
      group->second.push_back(row->id);
    }
    for (const auto& [random_group, ids] : groups) {
      // A group is created together with its first id, so the list is never empty here and the
      // index is valid.
      pairs.push_back({t, ids[sim_rng_below(rng, static_cast<u32>(ids.size()))]});
    }
  }
  return pairs;
}

// Sets up the random schedule, target list, continues and fan bonus. It needs the snapshot in
// place, and its open turns and fan targets overwrite those of route_races, while target_races is
// left alone.
void race_rules(const SimWorld& world, const SimBuildContext& context, SimState& state) {
  const RaceTables& tables = world.race_tables();
  const SimSnapshot& s = state.snapshot;
  state.scheduled_pairs = schedule_random_races(tables);
  std::vector<i64> ids;
  for (const i64 id : s.route_race_ids) {
    if (id > 0) ids.push_back(id);
  }
  state.targets =
      ids.empty() ? chara_route_targets(tables, s.card_id / 100) : target_list_build(tables, ids);
  // No value means 3 continues; a given 5 becomes 3 and a negative one 0.
  state.retries_left = std::clamp<i64>(context.race_continues.value_or(kDefaultContinues), 0, 3);
  state.retry_allowed = context.retry_allowed;
  std::vector<DeckCard> deck;
  for (std::size_t p = 0; p < kDeckSlots; ++p)
    deck.push_back({s.support_card_ids[p], s.support_card_exp[p]});
  state.fan_bonus = deck_fan_bonus(tables, deck);
  state.no_placement_turns = open_target_turns(state.targets);
  state.fan_targets = fan_targets_of(state.targets);
}

}  // namespace

i64 pal_chain_length(i64 card_id) {
  if (card_id == 10074 || card_id == 30080) return 3;
  return card_id == 30081 ? 7 : 5;
}

std::vector<RouteTarget> chara_route_targets(const RaceTables& tables, i64 chara_id) {
  const RouteRow* route = nullptr;
  for (const RouteRow& row : tables.routes) {
    if (row.scenario_id != 0 || row.chara_id != chara_id) continue;
    // The lowest priority wins, and the lowest id among equals, so the result does not depend on
    // the order of the rows: priority 1 with id 9 beats priority 2 with id 3.
    if (route == nullptr || row.priority < route->priority ||
        (row.priority == route->priority && row.id < route->id)) {
      route = &row;
    }
  }
  std::vector<const RouteTarget*> own;
  std::vector<const RouteTarget*> scenario;
  for (const auto& [id, race] : tables.route_races) {
    const bool determined =
        race.determine_race == 0 || race.determine_race == 1 || race.determine_race == 4;
    if (route != nullptr && race.race_set == route->race_set &&
        race.scenario_group == kCharacterRoute && determined) {
      own.push_back(&race);
    }
    // Scenario races are taken even when the character has no route of its own.
    if (race.scenario_group == kScenarioRoute) scenario.push_back(&race);
  }
  // The map keeps no order of its own: ids go in ascending, which the build then sorts by turn.
  auto by_id = [](const RouteTarget* a, const RouteTarget* b) { return a->id < b->id; };
  std::sort(own.begin(), own.end(), by_id);
  std::sort(scenario.begin(), scenario.end(), by_id);
  std::vector<i64> ids;
  for (const RouteTarget* race : own) ids.push_back(race->id);
  for (const RouteTarget* race : scenario) ids.push_back(race->id);
  return target_list_build(tables, ids);
}

SimState sim_state_build(const SimWorld& world, const SimBuildContext& context,
                         SimSnapshot snapshot) {
  SimState state;
  state.snapshot = std::move(snapshot);
  training_levels(state);
  route_races(world.gm(), state);
  state.support_tables = context.support_tables;
  if (!state.support_tables && world.support_source) deck_support_tables(world, state);
  state.scenario_tables = context.deck_tables;
  // This reads the card ids from the state's snapshot, because the parameter has already been
  // moved from.
  if (!state.scenario_tables) state.scenario_tables = deck_event_tables(world.gm(), state.snapshot);
  outings(context, state);
  state.running_style = running_style(context, state.snapshot);
  if (const auto& book = world.gm().skill_book) skills(*book, context, state);
  if (world.plays(rule_bit::races)) race_rules(world, context, state);
  // Every built state starts with the same seed and stream; a caller that wants other luck must
  // change one of them.
  state.rng_seed = 1;
  state.rng_stream = 0;
  return state;
}

}  // namespace velmor::engines
