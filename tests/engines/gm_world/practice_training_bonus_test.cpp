// The practice game pays a Grand Masters training the bonus its goddesses' levels and the spirits
// of its tree add, as the simulator works it out from the same master rows for the same state,
// shows it apart from the training's own gains, and shows those as the trainee takes them.
#include "engines/gm_world/practice_world_model.h"
#include "engines/sim_data/snapshot_reader.h"
#include "engines/simulator/training_board.h"
#include "practice/career/commands.h"
#include "practice/support/game_fixture.h"
#include "practice/world/goddesses.h"

namespace velmor::engines {
namespace {

using practice::kStatCount;
using practice::spirit_effect_group;
using practice::spirit_id_of;

constexpr std::size_t kSkillPointSlot = 5;
constexpr std::size_t kVitalSlot = 6;

SimWorld sim_world_of(const practice::World& world) {
  SimWorld sim;
  sim.model = std::make_shared<const GmWorldModel>(world_model_of(world));
  return sim;
}

class GrandMastersTrainingBonus : public practice::GameTest {
 protected:
  // Alone on every training, rested, in an even mood and with no conditions; two goddesses have
  // levels, and the tree holds leaves of four kinds and merged spirits of the lower and upper
  // nodes. Speed stands just short of 1200 and wits past it.
  void SetUp() override {
    player.start(practice::kGrandMasters);
    practice::Career& career = *account.career;
    for (practice::Partner& partner : career.partners) partner.facility = practice::kNowhere;
    career.spirits.staff_facilities.fill(practice::kNowhere);
    career.conditions.clear();
    career.events.clear();
    career.mood = 3;
    career.energy = career.max_energy;
    career.stats = {1195, 400, 420, 380, 1230};
    career.spirits.levels = {4, 3, 2};
    const auto hold = [&](int slot, int spirit, int form) {
      career.spirits.tree[static_cast<std::size_t>(slot)] = spirit;
      career.spirits.tree_groups[static_cast<std::size_t>(slot)] =
          spirit_effect_group(spirit, form);
    };
    hold(1, spirit_id_of(0, 1), practice::kLeaf);  // speed
    hold(2, spirit_id_of(1, practice::kSkillPointKind), practice::kLeaf);
    hold(3, spirit_id_of(2, 3), practice::kLeaf);  // power
    hold(4, spirit_id_of(2, 5), practice::kLeaf);  // wits
    hold(9, spirit_id_of(0, 1), practice::kLowMixed);
    hold(10, spirit_id_of(2, 3), practice::kLowSameColour);
    hold(13, spirit_id_of(0, 1), practice::kHighMixed);
  }

  SimWorld world = sim_world_of(game.world());
};

TEST_F(GrandMastersTrainingBonus, ATrainingPaysTheBonusTheSimulatorWorksOutForTheSameState) {
  const DynValue data = ask("load_career").data;
  const Outcome<SimSnapshot> snapshot = sim_snapshot_from_reply(data);
  ASSERT_TRUE(snapshot) << snapshot.error();
  ASSERT_TRUE(snapshot->venus_commands_present);
  SimState state;
  state.snapshot = *snapshot;

  // The simulator's bonus on the board the reply shows, whose gains are the trainings' own.
  BoardGains board{};
  for (std::size_t i = 0; i < kStatCount; ++i) {
    board[i].gains = state.snapshot.trainings[i].gains;
    for (std::size_t k = 0; k < kStatCount; ++k) board[i].base_gains[k] = board[i].gains[k];
  }
  const std::array<BonusGains, kStatCount> expected = training_bonus_gains(world, state, board);
  for (std::size_t i = 0; i < kStatCount; ++i) {
    EXPECT_NE(expected[i], BonusGains{}) << "training " << i;
    EXPECT_EQ(state.snapshot.trainings[i].bonus_gains, expected[i]) << "training " << i;
  }

  // The speed training, whose gains take speed past 1200, pays the gains it shows and the bonus
  // on top, as the simulator adds them.
  constexpr std::size_t kSpeedTraining = 0;
  const SimTraining& shown = state.snapshot.trainings[kSpeedTraining];
  ASSERT_GT(state.snapshot.stats[0] + shown.gains[0], 1200);
  DynValue request{DynObject{{"command_type", 1},
                             {"command_id", shown.command_id},
                             {"command_group_id", shown.command_id},
                             {"current_vital", state.snapshot.vital}}};
  const Outcome<SimSnapshot> after = sim_snapshot_from_reply(ask("exec_command", request).data);
  ASSERT_TRUE(after) << after.error();
  for (std::size_t k = 0; k < kStatCount; ++k) {
    EXPECT_EQ(after->stats[k] - state.snapshot.stats[k], shown.gains[k] + shown.bonus_gains[k])
        << "stat " << k;
  }
  EXPECT_EQ(after->skill_point - state.snapshot.skill_point,
            shown.gains[kSkillPointSlot] + shown.bonus_gains[kSkillPointSlot]);
  EXPECT_EQ(after->vital - state.snapshot.vital, shown.gains[kVitalSlot]);
}

// The world model's training arithmetic gives no speed under Slow Metabolism, and then no speed
// bonus either: the practice game shows and pays the same.
TEST_F(GrandMastersTrainingBonus, SlowMetabolismLeavesSpeedWhereItIsAsTheWorldModelHolds) {
  const Outcome<SimSnapshot> fit = sim_snapshot_from_reply(ask("load_career").data);
  ASSERT_TRUE(fit) << fit.error();
  account.career->conditions.push_back(practice::kSlowMetabolism);
  const Outcome<SimSnapshot> slowed = sim_snapshot_from_reply(ask("load_career").data);
  ASSERT_TRUE(slowed) << slowed.error();
  SimState state;
  state.snapshot = *slowed;

  // The board the simulator holds for her: the raw gains of the fit trainee, the speed taken none.
  BoardGains board{};
  for (std::size_t i = 0; i < kStatCount; ++i) {
    board[i].gains = state.snapshot.trainings[i].gains;
    for (std::size_t k = 0; k < kStatCount; ++k) {
      board[i].base_gains[k] = fit->trainings[i].gains[k];
    }
  }
  const std::array<BonusGains, kStatCount> expected = training_bonus_gains(world, state, board);
  for (std::size_t i = 0; i < kStatCount; ++i) {
    const SimTraining& shown = state.snapshot.trainings[i];
    EXPECT_EQ(shown.gains[0], 0) << "training " << i;
    EXPECT_EQ(shown.bonus_gains, expected[i]) << "training " << i;
    for (std::size_t k = 1; k < kStatCount; ++k) {
      EXPECT_EQ(shown.gains[k], fit->trainings[i].gains[k]) << "training " << i << ", stat " << k;
    }
  }
  EXPECT_GT(fit->trainings[0].gains[0], 0);

  const SimTraining& speed = state.snapshot.trainings[0];
  DynValue request{DynObject{{"command_type", 1},
                             {"command_id", speed.command_id},
                             {"command_group_id", speed.command_id},
                             {"current_vital", state.snapshot.vital}}};
  const Outcome<SimSnapshot> after = sim_snapshot_from_reply(ask("exec_command", request).data);
  ASSERT_TRUE(after) << after.error();
  EXPECT_EQ(after->stats[0], state.snapshot.stats[0]);
}

}  // namespace
}  // namespace velmor::engines
