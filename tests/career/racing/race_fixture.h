// A runner whose game knows one ordinary race and lets it be run without a hitch.
#pragma once

#include "career/racing/race_steps.h"
#include "career/support/runner_fixture.h"
#include "core/archive/compression.h"
#include "core/text/encoding.h"
#include "data/routes/route_tables.h"

namespace velmor::career {

// The `data` of a race start. The trainee runs from the second of two gates.
inline DynValue race_with_place(int place) {
  std::string bytes;
  // The place is stored counting from zero, so place 3 is written as 2. It is the only word that
  // varies.
  for (const int word : {4, 0, 0, 2, 0, 8, 4, 0, 2, 4, 0, 0, 0, 7, 0, place - 1, 0}) {
    // Writes each word as four bytes, lowest byte first, whatever the byte order of the machine.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
  }
  DynValue data = R"({"chara_info": {"playing_state": 3}, "race_start_info": {"race_horse_data": [
    {"viewer_id": 5, "frame_order": 1}, {"frame_order": 2}]}})"_json;
  // The reader undoes these steps in reverse order: base64 first, then gzip.
  data.set("race_scenario", base64_encode(gzip_compress(bytes)));
  return data;
}

// Sets up one known race, program 700, and standing replies for each step. A derived test changes
// the outcome by queuing a single reply or refusal in front of these.
class RaceTest : public RunnerTest {
 protected:
  static constexpr i64 kRace = 700;

  RaceTest() {
    data::RouteTables tables;
    // The trainee in home has 5,000 fans, well above the 1,000 needed here, so the entry isn't
    // held back by default.
    tables.race_map.program.set(kRace, R"({"race_instance_id": 200101, "name": "Heath Stakes",
      "distance": 1600, "ground": 1, "need_fan_count": 1000})"_json);
    data::GameDataSnapshot snapshot;
    snapshot.route_tables = std::make_shared<const data::RouteTables>(std::move(tables));
    use_game_data(std::move(snapshot));

    api.reply_always("load_career", home);
    api.reply_always("race_entry", R"({"chara_info": {"race_running_style": 1}})"_json);
    api.reply_always("race_start", race_with_place(1));
    api.reply_always("race_end", R"({"race_reward_info": {"result_rank": 1}})"_json);
    api.reply_always("race_reward");
    api.reply_always("race_continue", R"({"chara_info": {"playing_state": 2}})"_json);
    api.reply_always("race_out", R"({"chara_info": {"turn": 31}})"_json);
  }

  // Runs the race for turn 30 from its entry on, using home as it is at the time of the call;
  // change home and the settings first.
  RaceStepResult race() {
    return race_recover(runner, reply_of(home),
                        DynObject{{"program_id", kRace}, {"current_turn", 30}},
                        PendingEvents::Settle);
  }

  void set(std::string_view setting, DynValue value) {
    runner.career.settings.set(setting, std::move(value));
  }

  // Program 701 is offered but has no row in the table. One of the three continues is free, which
  // the clock tests count on.
  DynValue home = R"({
    "chara_info": {"turn": 30, "playing_state": 1, "fans": 5000, "card_id": 100101},
    "home_info": {"available_continue_num": 2, "available_free_continue_num": 1},
    "race_condition_array": [{"program_id": 700}, {"program_id": 701}]})"_json;
};

}  // namespace velmor::career
