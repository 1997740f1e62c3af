#include "career/mant/race_gear.h"

#include <algorithm>

#include "career/mant/mant_session.h"
#include "career/races/race_lookups.h"
#include "career/state/reply_readers.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/routes/route_tables.h"

namespace velmor::career {
namespace {

using item::kArtisanCleatHammer;
using item::kMasterCleatHammer;

// Up to this turn a marked race always gets its gear, and no other race gets any.
constexpr i64 kLastTurnWithoutReserve = 60;
// After this turn spare gear goes to a race of any grade.
constexpr i64 kLastTurnForG1Only = 61;
// The two races that are worth gear twice over.
constexpr i64 kListedRaceInstances[] = {101901, 102301};
constexpr i64 kClimaxRaces = std::ssize(kClimaxTurns);
constexpr std::string_view kClimaxKeyPrefix = "TS_CLIMAX_";

struct ResolvedRace {
  i64 turn = 0;  // 0 when unknown
  i64 program_id = 0;
};

// The race at hand, and the career that it is part of.
struct GearRace {
  const DynValue& settings;
  const data::RaceMap& race_map;
  bool eclipse;
  i64 turn;
  i64 program_id;
  i64 climax;  // its number among the Climax races, or 0
};

// What speaks for and against spending one kind of gear on a race.
struct GearDemand {
  bool marked = false;
  i64 reserved = 0;      // for the races to come
  i64 listed_ahead = 0;  // how many of those are listed races
};

// A preset names a race by its id in the calendar or by its program, as a number or in digits.
ResolvedRace race_turn_resolve(const GearRace& race, const DynValue& reference) {
  const std::string_view text = str_trim(reference.text());
  const i64 id = (is_ascii_digits(text) ? parse_plain_int(text) : json_int(reference)).value_or(0);
  if (const DynValue* row = race.race_map.meta.find(id)) {
    return {.turn = (*row)["turn"].as_int().value_or(0),
            .program_id = (*row)["program_id"].as_int().value_or(0)};
  }
  return {.turn = next_running_turn(race.race_map, id, race.turn).value_or(0), .program_id = id};
}

i64 race_instance_of(const data::RaceMap& race_map, i64 program_id) {
  return data::program_row_get(race_map, program_id)["race_instance_id"].as_int().value_or(0);
}

bool race_listed_for_hammers(const data::RaceMap& race_map, i64 program_id) {
  return contains(kListedRaceInstances, race_instance_of(race_map, program_id));
}

i64 climax_number_of(const data::RaceMap& race_map, i64 program_id, i64 turn) {
  const std::string label = race_label(race_map, program_id);
  for (i64 number = 1; number <= kClimaxRaces; ++number) {
    if (contains(label, fmt::format("Climax Race {}", number))) return number;
  }
  const i64* found = std::ranges::find(kClimaxTurns, turn);
  return found == std::end(kClimaxTurns) ? 0 : found - kClimaxTurns + 1;
}

// The races that carry one mark, "stats" or "fans".
struct MarkedRaces {
  std::set<i64> programs;
  std::set<i64> climaxes;
};

MarkedRaces marked_races(const GearRace& race, std::string_view mark) {
  MarkedRaces marked;
  for (const auto& [key, options] : race.settings["extra_race_options"].members()) {
    if (!options[mark].as_bool().value_or(false)) continue;
    if (key.starts_with(kClimaxKeyPrefix)) {
      marked.climaxes.insert(parse_plain_int(key.substr(kClimaxKeyPrefix.size())).value_or(0));
    } else if (const i64 program_id = race_turn_resolve(race, key).program_id; program_id != 0) {
      marked.programs.insert(program_id);
    }
  }
  return marked;
}

GearDemand gear_demand(const GearRace& race, std::string_view mark) {
  const MarkedRaces marked = marked_races(race, mark);
  GearDemand demand{.marked = race.climax != 0 ? marked.climaxes.contains(race.climax)
                                               : marked.programs.contains(race.program_id)};
  for (const DynValue& booking : race.settings["extra_race_list"].items()) {
    const auto [turn, program_id] = race_turn_resolve(race, booking);
    if (turn <= race.turn || !marked.programs.contains(program_id)) continue;
    ++demand.reserved;
    if (race_listed_for_hammers(race.race_map, program_id)) ++demand.listed_ahead;
  }
  for (i64 number = 1; number <= kClimaxRaces; ++number) {
    const bool wanted = number > 1 || race.eclipse || marked.climaxes.contains(number);
    if (wanted && race.turn < kClimaxTurns[number - 1]) ++demand.reserved;
  }
  return demand;
}

bool has_spare(const GearDemand& demand, i64 held) {
  return held - demand.reserved > demand.listed_ahead;
}

bool gear_is_due(const GearRace& race, const GearDemand& demand, i64 held) {
  if (held == 0) return false;
  const bool requested = demand.marked || race.climax > 1;
  if (race.turn <= kLastTurnWithoutReserve) return requested;
  if (requested) {
    // A listed race may take one from the reserve.
    const bool listed =
        race.turn < kClimaxTurns[1] && race_listed_for_hammers(race.race_map, race.program_id);
    return demand.reserved - (listed ? 1 : 0) < held;
  }
  const bool g1 = std::to_string(race_instance_of(race.race_map, race.program_id)).starts_with('1');
  return (g1 || race.turn > kLastTurnForG1Only) && has_spare(demand, held);
}

// The eclipse rules keep a Master Cleat Hammer for each race of the Climax. 0 for no hammer.
i64 hammer_choice(const GearRace& race, const GearDemand& demand, const ItemList& held) {
  const i64 artisans = held.count(kArtisanCleatHammer);
  const i64 masters = held.count(kMasterCleatHammer);
  if (!race.eclipse || race.climax != 0)
    return masters > 0 ? kMasterCleatHammer : kArtisanCleatHammer;

  const i64 climaxes_ahead =
      std::ranges::count_if(kClimaxTurns, [&](i64 turn) { return race.turn < turn; });
  if (artisans > 0 && (demand.marked || artisans > climaxes_ahead - masters)) {
    return kArtisanCleatHammer;
  }
  return masters > climaxes_ahead ? kMasterCleatHammer : 0;
}

}  // namespace

ItemList race_gear_choose(const DynValue& settings, const MantConfig& config,
                          const data::RaceMap& race_map, const MantTurnSnapshot& snapshot,
                          i64 program_id) {
  constexpr i64 kHammers[] = {kArtisanCleatHammer, kMasterCleatHammer};
  const GearRace race{.settings = settings,
                      .race_map = race_map,
                      .eclipse = config.eclipse,
                      .turn = snapshot.turn,
                      .program_id = program_id,
                      .climax = climax_number_of(race_map, program_id, snapshot.turn)};
  const i64 hammers = snapshot.held_items.total(kHammers);
  const i64 glow_sticks = snapshot.held_items.count(item::kGlowSticks);
  const GearDemand stats = gear_demand(race, "stats");
  const GearDemand fans = gear_demand(race, "fans");

  ItemList gear;
  if (gear_is_due(race, stats, hammers)) gear.add(hammer_choice(race, stats, snapshot.held_items));
  if (gear_is_due(race, fans, glow_sticks)) gear.add(item::kGlowSticks);

  const std::string name = race_name_text(race_map, program_id);
  kMantLog.info(
      "MANT race gear: {} - hammers held {}, reserved {}; glow sticks held {}, reserved {}",
      name.empty() ? fmt::format("Race ID: {}", program_id) : name, hammers, stats.reserved,
      glow_sticks, fans.reserved);
  return gear;
}

}  // namespace velmor::career
