// GM-24's states and decisions on a practice Grand Masters career, seen as the hooks see it: the
// practice world's master.mdb, every exchange in the career record, the reply of a home turn.
#include "engines/grand_masters_model/gm_state_build.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "career/grand_masters/venus_rows.h"
#include "core/files/files.h"
#include "engines/grand_masters_model/gm24_player.h"
#include "engines/grand_masters_model/gm_loaded_model.h"
#include "practice/game/game.h"
#include "practice/master/master_database.h"
#include "practice/support/player.h"
#include "practice/world/world.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

DenseLayer zero_layer(u64 out, u64 in) {
  DenseLayer d;
  d.n_in = in;
  d.n_out = out;
  d.weights.assign(out * in, 0.0F);
  d.bias.assign(out, 0.0F);
  return d;
}

class GmStateOfAReply : public testing::Test {
 protected:
  GmStateOfAReply() : game(1, clock) {
    const Path mdb = folder / "master.mdb";
    write_file_atomic(mdb, practice::master_database(practice::make_world(1)));
    GmManifest manifest;
    manifest.phases = {GmPhase::Command, GmPhase::Wisdom};
    manifest.trained = DynObject{};
    auto world = gm_world_load(manifest, {}, std::string(kGmBuiltinSource), mdb, folder / "engine");
    EXPECT_TRUE(world) << world.error();
    model = std::make_shared<GmLoadedModel>();
    model->package.manifest = manifest;
    model->package.network.layers = {
        zero_layer(1, kGmObsWidthV2), zero_layer(1, 1), zero_layer(kGm24Actions, 1),
        zero_layer(1, kGmObsWidthV2), zero_layer(1, 1), zero_layer(1, 1)};
    model->world = std::move(*world);
    model->sim = gm_sim_world(model->world->world);
    game.watch_calls([this](std::string_view endpoint, const DynValue& arguments,
                            const practice::Reply& reply) {
      if (reply.code != practice::kSuccess) return;
      const std::string_view name = endpoint == "career_start" ? "start" : endpoint;
      gm_career_recorder(record, "REQ", name, arguments);
      gm_career_recorder(record, "RES", name, game.envelope(practice::kPracticeViewerId, reply));
    });
  }

  // The reply of the first home turn at or after `turn`, as the hooks hand it on.
  DynValue home_turn(i64 turn) {
    player.play_until([turn](const practice::Career& c) {
      return c.turn >= turn && c.screen == practice::Screen::Home && c.events.empty();
    });
    DynValue reply = player.send("load_career");
    career::gm_command_fold(reply);
    return career::venus_reply_unfold(std::move(reply));
  }

  TempFolder folder;
  ManualClock clock;
  practice::Game game;
  GmCareerRecord record;
  std::shared_ptr<GmLoadedModel> model;
  practice::Player player{game};
};

TEST_F(GmStateOfAReply, BuildsTheScreensOfAHomeTurnAndPlansItsSkillsOnce) {
  player.start(practice::kGrandMasters);
  const DynValue reply = home_turn(14);
  const i64 turn = reply["chara_info"]["turn"].as_int().value_or(0);

  auto command = build_gm_state(*model, record, reply, GmPhase::Command);
  ASSERT_TRUE(command) << command.error();
  EXPECT_EQ(command->phase, GmPhase::Command);
  EXPECT_EQ(command->sim.snapshot.turn, turn);
  EXPECT_EQ(command->command_ids[0], 101);
  EXPECT_EQ(command->command_ids[kGmRaceCommand], 401);
  EXPECT_EQ(command->closing_flags.history_figures, 1);  // the record saw the career start
  EXPECT_EQ(record.builder.turn_summary.turn, turn);
  EXPECT_NE(record.builder.turn_summary.marker, 2);

  // The same turn again reads the plan from the record.
  record.builder.skill_plan = {{{999999}, 1}};
  auto wisdom = build_gm_state(*model, record, reply, GmPhase::Wisdom);
  ASSERT_TRUE(wisdom) << wisdom.error();
  EXPECT_EQ(wisdom->phase, GmPhase::Wisdom);
  ASSERT_EQ(record.builder.skill_plan.size(), 1U);
  EXPECT_EQ(record.builder.skill_plan[0].skill_ids, std::vector<i64>{999999});
}

TEST_F(GmStateOfAReply, AnswersTheTurnWithACommandTheScreenOffers) {
  player.start(practice::kGrandMasters);
  const DynValue reply = home_turn(3);
  const auto gm24 = gm24_player_make(model, {});
  const Gm24Answer answer = gm24->evaluate(Gm24Phase::Turn, reply, {}, record);
  ASSERT_EQ(answer.kind, Gm24Answer::Kind::Pick) << answer.line;
  // A network of zeros ties every action, and the masked pick takes the lowest: Speed.
  EXPECT_EQ(answer.id, 101);
  EXPECT_THAT(answer.line, testing::MatchesRegex("GM-24: Speed \\(p 0\\.[0-9][0-9], value "
                                                 "0\\.000, turn [0-9]+\\)"));
  const std::vector<i64> excluded = {101};
  EXPECT_NE(gm24->evaluate(Gm24Phase::Turn, reply, excluded, record).id, 101);
}

}  // namespace
}  // namespace velmor::engines
