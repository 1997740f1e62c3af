#include <algorithm>
#include <array>

#include "core/time/date_time.h"
#include "core/value/value.h"
#include "practice/account/veterans.h"
#include "practice/races/races_calls.h"

namespace velmor::practice {
namespace {

constexpr int kGreatMood = 5;

struct LegendBoss {
  int race_id = 0;
  int chara_id = 0;
  int card_id = 0;
  int grade = 0;
  int speed = 0;
};

// The permanent bosses, and the limited event's race; ids of the two rosters never overlap.
constexpr std::array<LegendBoss, 2> kPermanentBosses{
    {{201, 1009, 100901, 6, 1100}, {202, 1012, 101201, 7, 1200}}};
constexpr LegendBoss kLimitedBoss{301, 1024, 102401, 8, 1300};

void day_turn(Account& account, i64 now) {
  LegendState& legend = account.legend;
  const std::string today = game_day_of(static_cast<double>(now));
  if (legend.day == today) return;
  legend.day = today;
  legend.daily_played_race = 0;
  legend.limited_tickets_used = 0;
}

bool listed(const std::vector<int>& ids, int id) { return std::ranges::count(ids, id) > 0; }

DynValue record_view(const LegendState& legend, const LegendBoss& boss, std::string_view id_key,
                     bool played_today) {
  return DynObject{{std::string(id_key), boss.race_id},
                   {"is_played", played_today ? 1 : 0},
                   {"is_cleared", listed(legend.cleared, boss.race_id) ? 1 : 0},
                   {"boss_data", DynObject{{"chara_id", boss.chara_id},
                                           {"card_id", boss.card_id},
                                           {"final_grade", boss.grade},
                                           {"speed", boss.speed},
                                           {"stamina", boss.speed - 100},
                                           {"pow", boss.speed - 50},
                                           {"guts", 600},
                                           {"wiz", 700},
                                           {"proper_ground_turf", 7},
                                           {"proper_distance_middle", 8},
                                           {"proper_running_style_senko", 7},
                                           {"fan_count", 50000},
                                           {"skill_array", DynArray{1001, 1002}}}}};
}

LegendKind held_kind(const Account& account) {
  return static_cast<LegendKind>(account.legend.held_kind);
}

void require_held(const Account& account, LegendKind kind, HeldRace step, std::string_view what) {
  require(held_kind(account) == kind && account.legend.race.held == static_cast<int>(step), what,
          kWrongState);
}

DynValue entry_made(Call& call, LegendKind kind, int race_id, int plays_left) {
  LegendState& legend = call.account.legend;
  const Veteran* veteran = find_veteran(call.account, call.number("trained_chara_id"));
  require(veteran != nullptr && veteran->use_type != 1, "that veteran cannot race");
  legend.held_kind = static_cast<int>(kind);
  legend.race = RacingState{};
  legend.race.held = static_cast<int>(HeldRace::Entered);
  legend.race.held_race = race_id;
  legend.race.held_veteran = veteran->id;
  legend.race.held_motivation = held_motivation_draw(call.account, race_id + 500);
  call.record(Deed::LegendRaceEntered, race_id, plays_left);
  return DynObject{{"race_instance_id", 820000 + race_id},
                   {"race_horse_data_array", held_horses_view(call.account, legend.race)}};
}

// Nothing may be entered while a legend race of either kind is held.
void require_nothing_held(const Account& account) {
  require(held_kind(account) == LegendKind::None, "a legend race is still held", kWrongState);
}

DynValue items_applied(Call& call, LegendKind kind) {
  const std::vector<int> items = ids_argument(call.arguments, "item_id_array");
  RacingState& race = call.account.legend.race;
  // Asking again with no item changes nothing of a race already past that step.
  if (items.empty() && held_kind(call.account) == kind &&
      race.held > static_cast<int>(HeldRace::Entered)) {
    return DynObject{{"race_horse_data_array", held_horses_view(call.account, race)}};
  }
  require_held(call.account, kind, HeldRace::Entered, "no legend race waits for items");
  require(items.size() <= 1, "one item at most");
  for (const int item : items) {
    require(item == kPleasingParfait || item == kGrandParfait, "that item does nothing in a race");
    require(call.account.items[item] >= 1, "that item is not held");
  }
  for (const int item : items) {
    call.account.items[item] -= 1;
    call.record(Deed::ItemSpent, item, 1, "legend race");
    race.held_motivation = kGreatMood;
  }
  race.held = static_cast<int>(HeldRace::Readied);
  return DynObject{{"race_horse_data_array", held_horses_view(call.account, race)}};
}

void started(Call& call, LegendKind kind) {
  RacingState& race = call.account.legend.race;
  // The replay is drawn once: a second start hands out the same race.
  if (held_kind(call.account) == kind && race.held == static_cast<int>(HeldRace::Started)) return;
  require_held(call.account, kind, HeldRace::Readied, "no legend race is ready to start");
  const int style = call.number("running_style");
  require(style >= 1 && style <= 4, "there is no such running style");
  require(optional_argument(call.arguments, "is_short") == 0, "a legend race is watched whole");
  held_race_run(call.account, race);
  race.held = static_cast<int>(HeldRace::Started);
}

DynValue finished(Call& call) {
  LegendState& legend = call.account.legend;
  const int race_id = legend.race.held_race;
  const int place = legend.race.finish_order[0] + 1;
  if (!listed(legend.played, race_id)) legend.played.push_back(race_id);
  if (place == 1 && !listed(legend.cleared, race_id)) legend.cleared.push_back(race_id);
  legend.held_kind = static_cast<int>(LegendKind::None);
  legend.race = RacingState{};
  call.record(Deed::LegendRaceRun, race_id, place);
  return DynObject{{"rank", place}};
}

DynValue abandoned(Call& call, LegendKind kind) {
  require(held_kind(call.account) == kind, "no legend race of that kind is held", kWrongState);
  LegendState& legend = call.account.legend;
  const int race_id = legend.race.held_race;
  legend.held_kind = static_cast<int>(LegendKind::None);
  legend.race = RacingState{};
  call.record(Deed::LegendRaceAbandoned, race_id);
  return DynObject{};
}

}  // namespace

DynValue daily_legend_race_list(Call& call) {
  day_turn(call.account, call.now);
  const LegendState& legend = call.account.legend;
  require(legend.daily_played_race == 0, "no daily legend race is open today", kWrongState);
  DynArray records;
  for (const LegendBoss& boss : kPermanentBosses) {
    records.push_back(record_view(legend, boss, "daily_legend_race_id", false));
  }
  return DynObject{{"daily_legend_race_record_array", std::move(records)}};
}

DynValue legend_race_list(Call& call) {
  day_turn(call.account, call.now);
  const LegendState& legend = call.account.legend;
  require(!legend.event_closed, "no legend event is being held", kOutsideEvent);
  return DynObject{
      {"legend_race_record_array", DynArray{record_view(legend, kLimitedBoss, "legend_race_id",
                                                        legend.limited_tickets_used > 0)}},
      {"legend_race_ticket_max_num", kLegendTickets}};
}

DynValue daily_legend_race_entry(Call& call) {
  day_turn(call.account, call.now);
  const int race_id = call.number("daily_legend_race_id");
  require(std::ranges::count(kPermanentBosses, race_id, &LegendBoss::race_id) > 0,
          "there is no such daily legend race");
  require_nothing_held(call.account);
  LegendState& legend = call.account.legend;
  require(legend.daily_played_race == 0, "today's daily legend play is used", kNoPlaysLeft);
  legend.daily_played_race = race_id;
  return entry_made(call, LegendKind::Daily, race_id, 0);
}

DynValue legend_race_entry(Call& call) {
  day_turn(call.account, call.now);
  const int race_id = call.number("legend_race_id");
  LegendState& legend = call.account.legend;
  require(!legend.event_closed && race_id == kLimitedBoss.race_id, "that legend race is not open");
  require_nothing_held(call.account);
  require(legend.limited_tickets_used < kLegendTickets, "today's legend tickets are spent",
          kNoPlaysLeft);
  ++legend.limited_tickets_used;
  return entry_made(call, LegendKind::Limited, race_id,
                    kLegendTickets - legend.limited_tickets_used);
}

DynValue daily_legend_race_items(Call& call) { return items_applied(call, LegendKind::Daily); }
DynValue legend_race_items(Call& call) { return items_applied(call, LegendKind::Limited); }

DynValue daily_legend_race_start(Call& call) {
  started(call, LegendKind::Daily);
  return DynObject{};
}

DynValue legend_race_start(Call& call) {
  started(call, LegendKind::Limited);
  return DynObject{{"race_scenario", call.account.legend.race.scenario}};
}

DynValue daily_legend_race_check(Call& call) {
  require_held(call.account, LegendKind::Daily, HeldRace::Started,
               "no daily legend race waits for its result");
  return finished(call);
}

DynValue legend_race_check(Call& call) {
  require_held(call.account, LegendKind::Limited, HeldRace::Started,
               "no legend race waits for its result");
  require(held_results_match(call.account.legend.race,
                             list_argument(call.arguments, "race_result_array")),
          "the results disagree with the race that was run");
  return finished(call);
}

DynValue daily_legend_race_abandon(Call& call) { return abandoned(call, LegendKind::Daily); }
DynValue legend_race_abandon(Call& call) { return abandoned(call, LegendKind::Limited); }

}  // namespace velmor::practice
