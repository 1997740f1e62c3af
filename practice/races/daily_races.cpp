/*
 * Plays daily races for an account, which holds at most one at a time. A held race goes from
 * Entered over Readied to Started and is let go once the client reports the right results or gives
 * it up; several races can also be run at once for passes, without being held. The finish is drawn
 * at the start, kept in RacingState and packed into a replay, and the client's report is compared
 * with it. Draws are seeded from the account, the day and the plays used, so the order of spending
 * a play and seeding matters. The functions with a RacingState parameter also work on a state
 * other than the account's own.
 */
#include <algorithm>
#include <bit>
#include <cmath>

#include "core/archive/compression.h"
#include "core/text/encoding.h"
#include "core/time/date_time.h"
#include "core/value/value.h"
#include "practice/account/veterans.h"
#include "practice/races/races_calls.h"
#include "practice/races/races_tables.h"

namespace velmor::practice {
namespace {

constexpr int kRunners = 9;
// Each result record is wider than the three fields the client reads; the raw time sits at 27.
constexpr int kRecordSize = 40;
// Not a multiple of four, so the field is unaligned; its four bytes end at 31, within the record.
constexpr int kRawTimeAt = 27;
constexpr int kFrames = 2;
constexpr int kFrameSize = 8;
constexpr int kGreatMood = 5;
// Times are whole numbers of this unit: 1450000 stands for 145 seconds.
constexpr int kTimeUnits = 10000;

// The same requests on the same day draw the same race.
u64 race_seed(const Account& account, const RacingState& racing, int salt) {
  u64 seed = static_cast<u64>(account.viewer_id) * 0x9e3779b97f4a7c15ULL;
  for (const char letter : account.racing.day)
    seed = (seed ^ static_cast<u8>(letter)) * 0x100000001b3ULL;
  // The plays used come from the state passed in, while the day comes from the account's own. Each
  // further play on one day thus changes the seed.
  return seed ^ static_cast<u64>(racing.tickets_used * 7919 + salt);
}

u64 race_seed(const Account& account, int salt) { return race_seed(account, account.racing, salt); }

// Moves the caller's seed on, so calls in a row give a sequence. The high bits are used because
// the low bits of such a generator repeat in short cycles. The result runs from 0 to below - 1,
// and below must be above 0.
int draw(u64& seed, int below) {
  seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<int>((seed >> 33) % static_cast<u64>(below));
}

// Must run before the plays used are read or a seed is made for a new day's race. It resets only
// the count of plays: a held race and the lists of played and cleared races outlast the day.
void day_turn(Account& account, i64 now) {
  RacingState& racing = account.racing;
  const std::string today = game_day_of(static_cast<double>(now));
  if (racing.day == today) return;
  racing.day = today;
  racing.tickets_used = 0;
}

// Also called for its check alone, to refuse an unknown id before anything is spent.
const DailyRaceRow& race_row(int id) {
  const auto row = std::ranges::find(kDailyRaces, id, &DailyRaceRow::id);
  require(row != kDailyRaces.end(), "there is no such daily race");
  return *row;
}

// Writes the lowest byte first on any machine: 0x01020304 becomes 04 03 02 01.
void put_word(std::string& bytes, u32 word) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
}

float seconds_of(int time) { return static_cast<float>(time) / static_cast<float>(kTimeUnits); }

// The result that the client must send back for a gate, as it reads it from the replay.
i64 reported_time(int time) {
  // Goes through the same float as the replay and then drops the fraction, so the result can
  // differ from the stored time. 1450002 becomes the float 145.000198..., which times 10000 is
  // 1450001.98 and is reported as 1450001. Comparing with the stored time itself would refuse
  // honest results.
  return static_cast<i64>(static_cast<double>(seconds_of(time)) * kTimeUnits);
}

// A header, the sizes, a small frame table, then one result record per gate.
std::string replay_of(const RacingState& racing) {
  std::string bytes;
  constexpr std::string_view kHeader = "VLMR";
  put_word(bytes, static_cast<u32>(kHeader.size()));
  bytes += kHeader;
  put_word(bytes, std::bit_cast<u32>(1.0f));
  put_word(bytes, kRunners);
  put_word(bytes, 0);
  // The sizes written must match the data that follows, here 2 * 8 = 16 bytes of frames and nine
  // records of 40 bytes.
  put_word(bytes, kRecordSize);
  put_word(bytes, 0);
  put_word(bytes, kFrames);
  put_word(bytes, kFrameSize);
  bytes.append(kFrames * kFrameSize, '\x01');
  put_word(bytes, 0);
  for (int gate = 0; gate < kRunners; ++gate) {
    // Filled with zeros first, so the bytes between and after the fields have a fixed value and
    // the record keeps its full size.
    std::string record(kRecordSize, '\0');
    std::string fields;
    // The place is written counted from 0, while the client reports it counted from 1.
    put_word(fields, static_cast<u32>(racing.finish_order[gate]));
    put_word(fields, std::bit_cast<u32>(seconds_of(racing.finish_time[gate])));
    record.replace(0, fields.size(), fields);
    std::string raw;
    // The raw time is 150 units, or 0.015 seconds, above the finish time, so the two fields can be
    // told apart.
    put_word(raw, std::bit_cast<u32>(seconds_of(racing.finish_time[gate] + 150)));
    record.replace(kRawTimeAt, raw.size(), raw);
    bytes += record;
  }
  // Base64 makes the compressed bytes fit for a JSON string.
  return base64_encode(gzip_compress(bytes));
}

void race_run(Account& account) { held_race_run(account, account.racing); }

DynArray horses_view(const Account& account) { return held_horses_view(account, account.racing); }

}  // namespace

// A better mood gives the own horse a better draw.
void held_race_run(const Account& account, RacingState& racing) {
  u64 seed = race_seed(account, racing, racing.held_race);
  std::vector<int> order(kRunners);
  for (int gate = 0; gate < kRunners; ++gate) order[gate] = gate;
  // A Fisher-Yates shuffle from the back; index + 1 as the bound lets an entry stay where it is.
  // Afterwards order[place] is the gate that finishes there.
  for (int index = kRunners - 1; index > 0; --index)
    std::swap(order[index], order[draw(seed, index + 1)]);
  // The draw from 0 to 8 is capped by mood. At mood 5 the cap is max(0, 8 - 10) = 0, a sure win;
  // at mood 3 it is 2, third at worst; at mood 1 it is 6, seventh at worst.
  const int own_place =
      std::min(draw(seed, kRunners), std::max(0, kRunners - 1 - 2 * racing.held_motivation));
  // Gate 0, the own horse, trades places with whoever stands at own_place, so each gate still has
  // exactly one place.
  std::swap(order[static_cast<size_t>(std::ranges::find(order, 0) - order.begin())],
            order[own_place]);
  racing.finish_order.assign(kRunners, 0);
  racing.finish_time.assign(kRunners, 0);
  // Turns the order round, from the gate at each place to the place of each gate. Times rise
  // strictly with the place, as the step of 2500 is larger than the highest draw of 1999: the
  // winner needs at most 1451999, the second at least 1452500.
  for (int place = 0; place < kRunners; ++place) {
    racing.finish_order[order[place]] = place;
    racing.finish_time[order[place]] = 1'450'000 + place * 2'500 + draw(seed, 2'000);
  }
  // Comes last, because the replay is built from both lists filled above.
  racing.scenario = replay_of(racing);
}

// The own horse runs from gate 1; the others belong to no one.
DynArray held_horses_view(const Account& account, const RacingState& racing) {
  DynArray horses;
  for (int gate = 1; gate <= kRunners; ++gate) {
    // Gates count from 1 here but from 0 in finish_order and finish_time, so gate 1 is index 0
    // there.
    const bool own = gate == 1;
    horses.push_back(DynObject{{"frame_order", gate},
                               {"viewer_id", own ? account.viewer_id : 0},
                               {"owner_viewer_id", own ? account.viewer_id : 0},
                               {"trained_chara_id", own ? racing.held_veteran : 0},
                               {"motivation", own ? racing.held_motivation : 3}});
  }
  return horses;
}

// The same comparison as in daily_race_check, but answered with false instead of a refusal. The
// race must have been run before, as both lists are read for every gate.
bool held_results_match(const RacingState& racing, const DynArray& results) {
  if (std::ssize(results) != kRunners) return false;
  for (int gate = 0; gate < kRunners; ++gate) {
    const DynValue& result = results[gate];
    if (!result.is_object() || try_int(result["finish_order"]) != racing.finish_order[gate] + 1 ||
        try_int(result["finish_time"]) != reported_time(racing.finish_time[gate])) {
      return false;
    }
  }
  return true;
}

// Gives 1 to 5. It depends on the plays used so far, so calling it before or after a play is spent
// can give another mood.
int held_motivation_draw(const Account& account, int race_id) {
  u64 seed = race_seed(account, race_id);
  return 1 + draw(seed, kGreatMood);
}

namespace {

// held alone tells whether a race is held; the race id, veteran and mood keep their old values.
// Callers must read the own place before this, as the finish is emptied.
void held_clear(RacingState& racing) {
  racing.held = static_cast<int>(HeldRace::None);
  racing.finish_order.clear();
  racing.finish_time.clear();
  racing.scenario.clear();
}

void require_nothing_held(const Account& account) {
  require(account.racing.held == static_cast<int>(HeldRace::None), "a daily race is still held",
          kWrongState);
}

// The deed carries the plays left after this one.
void ticket_spend(Call& call, int race_id) {
  RacingState& racing = call.account.racing;
  require(racing.tickets_used < kDailyRaceTickets, "today's daily race plays are spent",
          kNoPlaysLeft);
  ++racing.tickets_used;
  call.record(Deed::DailyRaceEntered, race_id, kDailyRaceTickets - racing.tickets_used);
}

// Each race is listed once however often it is run, and any place counts as cleared.
void race_finished(Call& call, int race_id, int place, std::string note) {
  RacingState& racing = call.account.racing;
  if (!std::ranges::count(racing.played, race_id)) racing.played.push_back(race_id);
  if (!std::ranges::count(racing.cleared, race_id)) racing.cleared.push_back(race_id);
  call.record(Deed::DailyRaceRun, race_id, place, std::move(note));
}

}  // namespace

void races_edit(Account& account, const DynValue& changes, i64 now) {
  day_turn(account, now);
  RacingState& racing = account.racing;
  if (changes.contains("legend_event_open")) {
    account.legend.event_closed = !changes["legend_event_open"].truthy();
  }
  if (changes.contains("daily_race_tickets_used")) {
    racing.tickets_used = int_argument(changes, "daily_race_tickets_used");
  }
  if (const std::string* held = changes["race_held"].as_string()) {
    // An edited race takes the first race of the table, the first veteran, or 0 if there is none,
    // and a mood of 3. Any text but "started" and "readied" means Entered.
    racing.held_race = kDailyRaces.front().id;
    racing.held_veteran = account.veterans.empty() ? 0 : account.veterans.front().id;
    racing.held_motivation = 3;
    racing.held = static_cast<int>(*held == "started"   ? HeldRace::Started
                                   : *held == "readied" ? HeldRace::Readied
                                                        : HeldRace::Entered);
    // A started race needs its finish and replay, which daily_race_check compares with and
    // daily_race_resume sends.
    if (racing.held == static_cast<int>(HeldRace::Started)) race_run(account);
  }
}

DynValue daily_race_playing_view(const Account& account) {
  return DynObject{{"state", account.racing.held}, {"daily_race_id", account.racing.held_race}};
}

DynValue daily_race_list(Call& call) {
  // Turned first, so that a new day shows its full number of plays.
  day_turn(call.account, call.now);
  const RacingState& racing = call.account.racing;
  DynArray records;
  for (const DailyRaceRow& race : kDailyRaces) {
    records.push_back(
        DynObject{{"daily_race_id", race.id},
                  {"is_played", std::ranges::count(racing.played, race.id) ? 1 : 0},
                  {"is_cleared", std::ranges::count(racing.cleared, race.id) ? 1 : 0}});
  }
  return DynObject{{"daily_race_record_array", std::move(records)},
                   {"tickets_left", kDailyRaceTickets - racing.tickets_used}};
}

DynValue daily_race_entry(Call& call) {
  day_turn(call.account, call.now);
  const int race_id = call.number("daily_race_id");
  race_row(race_id);
  const Veteran* veteran = find_veteran(call.account, call.number("trained_chara_id"));
  require(veteran != nullptr && veteran->use_type != 1, "that veteran cannot race");
  // Like the checks above, this stands before ticket_spend, so a refused entry costs no play.
  require_nothing_held(call.account);
  ticket_spend(call, race_id);

  RacingState& racing = call.account.racing;
  // Seeded after the play is spent, so the mood belongs to the new count of plays.
  u64 seed = race_seed(call.account, race_id);
  racing.held = static_cast<int>(HeldRace::Entered);
  racing.held_race = race_id;
  racing.held_veteran = veteran->id;
  racing.held_motivation = 1 + draw(seed, kGreatMood);
  // Only the last three digits of the id are used: an id ending in 004 gives 810004.
  return DynObject{{"race_instance_id", 810000 + race_id % 1000},
                   {"race_horse_data_array", horses_view(call.account)}};
}

DynValue daily_race_items(Call& call) {
  RacingState& racing = call.account.racing;
  const std::vector<int> items = ids_argument(call.arguments, "item_id_array");
  // With nothing held and no items named, the call is answered with an empty list and not refused.
  if (racing.held == static_cast<int>(HeldRace::None) && items.empty()) {
    return DynObject{{"race_horse_data_array", DynArray{}}};
  }
  require(racing.held == static_cast<int>(HeldRace::Entered), "no daily race waits for items",
          kWrongState);
  require(items.size() <= 1, "one item at most");
  // All checks are made before the loop below spends anything, so a refusal leaves the items as
  // they were.
  for (const int item : items) {
    require(item == kPleasingParfait || item == kGrandParfait, "that item does nothing in a race");
    require(call.account.items[item] >= 1, "that item is not held");
  }
  for (const int item : items) {
    call.account.items[item] -= 1;
    call.record(Deed::ItemSpent, item, 1, "daily race");
    // Either item sets the mood to the top whatever was drawn. Without an item the drawn mood
    // stays, and the race still becomes Readied.
    racing.held_motivation = kGreatMood;
  }
  racing.held = static_cast<int>(HeldRace::Readied);
  return DynObject{{"race_horse_data_array", horses_view(call.account)}};
}

DynValue daily_race_start(Call& call) {
  RacingState& racing = call.account.racing;
  require(racing.held == static_cast<int>(HeldRace::Readied), "no daily race is ready to start",
          kWrongState);
  // The style is checked but has no part in the draw; the finish depends on the seed and the mood.
  const int style = call.number("running_style");
  require(style >= 1 && style <= 4, "there is no such running style");
  require(optional_argument(call.arguments, "is_short") == 0, "a daily race is watched whole");
  race_run(call.account);
  racing.held = static_cast<int>(HeldRace::Started);
  return DynObject{{"race_scenario", racing.scenario}};
}

DynValue daily_race_check(Call& call) {
  RacingState& racing = call.account.racing;
  require(racing.held == static_cast<int>(HeldRace::Started), "no daily race waits for its result",
          kWrongState);
  const DynArray& results = list_argument(call.arguments, "race_result_array");
  // The count is checked before the loop indexes the results by gate.
  require(std::ssize(results) == kRunners, "the results do not cover the race");
  for (int gate = 0; gate < kRunners; ++gate) {
    const DynValue& result = results[gate];
    // A disagreement is refused while the race is still held, so the client can report again.
    require(result.is_object() &&
                try_int(result["finish_order"]) == racing.finish_order[gate] + 1 &&
                try_int(result["finish_time"]) == reported_time(racing.finish_time[gate]),
            "the results disagree with the race that was run");
  }
  // Read before held_clear empties the list; index 0 is the own horse, and 1 is added because
  // places are stored from 0.
  const int place = racing.finish_order[0] + 1;
  const int race_id = racing.held_race;
  held_clear(racing);
  race_finished(call, race_id, place, "single");
  return DynObject{{"rank", place}};
}

DynValue daily_race_multi(Call& call) {
  day_turn(call.account, call.now);
  const int race_id = call.number("daily_race_id");
  race_row(race_id);
  RacingState& racing = call.account.racing;
  const Veteran* veteran = find_veteran(call.account, call.number("trained_chara_id"));
  require(veteran != nullptr && veteran->use_type != 1, "that veteran cannot race");
  require(std::ranges::count(racing.cleared, race_id) > 0, "a multi race needs a cleared race");
  require_nothing_held(call.account);
  const int count = call.number("race_skip_count");
  // A reference into the account's items: the subtraction at the end changes the account, and the
  // answer then shows the new number.
  int& passes = call.account.items[kRacePass];
  require(call.number("client_own_num") == passes, "the pass count is out of date");
  require(count >= 1 && count <= passes, "not enough passes");
  // Checked for the whole count up front, so ticket_spend cannot refuse halfway through the loop.
  // With 2 plays left, a count of 3 runs no race at all.
  require(racing.tickets_used + count <= kDailyRaceTickets, "today's daily race plays are spent",
          kNoPlaysLeft);

  DynArray rewards;
  // Made once before the loop, so the races draw in sequence from one seed; the added 17 sets it
  // apart from the seed of a mood draw. Places run from 1 to 4.
  u64 seed = race_seed(call.account, race_id + 17);
  for (int race = 0; race < count; ++race) {
    ticket_spend(call, race_id);
    const int place = 1 + draw(seed, 4);
    race_finished(call, race_id, place, "multi");
    rewards.push_back(DynObject{{"rank", place}});
  }
  passes -= count;
  call.record(Deed::ItemSpent, kRacePass, count, "daily race");
  return DynObject{
      {"race_reward_array", std::move(rewards)},
      {"item_info_array", DynArray{DynObject{{"item_id", kRacePass}, {"number", passes}}}}};
}

// Changes nothing and does not turn the day, so a client can pick up a race held since the day
// before.
DynValue daily_race_resume(Call& call) {
  const RacingState& racing = call.account.racing;
  if (racing.held == static_cast<int>(HeldRace::None)) {
    return DynObject{{"state", 0}, {"race_horse_data_array", DynArray{}}};
  }
  DynObject resume{{"state", racing.held},
                   {"daily_race_id", racing.held_race},
                   {"race_horse_data_array", horses_view(call.account)}};
  // Before the start there is no replay yet, so the field is left out.
  if (racing.held == static_cast<int>(HeldRace::Started))
    resume.set("race_scenario", racing.scenario);
  return resume;
}

// Works in any held state. The play spent at entry is not given back, nor is an item used on the
// race.
DynValue daily_race_reset(Call& call) {
  RacingState& racing = call.account.racing;
  require(racing.held != static_cast<int>(HeldRace::None), "no daily race is held", kWrongState);
  const int race_id = racing.held_race;
  held_clear(racing);
  call.record(Deed::DailyRaceAbandoned, race_id);
  return DynObject{};
}

}  // namespace velmor::practice
