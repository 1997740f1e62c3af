/*
 * Plays Grand Masters careers in the practice game with a randomly exploring player and records
 * what the game replied around each decision. A career runs as one loop that stops at events, home
 * turns and goddess races, answers whichever is due and stores the replies or snapshots from
 * before and after. Race results are read from the binary replay the game sends. The functions at
 * the end turn recorded turns into simulator states and step inputs, and play many seeds in
 * parallel. The draws come from streams keyed by the career seed, so the order in which they are
 * taken is part of the result.
 */
#include "fit_gm_sim/career_watch.h"

#include <algorithm>
#include <bit>
#include <optional>

#include <fmt/format.h>

#include "career/grand_masters/venus_rows.h"
#include "core/archive/compression.h"
#include "core/text/encoding.h"
#include "engines/grand_masters/gm_turn_view.h"
#include "engines/sim_data/race_tables.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/race_slots.h"
#include "engines/simulator/sim_state_build.h"
#include "engines/skill_book/skill_book.h"
#include "fit_gm_sim/parallel_for.h"
#include "fit_gm_sim/skill_shopping.h"
#include "fit_policy/counter_stream.h"
#include "practice/career/commands.h"
#include "practice/game/game.h"
#include "practice/support/player.h"
#include "support/support.h"

namespace velmor::fit {
namespace {

using engines::SimAction;
using engines::SimActionKind;

// The stream of the exploring player's draws, and that of its answers to events.
constexpr u64 kExploreStream = 91;
constexpr u64 kEventStream = 93;
// The last turn of a Grand Masters career: no post-race story follows its race.
constexpr i64 kLastCareerTurn = 78;
// How often the exploring player takes each kind of move, in per cent of the home turns that
// offer it; a training takes what is left.
constexpr u64 kRacePercent = 14;
constexpr u64 kRestPercent = 9;
constexpr u64 kOutingPercent = 7;
constexpr u64 kInfirmaryPercent = 60;  // of the turns that offer the infirmary
constexpr u64 kWisdomPercent = 50;     // of the turns on which a wisdom is held
constexpr u64 kClockPercent = 70;      // of the lost races that may be run again
constexpr u64 kSkillShopPercent = 25;  // of the home turns with a skill on offer
constexpr u64 kPalOutingPercent = 50;  // of the home turns with a pal's outing on offer
// A pal's outing names her by this plus her deck position.
constexpr i64 kPalByPosition = 9000;

// The result records of a race replay: finish order, finish time, the skills activated.
struct ReplayRecord {
  i64 order = 0;
  double seconds = 0;
  i64 skills = 0;
};

// Walks the replay block by block, since the position of the records depends on the lengths of the
// blocks before them. Text that does not decompress gives no records, which read_run then rejects;
// a blob that is too short throws.
std::vector<ReplayRecord> replay_records(const DynValue& data) {
  const auto bytes = gzip_decompress(base64_decode_lenient(data["race_scenario"].text()));
  if (!bytes) return {};
  const std::string& blob = *bytes;
  const auto word = [&](size_t at) -> u32 {
    if (at + 4 > blob.size()) throw runtime_error("a race replay ends early");
    u32 bits = 0;
    // Reads from the highest byte down, so the value is little-endian: the bytes 01 02 00 00 give
    // 0x0201, or 513.
    for (size_t index = at + 4; index-- > at;) bits = bits << 8 | static_cast<u8>(blob[index]);
    return bits;
  };
  // The header's length, its bytes, the horse count and the record size, two empty blocks.
  const size_t header = word(0);
  const size_t horses = word(header + 8);
  const size_t size = word(header + 16);
  // Steps over a block that starts with its own length. With a header length of 4 and an empty
  // block here, the frames start at 4 + 24 + 0 = 28.
  const size_t frames_at = header + 24 + word(header + 20);
  // Two words, count and size, precede the frames: from 28, ten frames of 50 bytes end at 28 + 8 +
  // 500 = 536. The first factor is widened so that the product cannot wrap at 32 bits.
  const size_t after_frames = frames_at + 8 + size_t{word(frames_at)} * word(frames_at + 4);
  const size_t records_at = after_frames + 4 + word(after_frames);
  std::vector<ReplayRecord> records;
  for (size_t horse = 0; horse < horses; ++horse) {
    const size_t at = records_at + horse * size;
    // Order and time are read from every record, the skill count only from records long enough to
    // hold it; a shorter record reports 0 skills.
    records.push_back({static_cast<std::int32_t>(word(at)),
                       static_cast<double>(std::bit_cast<float>(word(at + 4))),
                       size >= 12 ? static_cast<std::int32_t>(word(at + 8)) : 0});
  }
  return records;
}

// Answers the trainee's gate counted from 1, or 0 when no horse carries the viewer's id; read_run
// treats 0 as an error.
i64 own_gate(const DynValue& data, i64 viewer_id) {
  for (const DynValue& horse : data["race_start_info"]["race_horse_data"].items()) {
    if (horse["viewer_id"].as_int() == viewer_id) return horse["frame_order"].as_int().value_or(0);
  }
  return 0;
}

// What the replay of the race just started says of the trainee's run.
void read_run(const DynValue& started, i64 viewer_id, WatchedRace& race) {
  const std::vector<ReplayRecord> records = replay_records(started);
  const i64 gate = own_gate(started, viewer_id);
  // Catches both a trainee who was not found (gate 0) and a replay without records, before the
  // gate is used as an index.
  if (gate < 1 || gate > static_cast<i64>(records.size())) {
    throw runtime_error("a race replay does not hold the trainee");
  }
  const ReplayRecord& own = records[static_cast<size_t>(gate - 1)];
  race.runners = static_cast<i64>(records.size());
  // The replay counts finish orders from 0, the recorded place from 1.
  race.place = own.order + 1;
  race.activated = own.skills;
  double winner = own.seconds;
  double second = 1e18;
  for (const ReplayRecord& record : records) {
    if (record.order == 0) winner = record.seconds;
    if (record.order == 1) second = record.seconds;
  }
  // The margin is never negative for a winner: it is the lead over the second. For others it is
  // the time lost to the winner. Winning in 120.5 s against 121.0 s gives 0.5; finishing in 121.3
  // s behind a winner at 120.5 s gives 0.8.
  race.margin_s = race.place == 1 ? std::max(0.0, second - own.seconds) : own.seconds - winner;
}

std::vector<i64> owned_skills(const DynValue& data) {
  std::vector<i64> skills;
  for (const DynValue& skill : data["chara_info"]["skill_array"].items()) {
    skills.push_back(skill["skill_id"].as_int().value_or(0));
  }
  return skills;
}

std::vector<i64> factor_ids(const DynValue& member) {
  std::vector<i64> ids;
  for (const DynValue& factor : member["factor_info_array"].items()) {
    ids.push_back(factor["factor_id"].as_int().value_or(0));
  }
  return ids;
}

// Each named parent's factors, then its parents' in the order of their positions.
std::vector<std::vector<i64>> succession_of(const DynValue& home, const DynValue& start) {
  std::vector<std::vector<i64>> members;
  for (const char* key : {"succession_trained_chara_id_1", "succession_trained_chara_id_2"}) {
    for (const DynValue& veteran : home["trained_chara"].items()) {
      // The outer loop runs over the two parent keys, so the first parent's family comes first
      // wherever the veterans stand in the list. A parent who is not in the list adds nothing.
      if (veteran["trained_chara_id"] != start[key]) continue;
      members.push_back(factor_ids(veteran));
      std::vector<const DynValue*> ancestors;
      for (const DynValue& ancestor : veteran["succession_chara_array"].items()) {
        ancestors.push_back(&ancestor);
      }
      // Only pointers into `home` are sorted, so the reply stays as it was. Ancestors with equal
      // or absent positions keep the reply's order.
      std::ranges::stable_sort(ancestors, {}, [](const DynValue* a) {
        return (*a)["position_id"].as_int().value_or(0);
      });
      for (const DynValue* ancestor : ancestors) members.push_back(factor_ids(*ancestor));
    }
  }
  return members;
}

// Plays one career and collects it in watched_, which watch moves out at the end, so an instance
// serves for a single call. Event answers have a stream of their own: the number of events
// answered does not shift the draws for races, commands and purchases.
class Watcher {
 public:
  Watcher(u64 world_seed, u64 career_seed, const CareerPlay& play)
      : game_(world_seed, clock_),
        player_(game_),
        draws_(career_seed, kExploreStream),
        event_draws_(career_seed, kEventStream),
        play_(play) {
    watched_.seed = career_seed;
    // A career's draws are those of its number on the account.
    game_.account().careers_started = static_cast<int>(career_seed - 1);
  }

  WatchedCareer watch() {
    const DynValue home = player_.send("load");
    DynValue start = practice::start_arguments(game_, practice::kGrandMasters);
    if (play_.pal_card != 0) {
      DynValue& deck = start.slot("start_chara").slot("support_card_ids");
      // The deck is copied out, its last card replaced by the pal and the whole list put back, so
      // the pal takes the place of the card that stood last. The deck must not be empty.
      DynArray cards = deck.items();
      cards.back() = play_.pal_card;
      deck = std::move(cards);
    }
    watched_.lineage = succession_of(home, start["start_chara"]);
    player_.send("career_start", start.members());
    std::optional<WatchedTurn> open;
    while (true) {
      player_.play_until([](const practice::Career& career) {
        return !career.events.empty() || gm_at_home_or_goddess_race(career);
      });
      if (player_.career().outcome != practice::Outcome::Running) break;
      DynValue data = player_.send("load_career");
      // Events go first because no home turn or goddess race counts as reached while one waits.
      // One event is answered per pass, then the loop fetches a new reply.
      if (!data["unchecked_event_array"].items().empty()) {
        answer_event(data);
        continue;
      }
      if (player_.career().screen == practice::Screen::GoddessRaceDue) {
        goddess_race(data);
        continue;
      }
      // A turn is closed only when the next home turn arrives, so its `after` reply includes the
      // events and any goddess race in between. This comes before shopping, so that a purchase is
      // not taken for an effect of the previous turn.
      if (open) {
        open->after = data;
        watched_.turns.push_back(std::move(*open));
      }
      // After a purchase the reply in hand is out of date; the new one makes home_turn decide and
      // record from the state with the skill.
      if (shop_skill(data)) data = player_.send("load_career");
      open = home_turn(data);
    }
    // The career's last home turn has no following one, so it is stored without an `after` reply;
    // step_input_of tells such turns apart by that.
    if (open) watched_.turns.push_back(std::move(*open));
    player_.play_out();
    return std::move(watched_);
  }

 private:
  // With 14 per cent, draws 0 to 13 say yes. Every call takes one draw, so adding, dropping or
  // moving a call changes all later moves of the same seed.
  bool chance(u64 percent) { return draws_.below(100) < percent; }

  // Answers the first event waiting with an option drawn evenly among those on offer.
  void answer_event(const DynValue& data) {
    // The list must hold an event; watch checks that before calling.
    const DynValue& event = data["unchecked_event_array"].items().front();
    WatchedEvent seen{
        .story_id = event["story_id"].as_int().value_or(0),
        .turn = data["chara_info"]["turn"].as_int().value_or(0),
        .support_card_id = event["event_contents_info"]["support_card_id"].as_int().value_or(0),
        .card_id = data["chara_info"]["card_id"].as_int().value_or(0),
        .after_race_place = race_place_};
    for (const DynValue& choice : event["event_contents_info"]["choice_array"].items()) {
      seen.options.push_back(choice["select_index"].as_int().value_or(0));
    }
    // An event without options takes no draw, and the choice is sent as it was initialised.
    if (!seen.options.empty()) seen.choice = seen.options[event_draws_.below(seen.options.size())];
    seen.before = trainee_snapshot(data);
    const DynValue& after = player_.send(
        "check_event", {{"event_id", event["event_id"]}, {"choice_number", seen.choice}});
    seen.after = trainee_snapshot(after);
    watched_.events.push_back(std::move(seen));
  }

  // The raw reply goes through gm_engine_reply first. A reply the reader cannot take ends the
  // career with an error instead of leaving a gap in the record.
  static engines::SimSnapshot trainee_snapshot(const DynValue& data) {
    auto snapshot = engines::sim_snapshot_from_reply(gm_engine_reply(data));
    if (!snapshot) throw runtime_error(snapshot.error());
    return std::move(*snapshot);
  }

  // Decides in a fixed order: race, then pal outing, then an ordinary command. A race or a pal
  // outing that is carried out ends the turn's decision, so no wisdom is used with either.
  WatchedTurn home_turn(const DynValue& data) {
    const auto view = engines::gm_legal_actions(gm_engine_reply(data));
    if (!view) throw runtime_error(view.error());
    WatchedTurn turn{.before = data};
    // Events answered up to here carried the place of the last race; from this turn on they carry
    // 0 unless a new race is run.
    race_place_ = 0;
    const std::vector<i64> races = gm_open_races(data);
    const bool may_race = view->enabled[engines::kGmRaceAction] && !races.empty();
    // On a turn that allows nothing but a race the chance is not drawn at all, because the test
    // stops at race_only.
    if (may_race && (view->race_only() || chance(kRacePercent))) {
      turn.action = {SimActionKind::race};
      turn.program_id = races[draws_.below(races.size())];
      turn.place = run_race(data, turn.program_id);
      // run_race has just appended this race, and runs repeated for a clock are not appended, so
      // the last entry is the right one.
      turn.runners = watched_.races.back().runners;
      if (!view->race_only() && player_.career().turn < kLastCareerTurn) {
        // This is the place after any repeated runs, while turn.place keeps that of the first run.
        // Turns that allow only a race are left out, as is the career's last turn.
        watched_.optional_race_places.push_back(race_place_);
      }
      return turn;
    }
    if (view->enabled[engines::kGmPalOutingAction] && play_.pal_card != 0 &&
        chance(kPalOutingPercent)) {
      // When no pal would come, nothing has been sent yet and the turn goes on to an ordinary
      // command.
      if (auto outing = pal_outing(data)) return std::move(*outing);
    }
    const size_t action = pick_command(*view);
    const bool wisdom = view->spirits[engines::kGmWisdomSlot] != 0 && chance(kWisdomPercent);
    turn.action = sim_action(action);
    turn.action.use_goddess = wisdom ? 1 : 0;
    // The wisdom is spent before the command is sent, so that the command runs under it. The
    // command itself is still looked up in the reply from before.
    if (wisdom) player_.send("spirit_use");
    const DynValue* command = gm_offered_command(data, view->command_ids[action]);
    if (!command) throw runtime_error("the exploring player picked a command not on offer");
    const bool outing =
        (*command)["command_type"] == static_cast<int>(practice::CommandType::Outing);
    // An outing travels as command_id 0 with its own id in the group field; any other command
    // keeps its id and sends group 0.
    const DynValue& reply =
        player_.send("exec_command", {{"command_type", (*command)["command_type"]},
                                      {"command_id", outing ? 0 : (*command)["command_id"]},
                                      {"command_group_id", outing ? (*command)["command_id"] : 0},
                                      {"current_vital", player_.career().energy}});
    turn.result_state = reply["command_result"]["result_state"].as_int().value_or(0);
    return turn;
  }

  // Goes out with one of the pals who would come, drawn evenly; none when the reply names none.
  std::optional<WatchedTurn> pal_outing(const DynValue& data) {
    std::vector<std::pair<i64, i64>> pals;  // deck position and outings taken
    for (const DynValue& bond : data["chara_info"]["evaluation_info_array"].items()) {
      const i64 position = bond["target_id"].as_int().value_or(0);
      // Only positions 1 to 6 pass, since the position is used below as an index into the deck's
      // support cards.
      if (position < 1 || position > 6 || bond["is_outing"].as_int() != 1) continue;
      pals.emplace_back(position, bond["story_step"].as_int().value_or(0));
    }
    if (pals.empty()) return std::nullopt;
    const auto [position, taken] = pals[draws_.below(pals.size())];
    // Positions count from 1, the card array from 0: position 3 reads card 2 and is sent as
    // select_id 9003.
    const auto slot = static_cast<std::size_t>(position - 1);
    WatchedPalOuting seen{.turn = data["chara_info"]["turn"].as_int().value_or(0),
                          .outings_before = taken,
                          .before = trainee_snapshot(data)};
    seen.support_card_id = seen.before.support_card_ids[slot];
    const DynValue& reply = player_.send(
        "exec_command", {{"command_type", static_cast<int>(practice::CommandType::Outing)},
                         {"command_id", 0},
                         {"command_group_id", practice::kPalOutingCommand},
                         {"select_id", kPalByPosition + position},
                         {"current_vital", player_.career().energy}});
    seen.after = trainee_snapshot(reply);
    // The outing is recorded twice: here with snapshots from both sides of the command, and as an
    // ordinary turn whose `after` reply is filled in at the next home turn.
    watched_.pal_outings.push_back(std::move(seen));
    WatchedTurn turn{.before = data, .action = {SimActionKind::pal_outing}};
    turn.result_state = reply["command_result"]["result_state"].as_int().value_or(0);
    return turn;
  }

  // Now and then one of the skills on offer, so that races are run with and without each; the
  // turn then starts from the reply after the purchase.
  bool shop_skill(const DynValue& data) {
    // Leaves before any draw, so a career without shopping spends none of the stream on it.
    if (play_.shopping == SkillShopping::none) return false;
    const auto offers = skill_purchases_on_offer(data, *engines::builtin_skill_book());
    if (offers.empty() || !chance(kSkillShopPercent)) return false;
    const std::vector<i64>& purchase = offers[draws_.below(offers.size())];
    // A purchase that fails answers false and does not end the career; watch then goes on with the
    // reply it already had.
    return attempt([&] {
             player_.send("gain_skills", skill_purchase_request(purchase));
             return true;
           })
        .value_or(false);
  }

  // Every command on offer but the pal outing, which the simulator's tables hold no row for.
  size_t pick_command(const engines::GmTurnView& view) {
    const auto open = [&](size_t action) { return view.enabled[action]; };
    if (open(engines::kGmInfirmaryAction) && chance(kInfirmaryPercent)) {
      return engines::kGmInfirmaryAction;
    }
    // One draw covers rest and outing: 0 to 8 rests, 9 to 15 goes out, 16 to 99 trains. If rest is
    // closed, a draw of 5 is still below 16 and becomes an outing when that is open.
    const u64 draw = draws_.below(100);
    if (draw < kRestPercent && open(engines::kGmRestAction)) return engines::kGmRestAction;
    if (draw < kRestPercent + kOutingPercent && open(engines::kGmOutingAction)) {
      return engines::kGmOutingAction;
    }
    std::vector<size_t> trainings;
    for (size_t slot = 0; slot < engines::kGmTrainings; ++slot) {
      if (open(slot)) trainings.push_back(slot);
    }
    if (!trainings.empty()) return trainings[draws_.below(trainings.size())];
    // Reached when no training is open. Whether rest is open is not tested here; home_turn throws
    // if the game does not offer it.
    return engines::kGmRestAction;
  }

  static SimAction sim_action(size_t action) {
    switch (action) {
      case engines::kGmRestAction: return {SimActionKind::rest};
      case engines::kGmOutingAction: return {SimActionKind::outing};
      case engines::kGmInfirmaryAction: return {SimActionKind::infirmary};
      // The action number doubles as the training index. That holds because pick_command returns
      // nothing but the three cases above and training slots.
      default: return {SimActionKind::training, 0, action, 0};
    }
  }

  // Enters the race and runs it, again for a clock when the game allows and the dice say so;
  // answers the first run's place.
  i64 run_race(const DynValue& data, i64 program_id) {
    WatchedRace race{.before = data, .program_id = program_id};
    race.turn = player_.career().turn;
    race.skills = owned_skills(data);
    player_.send("race_entry", {{"program_id", program_id}});
    read_run(player_.send("race_start"), practice::kPracticeViewerId, race);
    const i64 first_place = race.place;
    race_place_ = first_place;
    watched_.races.push_back(std::move(race));
    // The place is tested before the chance, so a won race takes no draw. A third place turned
    // into a win by one clock returns 3, leaves race_place_ at 1 and counts one clock.
    for (i64 place = first_place; place > 1 && chance(kClockPercent);) {
      const bool ran_again = attempt([&] {
                               player_.send("race_continue", {{"continue_type", 2}});
                               return true;
                             }).value_or(false);
      // A refused continue ends the repeats and is not counted as a clock used.
      if (!ran_again) break;
      ++watched_.clocks_used;
      WatchedRace again;
      read_run(player_.send("race_start"), practice::kPracticeViewerId, again);
      place = again.place;
      race_place_ = place;
    }
    return first_place;
  }

  void goddess_race(const DynValue& data) {
    WatchedRace race{.before = data, .goddess = true};
    race.turn = player_.career().turn;
    race.program_id =
        data["venus_data_set"]["venus_race_condition"]["program_id"].as_int().value_or(0);
    race.skills = owned_skills(data);
    player_.send("venus_race_entry");
    // The replay of a goddess race lies one level deeper in the reply, so read_run is handed that
    // part. The race is run once, with no repeat for a clock.
    read_run(player_.send("venus_race_start")["venus_data_set"], practice::kPracticeViewerId, race);
    race_place_ = race.place;
    watched_.races.push_back(std::move(race));
  }

  // Members are built in this order: the game takes the clock and the player takes the game, so
  // neither may be declared before what it uses.
  ManualClock clock_;
  practice::Game game_;
  practice::Player player_;
  CounterStream draws_;
  CounterStream event_draws_;
  CareerPlay play_;
  WatchedCareer watched_;
  i64 race_place_ = 0;  // of the race just run, until the next home turn
};

}  // namespace

// Answers false while an event waits, whatever the screen; this is why watch names waiting events
// separately in its stop condition.
bool gm_at_home_or_goddess_race(const practice::Career& career) {
  return career.events.empty() && (career.screen == practice::Screen::Home ||
                                   career.screen == practice::Screen::GoddessRaceDue);
}

// Turned and recorded replies are kept raw, so trainee_snapshot and home_turn pass them through
// here before the engine's readers see them. gm_open_races and gm_offered_command read the raw
// form.
DynValue gm_engine_reply(DynValue reply) {
  career::gm_command_fold(reply);
  return career::venus_reply_unfold(std::move(reply));
}

// The pointer leads into `reply` and is good only as long as that reply lives. A command that is
// listed but disabled counts as not offered and gives null.
const DynValue* gm_offered_command(const DynValue& reply, u64 command_id) {
  for (const DynValue& command : reply["home_info"]["command_info_array"].items()) {
    if (command["command_id"].as_int() == static_cast<i64>(command_id) &&
        command["is_enable"].truthy())
      return &command;
  }
  return nullptr;
}

std::vector<i64> gm_open_races(const DynValue& data) {
  const i64 fans = data["chara_info"]["fans"].as_int().value_or(0);
  std::vector<i64> open;
  for (const DynValue& race : data["race_condition_array"].items()) {
    const i64 id = race["program_id"].as_int().value_or(0);
    const engines::ProgramRow* row = engines::race_table_row(id);
    // A race without a row in the table is dropped. The fan limit is inclusive: a race that needs
    // 3000 fans is open at exactly 3000.
    if (row != nullptr && row->need_fans <= fans) open.push_back(id);
  }
  return open;
}

engines::SimState reply_sim_state(const engines::SimWorld& world, engines::SimSnapshot snapshot) {
  engines::SimState state = engines::sim_state_build(world, {}, std::move(snapshot));
  // The slots are computed from the finished state, so this has to follow the build; a world that
  // does not play races keeps the slots the build gave.
  if (world.plays(engines::rule_bit::races)) {
    state.race_slots = engines::race_slots_compute(world.race_tables(), state);
  }
  return state;
}

engines::SimState watched_turn_state(const engines::SimWorld& world, const WatchedTurn& turn,
                                     engines::SimSnapshot before) {
  engines::SimState state = reply_sim_state(world, std::move(before));
  if (turn.program_id == 0 || !world.plays(engines::rule_bit::races)) return state;
  const auto& slots = state.race_slots;
  // The flag is tested along with the program, so that a number left in an empty slot does not
  // count as an offer.
  const bool offered = std::ranges::any_of(slots, [&](const engines::RaceSlot& slot) {
    return slot.target_flag != engines::RaceSlot::kEmptyRaceSlot &&
           slot.program_id == turn.program_id;
  });
  if (!offered) {
    const engines::ProgramRow* row = engines::race_table_row(world.race_tables(), turn.program_id);
    // The career did run this race, so it takes the first slot, whatever stood there, and the
    // simulated turn offers it too. Without a table row the grade is 0.
    state.race_slots[0] = {
        .program_id = turn.program_id, .grade = row != nullptr ? row->grade : 0, .target_flag = 0};
  }
  return state;
}

engines::SimStepInput step_input_of(const WatchedTurn& turn) {
  engines::SimStepInput choices;
  if (turn.program_id != 0) choices.race_entry = engines::KnownRace{.program_id = turn.program_id};
  // Another home turn followed, so the career went on past this turn's target check. For the last
  // turn the mode stays at its default.
  if (!turn.after.is_null()) choices.target_check_mode = engines::OutcomeMode::yes;
  return choices;
}

WatchedCareer gm_career_watch(u64 world_seed, u64 career_seed, const CareerPlay& play) {
  return Watcher(world_seed, career_seed, play).watch();
}

std::vector<WatchedCareer> gm_careers_watch(u64 world_seed, const std::vector<u64>& seeds,
                                            int threads, const CareerPlay& play) {
  std::vector<WatchedCareer> careers(seeds.size());
  parallel_for(seeds.size(), threads, [&](std::size_t k) {
    try {
      // Each task writes only its own element of a vector sized beforehand, so the tasks need no
      // lock and the careers come back in the order of the seeds.
      careers[k] = gm_career_watch(world_seed, seeds[k], play);
    } catch (const Error& error) {
      throw runtime_error(fmt::format("career of seed {}: {}", seeds[k], error.message()));
    }
  });
  return careers;
}

}  // namespace velmor::fit
