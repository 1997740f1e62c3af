// The simulator's world model, built from the practice game's master.mdb, pays a Grand Masters
// training what the practice game pays for it, at every level of a facility and in the summer
// camp.
#include <map>

#include "engines/gm_world/practice_world_model.h"
#include "practice/career/commands.h"
#include "practice/career/training.h"
#include "practice/support/game_fixture.h"
#include "practice/world/training_yields.h"

namespace velmor::engines {
namespace {

using practice::kStatCount;

// Value by target type: the stats, energy and skill points of a training.
using Pay = std::map<int, int>;

class GrandMastersTrainingPay : public practice::GameTest {
 protected:
  // Alone on every training, in an even mood and with no conditions, the trainee is paid the base
  // row with her growth on the stats.
  void SetUp() override {
    player.start(practice::kGrandMasters);
    for (practice::Partner& partner : career().partners) partner.facility = practice::kNowhere;
    career().spirits.staff_facilities.fill(practice::kNowhere);
    career().conditions.clear();
    career().events.clear();
    career().mood = 3;
  }

  practice::Career& career() { return *account.career; }

  // The world model's pay at a training slot of a command index, as the practice game shows it.
  Pay world_pay(std::size_t index, std::size_t level_slot) const {
    const practice::Stats& growth = game.world().trainees.at(account.career->card_id).growth;
    const std::size_t slot = index * kLevelSlots + level_slot;
    Pay pay;
    for (std::size_t stat = 0; stat < kStatCount; ++stat) {
      const i64 gain = world.training.base_stats[5 * slot + stat];
      if (gain != 0)
        pay[practice::stat_target(static_cast<int>(stat))] =
            static_cast<int>(gain * (100 + growth[stat]) / 100);
    }
    pay[practice::kEnergyTarget] = static_cast<int>(world.training.base_energy[slot]);
    pay[practice::kSkillPointTarget] = static_cast<int>(world.training.base_sp[index]);
    return pay;
  }

  struct Shown {
    int level = 0;
    Pay pay;
  };
  // By command id.
  std::map<int, Shown> shown() {
    std::map<int, Shown> trainings;
    const DynValue home = ask("load_career").data["home_info"];
    for (const DynValue& command : home["command_info_array"].items()) {
      if (command["command_type"] != static_cast<int>(practice::CommandType::Training)) continue;
      Shown& training = trainings[static_cast<int>(py_int(command["command_id"]))];
      training.level = static_cast<int>(py_int(command["level"]));
      for (const DynValue& gain : command["params_inc_dec_info_array"].items())
        training.pay[static_cast<int>(py_int(gain["target_type"]))] =
            static_cast<int>(py_int(gain["value"]));
    }
    return trainings;
  }

  GmWorldModel world = world_model_of(game.world());
};

TEST_F(GrandMastersTrainingPay, ThePracticeGameShowsWhatTheWorldModelPaysAtEveryLevelAndInTheCamp) {
  for (int level = 1; level <= practice::kMaxFacilityLevel; ++level) {
    career().facility_uses.fill((level - 1) * practice::kUsesPerFacilityLevel);
    const std::map<int, Shown> trainings = shown();
    ASSERT_EQ(trainings.size(), kTrainingCommands) << level;
    for (std::size_t index = 0; index < kTrainingCommands; ++index) {
      const Shown& training = trainings.at(static_cast<int>(kCommandOrder[index]));
      EXPECT_EQ(training.level, level) << kCommandOrder[index];
      EXPECT_EQ(training.pay, world_pay(index, static_cast<std::size_t>(level)))
          << kCommandOrder[index] << " level " << level;
    }
  }

  // The camp trains at the top level, which the simulator reads there, and the world's own camp
  // rows after it say the same.
  constexpr int kFirstCampTurn = 37;
  career().turn = kFirstCampTurn;
  career().facility_uses.fill(0);
  const std::map<int, Shown> camp = shown();
  ASSERT_EQ(camp.size(), kTrainingCommands);
  for (std::size_t index = 0; index < kTrainingCommands; ++index) {
    const int command_id = practice::kFirstCampCommand + static_cast<int>(index);
    const Shown& training = camp.at(command_id);
    EXPECT_EQ(training.level, practice::kMaxFacilityLevel) << command_id;
    for (std::size_t slot = practice::kMaxFacilityLevel; slot < kLevelSlots; ++slot)
      EXPECT_EQ(training.pay, world_pay(index, slot)) << command_id << " slot " << slot;
  }

  // What the camp's speed training shows is what it pays.
  const practice::Stats stats = career().stats;
  const int skill_points = career().skill_points;
  DynValue request{DynObject{{"command_type", 1},
                             {"command_id", practice::kFirstCampCommand},
                             {"command_group_id", practice::kFirstCampCommand},
                             {"current_vital", career().energy}}};
  const DynValue after = ask("exec_command", request).data["chara_info"];
  const Pay paid{
      {practice::stat_target(practice::kSpeed),
       static_cast<int>(py_int(after["speed"])) - stats[practice::kSpeed]},
      {practice::stat_target(practice::kPower),
       static_cast<int>(py_int(after["power"])) - stats[practice::kPower]},
      {practice::kEnergyTarget, static_cast<int>(py_int(after["vital"])) - 100},
      {practice::kSkillPointTarget, static_cast<int>(py_int(after["skill_point"])) - skill_points}};
  EXPECT_EQ(paid, camp.at(practice::kFirstCampCommand).pay);
}

}  // namespace
}  // namespace velmor::engines
