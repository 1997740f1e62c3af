// The simulator's world takes the fitted race documents that ship in the program, or the
// caller's, and says which of them does not read.
#include <gtest/gtest.h>

#include "engines/gm_race/field_model.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/simulator/sim_world_build.h"
#include "engines/simulator/support_tables.h"

namespace velmor::engines {
namespace {

// Leaving the documents out selects the shipped ones, while passing an empty set gives a world
// with no race, field or activation model. A race document that parses but lacks its contents
// throws instead of being taken as absent.
TEST(SimWorldBuild, TakesTheShippedRaceDocumentsOrTheCallers) {
  const auto model = std::make_shared<const GmWorldModel>();
  const SimWorld shipped = sim_world_build(model);
  ASSERT_TRUE(shipped.race_model && shipped.field_model && shipped.skill_activation);
  EXPECT_TRUE(shipped.race_model->margin_present);
  EXPECT_TRUE(shipped.race_model->activation_present);
  EXPECT_FALSE(shipped.field_model->programs.empty());
  EXPECT_FALSE(shipped.skill_activation->empty());
  ASSERT_TRUE(shipped.support_source);
  EXPECT_EQ(shipped.gm().sim_mode, model->sim_mode);

  const SimWorld bare = sim_world_build(model, {});
  EXPECT_FALSE(bare.race_model || bare.field_model || bare.skill_activation);
  EXPECT_THROW(sim_world_build(model, {.race_model = "{}"}), Error);
}

TEST(SimWorldBuild, TakesTheWorldModelsConditionOddsOrThoseOfTheCallersDocument) {
  auto model = std::make_shared<GmWorldModel>();
  // An entry lists the condition, the odds of catching it and the odds of losing it.
  model->race_model.cond = {{'T', {{2, 0.01, 0.5}}}};
  const SimWorld own = sim_world_build(model);
  ASSERT_EQ(own.condition_rules.size(), 1U);
  EXPECT_EQ(own.condition_rules[0].letter, 'T');
  EXPECT_EQ(own.condition_rules[0].entries[0].condition_id, 2);

  const SimWorld fitted =
      sim_world_build(model, {.condition_odds = R"({"cond": {"R": {"6": [0, 0.25]}, "F": {}}})"});
  // The caller's document replaces the model's odds instead of joining them, so T is gone. Letters
  // come out in sorted order, and F is kept although it has no entries.
  ASSERT_EQ(fitted.condition_rules.size(), 2U);
  EXPECT_EQ(fitted.condition_rules[0].letter, 'F');
  EXPECT_EQ(fitted.condition_rules[1].letter, 'R');
  EXPECT_EQ(fitted.condition_rules[1].entries[0].cure, 0.25);
  // The error text has to start with the 11 characters that name the failing document, so a caller
  // can tell which one was at fault. Reaching the line after the call means that nothing was
  // thrown.
  try {
    sim_world_build(model, {.condition_odds = "{"});
    ADD_FAILURE() << "a document that does not read";
  } catch (const Error& e) {
    EXPECT_EQ(std::string_view(e.what()).substr(0, 11), "risk cond: ");
  }
}

}  // namespace
}  // namespace velmor::engines
