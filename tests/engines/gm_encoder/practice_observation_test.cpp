// GM-24's view of every home turn of a practice Grand Masters career, through the state builder
// the engine hooks use, on a world loaded from the practice game's own master.mdb.
#include <algorithm>
#include <cmath>

#include "engines/gm_career_record/gm_career_record.h"
#include "engines/gm_encoder/gm_observation.h"
#include "engines/grand_masters_model/gm_loaded_model.h"
#include "engines/grand_masters_model/gm_state_build.h"
#include "engines/simulator/skill_options.h"
#include "engines/simulator/training_board.h"
#include "practice/master/master_database.h"
#include "practice/support/player.h"
#include "practice/tables/engine_tables.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// The world the shipped tables were made from.
constexpr u64 kPracticeWorld = 1;

// The world that ships with the program, on the practice game's master.mdb.
struct PracticeModel {
  TempFolder folder;
  GmLoadedModel model;

  PracticeModel() {
    const practice::World world = practice::make_world(kPracticeWorld);
    write_file_atomic(folder / "master.mdb", practice::master_database(world));
    for (const auto& [name, content] : practice::engine_tables(world))
      write_file_atomic(folder / "engine" / name, content);
    auto loaded = gm_world_load(GmManifest{}, {}, std::string(kGmBuiltinSource),
                                folder / "master.mdb", folder / "engine");
    if (!loaded) throw std::runtime_error(loaded.error());
    model.world = std::move(*loaded);
    model.sim = gm_sim_world(model.world->world);
  }
};

bool at_home_turn(const practice::Career& career) {
  return career.screen == practice::Screen::Home && career.events.empty();
}

TEST(GmPracticeObservation, EveryHomeTurnOfACareerEncodesToFiniteBoundedNumbers) {
  PracticeModel practice_model;
  const GmLoadedModel& model = practice_model.model;
  ManualClock clock;
  practice::Game game(kPracticeWorld, clock);
  practice::Player player(game);
  player.start(practice::kGrandMasters);
  GmCareerRecord record;
  int turns = 0, with_races = 0, with_targets = 0, with_partners = 0, with_skill_offers = 0,
      with_simulated_gains = 0;
  while (true) {
    player.play_until(at_home_turn);
    if (player.career().outcome != practice::Outcome::Running) break;
    const DynValue reply = player.send("load_career");
    auto wisdom = build_gm_state(model, record, reply, GmPhase::Wisdom);
    ASSERT_TRUE(wisdom.ok()) << "turn " << player.career().turn << ": " << wisdom.error();
    auto state = build_gm_state(model, record, reply, GmPhase::Command);
    ASSERT_TRUE(state.ok()) << "turn " << player.career().turn << ": " << state.error();
    EXPECT_EQ(encode_gm_observation(*wisdom, *model.world->card_tables, model.sim.pal_outings)[2],
              1.0F);
    const GmObservation obs =
        encode_gm_observation(*state, *model.world->card_tables, model.sim.pal_outings);
    for (std::size_t k = 0; k < obs.size(); ++k) {
      ASSERT_TRUE(std::isfinite(obs[k])) << "turn " << player.career().turn << " at " << k;
      ASSERT_LE(std::fabs(obs[k]), 64.0F) << "turn " << player.career().turn << " at " << k;
    }
    EXPECT_EQ(state->trainee.card_id, player.career().card_id);
    // The Skill phase's mask is the simulator's own: the model never picks an option that the
    // simulator it is trained in would not play.
    const u32 options = skill_option_mask(model.sim, state->sim);
    for (int option = 0; option <= 3; ++option) {
      EXPECT_EQ(state->skills.option_open[static_cast<std::size_t>(option)] != 0,
                skill_option_legal(options, option))
          << "turn " << player.career().turn << " option " << option;
    }
    for (const TilePartner& tile : state->tile_partners.trainings)
      with_partners += std::count(tile.partners.begin(), tile.partners.end(), 1) > 0 ? 1 : 0;
    with_skill_offers +=
        state->skills.option_open[1] | state->skills.option_open[2] | state->skills.option_open[3];
    // The simulator that looks ahead from this state trains with the cast's tables.
    with_simulated_gains += training_gains(state->sim, {})[0].gains[0] > 0 ? 1 : 0;
    ++turns;
    with_races += state->race_slots.slots[0].state != kRaceSlotEmpty ? 1 : 0;
    with_targets += state->targets.targets[0].present;
    const int turn = player.career().turn;
    player.play_until([turn](const practice::Career& c) { return c.turn != turn; });
  }
  EXPECT_GE(turns, 40);
  EXPECT_GT(with_targets, 0);
  EXPECT_GT(with_partners, turns);  // most trainings of most turns have a partner
  EXPECT_GT(with_simulated_gains, turns / 2);
  RecordProperty("turns", turns);
  RecordProperty("race_turns", with_races);
  RecordProperty("skill_offer_turns", with_skill_offers);
  RecordProperty("simulated_gain_turns", with_simulated_gains);
}

}  // namespace
}  // namespace velmor::engines
