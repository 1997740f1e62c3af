/*
 * Follows a game reply to a decision: gm_legal_actions reads it into a GmTurnView, gm_legal_set
 * narrows the actions by the caller's rules, gm_classic_observation gives the network's input and
 * gm_model_decide picks an action. The player tests take the same path through pick_purchase and
 * decide_turn, which share a wisdom pick remembered for one turn. Replies start as home_turn and
 * are then edited in place, and the networks have zero weights, so a test sets the outcome by bias
 * alone.
 */
#include "core/json/json.h"
#include "engines/grand_masters/gm_classic_decide.h"
#include "engines/grand_masters/gm_player.h"
#include "engines/grand_masters/gm_turn_view.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

DynValue command(i64 id, bool enabled, i64 type = 1) {
  return DynObject{{"command_type", type}, {"command_id", id}, {"is_enable", enabled ? 1 : 0}};
}

// A turn that offers the five trainings, rest, the outing and the infirmary.
DynValue home_turn(i64 turn) {
  DynArray commands;
  // In summer camp the trainings have ids 500 higher and rest is 304 instead of 701. Turn 37 is in
  // camp, turn 41 is not.
  const bool camp = gm_is_summer_camp(turn);
  // The ids stand in the order of the actions, not of their numbers: 105 is action 1 and 103 is
  // action 3. Rest follows at index 5, and a test below erases it by that index.
  for (const i64 id : {101, 105, 102, 103, 106})
    commands.push_back(command(camp ? id + 500 : id, true));
  commands.push_back(command(camp ? 304 : 701, true, 7));
  commands.push_back(command(301, true, 3));
  commands.push_back(command(801, false, 8));
  return DynObject{{"chara_info", DynObject{{"turn", turn},
                                            {"motivation", 3},
                                            {"vital", 60},
                                            {"max_vital", 100},
                                            {"speed", 300},
                                            {"max_speed", 1100}}},
                   {"home_info", DynObject{{"command_info_array", std::move(commands)}}}};
}

// Gives a reference into the reply itself, so edits through it change what is read later. The
// reply must still have its home_info array, since the pointer is dereferenced unchecked.
DynArray& commands_of(DynValue& reply) {
  return *reply.slot("home_info").slot("command_info_array").as_array();
}

// As a helper that returns a value it cannot stop the test, so an unreadable reply fails the
// expectation and gives an empty view.
GmTurnView view_of(const DynValue& reply) {
  auto view = gm_legal_actions(reply);
  EXPECT_TRUE(view) << view.error();
  return view ? *view : GmTurnView{};
}

TEST(GmTurnView, ReadsTheTurnAndTheCommandIdsOfSummerCamp) {
  const GmTurnView camp = view_of(home_turn(37));
  EXPECT_EQ(camp.command_ids[0], 601U);
  EXPECT_EQ(camp.command_ids[kGmRestAction], 304U);
  const GmTurnView later = view_of(home_turn(41));
  EXPECT_EQ(later.command_ids[0], 101U);
  EXPECT_EQ(later.command_ids[kGmRestAction], 701U);
  EXPECT_EQ(later.stats[0], 300);
  EXPECT_EQ(later.stat_caps[0], 1100);
  // home_turn sets max_speed alone, so the cap of the next stat is the default of 1200.
  EXPECT_EQ(later.stat_caps[1], 1200);
  EXPECT_TRUE(later.enabled[kGmRestAction]);
  EXPECT_FALSE(later.enabled[kGmInfirmaryAction]);
  // A command that is not enabled still has its id recorded.
  EXPECT_EQ(later.command_ids[kGmInfirmaryAction], 801U);
}

TEST(GmTurnView, AnOfferedRestIsNeverHiddenByTheOneThatIsNot) {
  // Both orders are tried, because a reader that simply kept the last rest, or the first, would
  // pass one of them and fail the other.
  for (const bool enabled_first : {true, false}) {
    DynValue reply = home_turn(10);
    DynArray& commands = commands_of(reply);
    // Index 5 is the rest that home_turn added after the five trainings; it makes room for the two
    // below.
    commands.erase(commands.begin() + 5);
    DynArray rests{command(304, true, 7), command(701, false, 7)};
    if (!enabled_first) std::swap(rests[0], rests[1]);
    for (DynValue& rest : rests) commands.push_back(rest);
    const GmTurnView view = view_of(reply);
    EXPECT_TRUE(view.enabled[kGmRestAction]);
    EXPECT_EQ(view.command_ids[kGmRestAction], 304U);
  }
}

TEST(GmTurnView, KeepsThePalOutingOnlyWhileAGroupStoryIsUnfinished) {
  struct Case {
    std::optional<i64> own_step;
    bool kept;
  };
  // The two members of the group stand at step 1 in both cases that have a story. The outing stays
  // while the card's own step is 1 as well, and goes when that step is 2 or when there is no
  // evaluation row at all.
  for (const Case& row : {Case{1, true}, Case{2, false}, Case{std::nullopt, false}}) {
    DynValue reply = home_turn(10);
    commands_of(reply).push_back(command(390, true, 3));
    if (row.own_step) {
      reply.slot("chara_info")
          .set("evaluation_info_array",
               DynArray{DynObject{
                   {"target_id", 1},
                   {"evaluation", 50},
                   {"is_outing", 1},
                   {"story_step", *row.own_step},
                   {"group_outing_info_array",
                    DynArray{DynObject{{"story_step", 1}}, DynObject{{"story_step", 1}}}}}});
    }
    EXPECT_EQ(view_of(reply).enabled[kGmPalOutingAction], row.kept) << row.own_step.value_or(-1);
  }
}

TEST(GmTurnView, CountsATrainingsPartnersAndReadsTheGoddesses) {
  DynValue reply = home_turn(10);
  DynValue& speed = commands_of(reply)[0];
  // Five partners go in and four are counted: 1 and 2 as supports, 102 and 103 as special
  // partners. Partner 7 counts as neither.
  speed.set("training_partner_array", DynArray{1, 2, 102, 103, 7});
  speed.set("tips_event_partner_array", DynArray{2});
  // The gain of 12.9 is cut to 12, not rounded. Target type 30 is the skill points, kept after the
  // five stats at index 5.
  speed.set("params_inc_dec_info_array", DynArray{DynObject{{"target_type", 1}, {"value", 12.9}},
                                                  DynObject{{"target_type", 30}, {"value", 4}}});
  speed.set("_gm_extra_unfolded", true);
  reply.slot("chara_info")
      .set("evaluation_info_array", DynArray{DynObject{{"target_id", 1}, {"evaluation", 80}},
                                             DynObject{{"target_id", 2}, {"evaluation", 79}},
                                             DynObject{{"target_id", 1}, {"evaluation", 5}}});
  reply.set(
      "venus_data_set",
      DynObject{
          {"command_info_array",
           DynArray{DynObject{{"command_id", 101},
                              {"params_inc_dec_info_array",
                               DynArray{DynObject{{"target_type", 1}, {"value", 3}}}}}}},
          {"spirit_info_array", DynArray{DynObject{{"spirit_num", 1}, {"spirit_id", 9}},
                                         DynObject{{"spirit_num", 15}, {"spirit_id", 9041}}}},
          {"venus_chara_command_info_array",
           DynArray{
               DynObject{
                   {"command_type", 1}, {"command_id", 101}, {"spirit_id", 14}, {"is_boost", 1}},
               DynObject{{"command_type", 3}, {"command_id", 301}, {"spirit_id", 9042}},
               DynObject{{"command_type", 7}, {"command_id", 701}, {"spirit_id", 7}}}},
          {"venus_spirit_active_effect_info_array",
           DynArray{DynObject{{"effect_group_id", 411}, {"begin_turn", 9}, {"end_turn", 10}},
                    DynObject{{"effect_group_id", 401}, {"begin_turn", 11}, {"end_turn", 12}}}}});
  const GmTurnView view = view_of(reply);
  const GmTrainingRow& row = view.trainings[0];
  EXPECT_EQ(row.support_count, 2);
  EXPECT_EQ(row.special_partner_count, 2);
  // A bond of exactly 80 counts and 79 does not. Target 1 is listed twice, and the first row
  // stands, so the later 5 changes nothing.
  EXPECT_EQ(row.bond80_count, 1);
  EXPECT_EQ(row.hint_count, 1);
  EXPECT_EQ(row.gains[0], 12 + 3);  // the goddesses' row folded back in
  EXPECT_EQ(row.gains[5], 4);
  // Bonds are stored from index 0 for target 1, while spirits are indexed by spirit_num itself, so
  // spirit_num 1 is at index 1.
  EXPECT_EQ(view.bonds[0], 80);
  EXPECT_EQ(view.spirits[1], 9);
  ASSERT_TRUE(view.previews[0]);
  EXPECT_EQ(view.previews[0]->colour, 1U);
  EXPECT_EQ(view.previews[0]->stat, 6U);
  EXPECT_TRUE(view.previews[0]->boosted);
  // The single row for command 301 fills the previews of both outings.
  EXPECT_TRUE(view.previews[kGmOutingAction] && view.previews[kGmPalOutingAction]);
  EXPECT_EQ(view.previews[kGmOutingAction]->stat, 0U);
  EXPECT_FALSE(view.previews[kGmRestAction]);  // fragment 7 is no spirit
  // The last turn is included: on turn 10 an effect that runs from 9 to 10 is still active, and
  // one that begins on 11 is not yet.
  EXPECT_TRUE(view.effect_411_active);
  EXPECT_FALSE(view.effect_401_active);
  // A wisdom is held, but a goddess's effect is running.
  EXPECT_FALSE(gm_legal_set(view, {}).value().wisdom);
}

TEST(GmTurnView, SaysWhatTheReplyLacks) {
  // The empty reply lacks both parts, and chara_info is the one reported, so it is looked for
  // first.
  EXPECT_EQ(gm_legal_actions(DynObject{}).error(), "reply: no chara_info");
  DynValue reply = home_turn(3);
  reply.remove("home_info");
  EXPECT_EQ(gm_legal_actions(reply).error(), "reply: no home_info.command_info_array");
}

TEST(GmLegalSet, FollowsTheRulesThatTheCallerHandsIn) {
  // Here command ids become action numbers. Action 7 is in the result whatever the list holds,
  // while 999 and 104 match no action and are dropped.
  EXPECT_EQ(gm_excluded_actions(std::vector<u64>{999}), std::vector<u64>{7});
  EXPECT_EQ(gm_excluded_actions(std::vector<u64>{105, 304, 104}), (std::vector<u64>{1, 5, 7}));

  GmTurnView view = view_of(home_turn(10));
  view.motivation = 4;
  // These are action numbers, not command ids; gm_excluded_actions makes the step from one to the
  // other.
  const GmLegalSet set = gm_legal_set(view, {.excluded = {12, 0}}).value();
  EXPECT_FALSE(set.legal[0]);
  EXPECT_FALSE(set.legal[kGmOutingAction]);  // in good spirits while anything else is offered

  // With only the outing and a race on offer, the outing stays legal in spite of the good mood: a
  // race does not count as another choice.
  GmTurnView outing_and_race = view;
  outing_and_race.enabled = {};
  outing_and_race.enabled[kGmOutingAction] = outing_and_race.enabled[kGmRaceAction] = true;
  EXPECT_TRUE(gm_legal_set(outing_and_race, {}).value().legal[kGmOutingAction]);

  GmTurnView rest_and_race = outing_and_race;
  rest_and_race.enabled = {};
  rest_and_race.enabled[kGmRestAction] = rest_and_race.enabled[kGmRaceAction] = true;
  // The option removes the race because rest is legal beside it.
  const GmLegalSet races_last = gm_legal_set(rest_and_race, {.races_last = true}).value();
  EXPECT_TRUE(races_last.legal[kGmRestAction]);
  EXPECT_FALSE(races_last.legal[kGmRaceAction]);

  rest_and_race.spirits[kGmWisdomSlot] = 9040;
  EXPECT_TRUE(gm_legal_set(rest_and_race, {}).value().wisdom);
  EXPECT_FALSE(gm_legal_set(rest_and_race, {.no_wisdom = true}).value().wisdom);
  // Rest is action 5 and the race action 9, so nothing is left. That is an error with the turn in
  // it, not an empty set.
  EXPECT_EQ(gm_legal_set(rest_and_race, {.excluded = {5, 9}}).error(),
            "turn 10: no legal action on this screen");
}

// A network whose policy gives each action its own bias, and whose critic answers `value`.
NetworkLayers biased_network(std::vector<float> bias, float value, u64 inputs = kGmClassicInputs) {
  // All weights are zero, so a layer gives its bias whatever comes in. An empty bias stands for
  // zeros.
  const auto layer = [](u64 out, u64 in, std::vector<float> layer_bias = {}) {
    if (layer_bias.empty()) layer_bias.assign(out, 0.0F);
    return DenseLayer{std::vector<float>(out * in, 0.0F), std::move(layer_bias), in, out};
  };
  NetworkLayers network;
  // The first three layers are the policy and the last three the critic. The inputs argument
  // changes the policy's width alone, which lets a test offer a policy of the wrong shape.
  network.layers = {layer(2, inputs),           layer(2, 2), layer(bias.size(), 2, bias),
                    layer(2, kGmClassicInputs), layer(2, 2), layer(1, 2, {value})};
  return network;
}

// Actions that are not named get -5, low enough to leave them almost no probability. From 10 on,
// an action means taking the wisdom first and then the action numbered ten lower.
std::vector<float> bias_for(std::initializer_list<std::pair<size_t, float>> favoured) {
  std::vector<float> bias(kGmClassicActions, -5.0F);
  for (const auto& [action, logit] : favoured) bias[action] = logit;
  return bias;
}

TEST(GmClassicObservation, EncodesTheCalendarAtBothEnds) {
  GmTurnView view;
  for (const i64 turn : {0, 80}) {
    view.turn = turn;
    const std::vector<float> observation = gm_classic_observation(view);
    ASSERT_EQ(observation.size(), kGmClassicInputs);
    EXPECT_EQ(observation[0], turn == 0 ? 0.0F : 1.0F);
    // One position is set in each block: the phase block runs from 1 to 4, and the period block
    // starts at 5, so turn 80 sets 4 and 5 + 12 = 17.
    EXPECT_EQ(observation[turn == 0 ? 1 : 4], 1.0F);         // year phase
    EXPECT_EQ(observation[5 + (turn == 0 ? 0 : 12)], 1.0F);  // period
    EXPECT_EQ(observation[21], 1.0F);                        // distance to the goddess race
  }
  std::vector<float> preview;
  push_spirit_preview(preview, GmSpiritPreview{.colour = 2, .stat = 1, .boosted = true});
  // The eleven numbers are a 1 for a preview being there, three places for the colour counted from
  // 0, six for the stat counted from 1, and the boost.
  EXPECT_EQ(preview, (std::vector<float>{1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1}));
}

TEST(GmModelDecide, PicksTheBestLegalActionWithTiesToTheLater) {
  const GmTurnView view = view_of(home_turn(10));
  // Actions 1 and 3 share the highest bias, so each gets nearly half of the probability, and the
  // later one wins. The others have a bias 7 lower and weigh about a thousandth as much.
  const auto tied =
      gm_model_decide(biased_network(bias_for({{1, 2.0F}, {3, 2.0F}}), 0.5F), view, {});
  ASSERT_TRUE(tied) << tied.error();
  EXPECT_EQ(tied->action, 3U);
  EXPECT_EQ(tied->command_id, 103U);
  EXPECT_NEAR(tied->probability, 0.5F, 0.01F);
  EXPECT_EQ(tied->value, 0.5F);

  // Illegal actions are masked before the output is checked, so an infinite value on the disabled
  // infirmary does no harm, while the same value on the legal action 0 is refused.
  const float infinity = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(
      gm_model_decide(biased_network(bias_for({{kGmInfirmaryAction, infinity}}), 0), view, {}));
  EXPECT_EQ(gm_model_decide(biased_network(bias_for({{0, infinity}}), 0), view, {}).error(),
            "the model output is not finite");
  EXPECT_EQ(gm_model_decide(biased_network(bias_for({}), 0, 437), view, {}).error(),
            "model is 437->20, Grand Masters needs 438->20");
}

TEST(GmModelDecide, TakesTheWisdomOnlyWhenItMayBeObtained) {
  GmTurnView view = view_of(home_turn(10));
  // A filled slot is what counts here: 3 serves as well as the 9040 used elsewhere.
  view.spirits[kGmWisdomSlot] = 3;
  // Action 10 is the wisdom followed by action 0. Its bias of 3 against 1 gives it about 1 / (1 +
  // e^-2) = 0.88. Once the wisdom is ruled out, action 0 itself wins and the wisdom's probability
  // is exactly zero.
  const NetworkLayers network = biased_network(bias_for({{10, 3.0F}, {0, 1.0F}}), 0);
  const GmDecision with = gm_model_decide(network, view, {}).value();
  EXPECT_TRUE(with.with_wisdom);
  EXPECT_EQ(with.base_action, 0U);
  EXPECT_GT(with.wisdom_probability, 0.5F);
  const GmDecision without = gm_model_decide(network, view, {.no_wisdom = true}).value();
  EXPECT_FALSE(without.with_wisdom);
  EXPECT_EQ(without.wisdom_probability, 0.0F);
}

GmModel model_with(NetworkLayers network) {
  return GmModel{.network = std::move(network), .info = {.id = "classic-1"}};
}

TEST(GmModelPlayer, CarriesAWisdomPickIntoTheSameTurnOnly) {
  using Verdict = career::PurchasePick::Verdict;
  // Action 10 leads to Speed after the wisdom, and action 1 is Stamina, the best without it. The
  // command that comes back thus tells whether a pick was carried over or the model ran again.
  auto player = gm_decisions_player(
                    model_with(biased_network(bias_for({{10, 3.0F}, {1, 2.0F}}), 0.0125F)), "")
                    .value();
  DynValue reply = home_turn(30);
  reply.set("venus_data_set",
            DynObject{{"spirit_info_array",
                       DynArray{DynObject{{"spirit_num", 15}, {"spirit_id", 9040}}}}});
  const career::PurchasePick forecast = player->pick_purchase(reply);
  EXPECT_EQ(forecast.verdict, Verdict::Buy);
  EXPECT_EQ(forecast.choice_id, "spirit_use");
  EXPECT_THAT(forecast.reason,
              testing::MatchesRegex("Learned GM engine \\[classic-1\\]: Obtain Wisdom, then Speed "
                                    "\\(p 0\\.[0-9]{2}, wisdom 0\\.[0-9]{2}\\)"));
  // The pick comes from what pick_purchase remembered; a fresh run without the wisdom would give
  // 105.
  const auto carried = player->decide_turn(reply, {});
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->id, 101);
  EXPECT_EQ(carried->reason, "Learned GM engine [classic-1]: Speed (with the wisdom, turn 30)");

  // The decision emptied what was carried: the model runs, without the wisdom.
  const auto next = player->decide_turn(reply, {});
  ASSERT_TRUE(next);
  EXPECT_THAT(next->reason,
              testing::MatchesRegex("Learned GM engine \\[classic-1\\]: Stamina p 0\\.[0-9]{2}, "
                                    "forecast 13 more rank score"));

  // Fills the memory again on turn 30. The reply then moves to turn 31, where the remembered pick
  // no longer applies and the model chooses 105.
  EXPECT_EQ(player->pick_purchase(reply).verdict, Verdict::Buy);
  reply.slot("chara_info").set("turn", 31);
  EXPECT_EQ(player->decide_turn(reply, {})->id, 105);
}

TEST(GmModelPlayer, LeavesRacesAndUnreadableTurnsToTheRules) {
  CapturedLog log;
  auto player =
      gm_decisions_player(model_with(biased_network(bias_for({{9, 9.0F}}), 0)), "tuned").value();
  // Every home command is switched off and one enabled race is added, so the race is the single
  // legal action. The player then gives neither a turn pick nor an opinion on the wisdom.
  DynValue race_only = home_turn(12);
  for (DynValue& entry : commands_of(race_only)) entry.set("is_enable", 0);
  commands_of(race_only).push_back(command(401, true, 4));
  EXPECT_FALSE(player->decide_turn(race_only, {}));
  EXPECT_EQ(player->pick_purchase(race_only).verdict, career::PurchasePick::Verdict::NoOpinion);

  DynValue broken = home_turn(12);
  broken.remove("home_info");
  EXPECT_FALSE(player->decide_turn(broken, {}));
  EXPECT_TRUE(
      log.contains("learned GM engine: reply: no home_info.command_info_array; the rules "
                   "engine decides this turn"));
  // These are the ids of everything home_turn enables outside camp; the infirmary is off already,
  // so no legal action remains.
  const std::vector<i64> avoid{101, 105, 102, 103, 106, 701, 301};
  EXPECT_FALSE(player->decide_turn(home_turn(12), avoid));
  EXPECT_TRUE(log.contains("turn 12: no legal action on this screen"));
}

TEST(GmValueText, RoundsHalfAwayFromZeroAndGroupsThousands) {
  // The value is written in thousandths: 0.0125 * 1000 = 12.5 becomes 13, and the sign does not
  // change the size. The Grand Live forecasts count in ten-thousandths instead.
  EXPECT_EQ(gm_value_text(-0.0125F), "-13");
  EXPECT_EQ(gm_value_text(1234.5675F), "1,234,568");
  EXPECT_EQ(gm_value_text(12.3456F), "12,346");
  EXPECT_EQ(gm_value_text(std::numeric_limits<float>::quiet_NaN()), "0");
  EXPECT_EQ(gm_engine_label("", ""), "Learned GM engine");
  // A given label is used as it stands, and the model id is then left out. The id appears in
  // brackets when the label is empty.
  EXPECT_EQ(gm_engine_label("tuned", "x"), "tuned");
}

}  // namespace
}  // namespace velmor::engines
