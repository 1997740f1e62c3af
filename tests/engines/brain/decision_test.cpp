/*
 * Checks how a turn's move and an event's option are chosen, down to the parts below them.
 * hand_made_brain joins the fixture's tables and networks with an encoder that returns a fixed
 * state, so a test sets the scores and reads the pick. A reply passes through the encoder, the
 * legal slots are narrowed by the command list, caps and bans, and the network's scores decide
 * among those left. Event choices apply reward lines to a copy of the career and value the result.
 * The last tests cover the preview, a network loaded from a pack and the race candidates.
 */
#include <fmt/core.h>
#include "brain_fixture.h"
#include "engines/brain/brain.h"
#include "engines/brain/turn_moves.h"

#include "support/support.h"

namespace velmor::engines {
namespace {

// A brain over hand-made tables whose encoder answers `state` for any reply and whose network
// scores the slots `scores`.
std::unique_ptr<Brain> hand_made_brain(EngineState state, std::vector<float> scores,
                                       float value = 0.25F) {
  auto brain = std::make_unique<Brain>();
  brain->skill_meta = {{200011, {2001, 1}}};
  BrainCore& core = brain->core;
  core.tables = std::make_shared<const PolicyTables>(plain_tables());
  core.layers = constant_layers(scores, value);
  // Only the speed comes from the reply; the caps, the turn and all else stay those of `state`,
  // even where the reply gives a max_speed. A reply without chara_info fails as a text, not by an
  // exception.
  core.encode = [state](const BrainCore&, const DynValue& reply) -> Outcome<EngineState> {
    if (!reply["chara_info"].is_object()) return Failure{"state: no chara_info"};
    EngineState s = state;
    s.stats[0] = reply["chara_info"]["speed"].as_int().value_or(s.stats[0]);
    return s;
  };
  core.deck_effects = [](BrainCore&, TrainingTable&, const Ints&, const Ints&) -> Outcome<Done> {
    return Done{};
  };
  return brain;
}

std::vector<float> scores_with(std::initializer_list<std::pair<size_t, float>> set) {
  std::vector<float> scores(19, 0.0F);
  for (const auto& [slot, score] : set) scores[slot] = score;
  return scores;
}

const DynValue kReply = R"({"chara_info": {"speed": 300, "max_speed": 1200},
  "home_info": {"command_info_array": [
    {"command_id": 101, "is_enable": 1, "params_inc_dec_info_array": [{"target_type": 1, "value": 20}]},
    {"command_id": 105, "is_enable": 0}, {"command_id": 102}, {"command_id": 103},
    {"command_id": 106}, {"command_id": 701}, {"command_id": 301}]}})"_json;

TEST(BrainEvaluate, PicksTheMostProbableLegalSlot) {
  // Slot 1 is command 105, switched off in kReply, and slot 8 is banned, so the highest score left
  // is the 3 of slot 2, command 102. Slot 0 stays legal under the cap filter: 300 + 20 is far
  // below 1200.
  auto brain = hand_made_brain(plain_state(), scores_with({{1, 5}, {2, 3}, {8, 9}}));
  const auto choice = brain_evaluate(*brain, kReply, {.banned_slots = {8, 9}, .cap_filter = true});
  ASSERT_TRUE(choice) << choice.error();
  // Stamina is the network's pick, but the game does not offer it this turn.
  EXPECT_EQ(choice->kind, 0);
  EXPECT_EQ(choice->move_id, 102);
  // Six offered slots: power scores 3, the other five 0.
  EXPECT_NEAR(choice->probability, std::exp(3.0) / (std::exp(3.0) + 5), 1e-6);
  EXPECT_DOUBLE_EQ(choice->value, 0.25);

  // The forecast reads no command list.
  const auto forecast = brain_evaluate(*brain, kReply, {.skip_command_info = true});
  ASSERT_TRUE(forecast);
  // Command 105 is switched off only in the command list, so slot 1 is legal again and its 5 beats
  // power's 3. Slot 8 scores 9 and is not banned here, yet the state itself does not offer it.
  EXPECT_EQ(forecast->move_id, 105);
}

TEST(BrainEvaluate, NarrowsByCapsAndBansWithoutEmptyingTheTurn) {
  EngineState s = plain_state();
  s.motivation = 5;  // no outing
  auto brain = hand_made_brain(s, scores_with({{0, 4}}));
  const DynValue capped = R"({"chara_info": {"speed": 1150, "max_speed": 1200},
    "home_info": {"command_info_array": [
      {"command_id": 101, "params_inc_dec_info_array": [{"target_type": 1, "value": 101}]},
      {"command_id": 701}]}})"_json;
  auto choice = brain_evaluate(*brain, capped, {.cap_filter = true});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->move_id, 701) << "a gain of 101 on a room of 50 wastes it";
  // A gain overflows once it is more than twice the room. With no max_speed given the cap is 1200,
  // so from 1150 the room is 50: 100 passes, 101 does not.
  EXPECT_FALSE(training_overflows_cap(R"({"chara_info": {"speed": 1150},
    "home_info": {"command_info_array": [{"command_id": 101,
      "params_inc_dec_info_array": [{"target_type": 1, "value": 100}]}]}})"_json,
                                      101));
  // Past the cap there is no room at all, so the answer is yes even without a command list. 701 is
  // no training, so for it the answer is no.
  EXPECT_TRUE(training_overflows_cap(R"({"chara_info": {"speed": 1250}})"_json, 101));
  EXPECT_FALSE(training_overflows_cap(R"({})"_json, 701));

  // Banning every offered slot keeps the last one standing.
  choice = brain_evaluate(*brain, capped, {.banned_slots = {5, 0, 25}});
  // Bans are taken in the order given: slot 5 goes, slot 0 is then the last legal one and stays,
  // and 25 lies beyond the 19 slots and bans nothing.
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->move_id, 101);
}

TEST(BrainEvaluate, AnswersItsFailuresAsTexts) {
  EngineState over = plain_state();
  over.turn = 12;
  over.state = 2;
  EXPECT_EQ(brain_evaluate(*hand_made_brain(over, scores_with({})), kReply, {}).error(),
            "brain: no legal move at turn 12");
  EXPECT_EQ(
      brain_evaluate(*hand_made_brain(plain_state(), scores_with({})), R"({})"_json, {}).error(),
      "state: no chara_info");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(
      brain_evaluate(*hand_made_brain(plain_state(), scores_with({{3, nan}})), kReply, {}).error(),
      "brain: a non-finite output at turn 30");
  std::vector<float> buried(19, -2e9F);
  EXPECT_EQ(brain_evaluate(*hand_made_brain(plain_state(), buried), kReply, {}).error(),
            "brain: a non-finite output at turn 30");

  // A Failure from the encoder only ends that call. An exception passes on to the caller and
  // poisons the brain, after which both entry points answer with an error and no longer reach the
  // encoder.
  auto brain = hand_made_brain(plain_state(), scores_with({}));
  brain->core.encode = [](const BrainCore&, const DynValue&) -> Outcome<EngineState> {
    throw std::runtime_error("fault");
  };
  EXPECT_THROW((void)brain_evaluate(*brain, kReply, {}), std::runtime_error);
  EXPECT_TRUE(brain->poisoned());
  EXPECT_EQ(brain_evaluate(*brain, kReply, {}).error(), "brain: lock poisoned");
  EXPECT_EQ(brain_event_choice(*brain, kReply, R"([{"select_index": 1}])"_json, {}).error(),
            "brain: lock poisoned");
}

TEST(CommandAvailability, ReadsTheEnabledCommands) {
  // A missing list, or an object in its place, gives no answer at all, which is different from an
  // empty list, where the answer holds no true slot.
  EXPECT_FALSE(command_availability(R"({})"_json));
  EXPECT_FALSE(command_availability(R"({"home_info": {"command_info_array": {}}})"_json));
  const auto none = command_availability(R"({"home_info": {"command_info_array": []}})"_json);
  ASSERT_TRUE(none);
  EXPECT_EQ(std::count(none->begin(), none->end(), true), 0);
  // Command 601 opens slot 0 although 101 is switched off, 304 opens both 5 and 6, and 390, which
  // has no is_enable, opens 15. The id 102.0 is a decimal and is passed over, so slot 2 stays
  // closed.
  const auto some = command_availability(R"({"home_info": {"command_info_array": [
    {"command_id": 304, "is_enable": 1}, {"command_id": 101, "is_enable": 0},
    {"command_id": 601, "is_enable": 1}, {"command_id": 102.0}, {"command_id": 390}]}})"_json);
  ASSERT_TRUE(some);
  EXPECT_TRUE((*some)[0] && (*some)[5] && (*some)[6] && (*some)[15]);
  EXPECT_FALSE((*some)[2]);
}

const DynValue kCareer = R"({"chara_info": {"speed": 300, "turn": 30}})"_json;

TEST(BrainEventChoice, ValuesEachListingAndPicksTheBestMean) {
  // The value network only sees the trainee's speed through the encoder, so the hand-made value
  // rises with speed: weight 1/1200 per point through the observation's first slot.
  auto brain = hand_made_brain(plain_state(), scores_with({}), 0);
  // Layer 3 takes in the observation and has width one, so weight 0 is the link from the first
  // slot. With 1 here and in the two layers after it, the value is tanh(tanh(speed / 1200)), the
  // formula that value_at repeats below.
  DenseLayer& trunk = brain->core.layers.layers[3];
  trunk.weights[0] = 1.0F;
  brain->core.layers.layers[4].weights[0] = 1.0F;
  brain->core.layers.layers[5].weights[0] = 1.0F;
  // Speed starts at 300. Option 2 gains 100 and is valued at 400; option 1 is listed twice, at 270
  // and 330, and gets the mean of the two values. Option -1 changes nothing and stays at 300, and
  // the decimal index 1.0 is passed over. Five entries thus give three forecasts, sorted by
  // option.
  const DynValue rewards = R"({"choice_reward_array": [
    {"select_index": 2, "gain_param_array": [{"display_id": 1, "effect_value_0": 1, "effect_value_1": 100}]},
    {"select_index": 1, "gain_param_array": [{"display_id": 3}, {"display_id": 2, "effect_value_0": 1, "effect_value_1": 30}]},
    {"select_index": 1, "gain_param_array": [{"display_id": 3}, {"display_id": 1, "effect_value_0": 1, "effect_value_1": 30}]},
    {"select_index": 1.0}, {"select_index": -1}]})"_json;
  const auto choice = brain_event_choice(*brain, kCareer, rewards, std::nullopt);
  ASSERT_TRUE(choice) << choice.error();
  ASSERT_EQ(choice->forecasts.size(), 3U);
  EXPECT_EQ(choice->forecasts[0].first, -1);
  EXPECT_EQ(choice->forecasts[1].first, 1);
  EXPECT_EQ(choice->forecasts[2].first, 2);
  const auto value_at = [](double speed) {
    return static_cast<double>(std::tanh(std::tanh(static_cast<float>(speed / 1200))));
  };
  EXPECT_NEAR(choice->forecasts[1].second, (value_at(270) + value_at(330)) / 2, 1e-6);
  EXPECT_EQ(choice->chosen, 2);
  EXPECT_EQ(choice->unread_lines, (Ints{3}));
  EXPECT_EQ(kCareer["chara_info"]["speed"].as_int(), 300) << "the career data is not changed";

  EXPECT_EQ(brain_event_choice(*brain, kCareer, R"({"choice_reward_array": []})"_json, {}).error(),
            "brain: the preview lists no option");
  EXPECT_EQ(brain_event_choice(*brain, kCareer, R"([{"select_index": 1.0}])"_json, {}).error(),
            "brain: the preview lists no option");

  // Equal forecasts go to the smaller option; the trained-stat lines need a training.
  const auto even = brain_event_choice(*brain, kCareer, R"({"data": {"choice_reward_array": [
    {"select_index": 4, "gain_param_array": [{"display_id": 19, "effect_value_0": 10}]},
    {"select_index": 3}]}})"_json,
                                       104);
  ASSERT_TRUE(even);
  EXPECT_EQ(even->chosen, 3);
  EXPECT_EQ(even->unread_lines, (Ints{19}));
}

// Each row applies one line to a small career. Results are held inside their range: motivation
// does not drop below 1, evaluation stays within 0 and 100, a skill hint stops at level 5 and
// dance at its max_dance. A line that finds no target, such as a character missing from
// live_data_set, returns false.
TEST(RewardLines, ChangeTheCareerCopyAsTheGameWould) {
  // Hints name a skill but are stored by group and rarity, so 200011 has to be looked up here to
  // find the entry of group 2001, rarity 1.
  const SkillMeta meta = {{200011, {2001, 1}}};
  struct Row {
    const char* career;
    const char* line;
    TrainedStat trained;
    bool applied;
    const char* pointer;
    i64 expected;
  };
  // The first four rows show the 1200 line. With max_speed 1600, 1150 + 100 uses 50 to reach 1200
  // and halves the other 50, giving 1225; without a max_speed the cap is 1200 and holds it there.
  // From 1300 with a cap of 2000, 20 counts as 10. A speed of 1300 that is already above its cap
  // is kept, not pulled down to 1200.
  const Row rows[] = {
      {R"({"chara_info": {"speed": 1150}})",
       R"({"display_id": 1, "effect_value_0": 1, "effect_value_1": 100})", TrainedStat::None, true,
       "/chara_info/speed", 1200},
      {R"({"chara_info": {"speed": 1150, "max_speed": 1600}})",
       R"({"display_id": 1, "effect_value_0": 1, "effect_value_1": 100})", TrainedStat::None, true,
       "/chara_info/speed", 1225},
      {R"({"chara_info": {"speed": 1300, "max_speed": 2000}})",
       R"({"display_id": 1, "effect_value_0": 1, "effect_value_1": 20})", TrainedStat::None, true,
       "/chara_info/speed", 1310},
      {R"({"chara_info": {"speed": 1300}})",
       R"({"display_id": 1, "effect_value_0": 1, "effect_value_1": 20})", TrainedStat::None, true,
       "/chara_info/speed", 1300},
      {R"({"chara_info": {"speed": 30}})",
       R"({"display_id": 2, "effect_value_0": 1, "effect_value_1": 50})", TrainedStat::None, true,
       "/chara_info/speed", 0},
      {R"({"chara_info": {}})", R"({"display_id": 1, "effect_value_0": 20, "effect_value_1": -5})",
       TrainedStat::None, true, "/chara_info/motivation", 1},
      {R"({"chara_info": {"vital": 90, "max_vital": 0}})",
       R"({"display_id": 1, "effect_value_0": 10, "effect_value_1": 30})", TrainedStat::None, true,
       "/chara_info/vital", 100},
      {R"({"chara_info": {}})", R"({"display_id": 1, "effect_value_0": 51, "effect_value_1": 3})",
       TrainedStat::None, false, "", 0},
      {R"({"chara_info": {"evaluation_info_array": [{"target_id": 2, "evaluation": 5}]}, "live_data_set": {"evaluation_info_array": [{"chara_id": 1001, "target_id": 2}]}})",
       R"({"display_id": 35, "effect_value_0": 1001, "effect_value_1": -10})", TrainedStat::None,
       true, "/chara_info/evaluation_info_array/0/evaluation", 0},
      {R"({"chara_info": {"evaluation_info_array": [{"target_id": 2, "evaluation": 95}]}, "live_data_set": {"evaluation_info_array": [{"chara_id": 1001, "target_id": 2}]}})",
       R"({"display_id": 4, "effect_value_0": 1001, "effect_value_1": 10})", TrainedStat::None,
       true, "/chara_info/evaluation_info_array/0/evaluation", 100},
      {R"({"chara_info": {}})",
       R"({"display_id": 4, "effect_value_0": 1001, "effect_value_1": 10})", TrainedStat::None,
       false, "", 0},
      {R"({"chara_info": {"skill_tips_array": [{"group_id": 2001, "rarity": 1, "level": 4}]}})",
       R"({"display_id": 6, "effect_value_0": 200011, "effect_value_1": 3})", TrainedStat::None,
       true, "/chara_info/skill_tips_array/0/level", 5},
      {R"({"chara_info": {}})",
       R"({"display_id": 6, "effect_value_0": 200011, "effect_value_1": 2})", TrainedStat::None,
       true, "/chara_info/skill_tips_array/0/level", 2},
      {R"({"chara_info": {"skill_array": [{"skill_id": 7, "level": 2}]}})",
       R"({"display_id": 7, "effect_value_0": 7})", TrainedStat::None, true,
       "/chara_info/skill_array/0/level", 2},
      {R"({"chara_info": {}})", R"({"display_id": 9, "effect_value_0": 12})", TrainedStat::None,
       true, "/chara_info/chara_effect_id_array/0", 12},
      {R"({"chara_info": {"power": 100}})", R"({"display_id": 19, "effect_value_0": 15})",
       TrainedStat::Power, true, "/chara_info/power", 115},
      {R"({"chara_info": {"power": 100}})", R"({"display_id": 19, "effect_value_0": 15})",
       TrainedStat::None, false, "/chara_info/power", 100},
      {R"({"live_data_set": {"live_performance_info": {"dance": 10, "max_dance": 12}}})",
       R"({"display_id": 23, "effect_value_0": 1, "effect_value_1": 5})", TrainedStat::None, true,
       "/live_data_set/live_performance_info/dance", 12},
      {R"({"live_data_set": {"live_performance_info": {}}})",
       R"({"display_id": 23, "effect_value_0": 6, "effect_value_1": 5})", TrainedStat::None, false,
       "", 0},
  };
  for (const Row& row : rows) {
    // The literal operator is called as a function because the text is only known at run time.
    DynValue career = velmor::operator""_json(row.career, std::strlen(row.career));
    const DynValue line = velmor::operator""_json(row.line, std::strlen(row.line));
    EXPECT_EQ(reward_line_apply(career, line, meta, row.trained), row.applied) << row.line;
    if (*row.pointer) {
      DynValue root = career;
      const DynValue* at = &root;
      std::string rest = row.pointer;
      // Each round cuts the leading slash and takes the text up to the next one. For
      // /chara_info/skill_array/0/level the tokens are chara_info, skill_array, 0 and level, and 0
      // is used as a position because the value reached is an array.
      while (!rest.empty()) {
        rest.erase(0, 1);
        const size_t end = rest.find('/');
        const std::string token = rest.substr(0, end);
        rest = end == std::string::npos ? "" : rest.substr(end);
        at = at->is_array() ? &(*at)[std::stoul(token)] : &(*at)[token];
      }
      EXPECT_EQ(at->as_int(), row.expected) << row.career << " " << row.line;
    }
  }
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

TEST(GrandLivePreview, RecomputesAStalePreviewAndRemembersTheRaceHistory) {
  EngineState s = plain_state();
  s.stats[0] = 1190;
  s.stat_caps[0] = 2000;
  s.command_gains[0] = 5;
  s.training_bonus[0] = 20;
  s.preview_gains.assign(30, 77);
  auto brain = hand_made_brain(s, scores_with({}));
  std::vector<DynValue> seen;
  brain->core.encode = [&seen, s](const BrainCore&, const DynValue& reply) -> Outcome<EngineState> {
    seen.push_back(reply);
    return s;
  };
  // A preview is kept when its turn equals the career's, 24 here; the stale reply below says 23.0
  // and has its gains worked out again.
  const DynValue current = R"({"chara_info": {"turn": 24}, "race_history": [1],
                               "grand_live_token_preview": {"turn": 24}})"_json;
  auto state = grand_live_preview(brain->core, current, true);
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->preview_gains[0], 77) << "the reply's own preview stands";
  const auto first_tables = state->deck_tables;

  const DynValue stale = R"({"chara_info": {"turn": 24}, "race_history": null,
                             "grand_live_token_preview": {"turn": 23.0}})"_json;
  state = grand_live_preview(brain->core, stale, true);
  ASSERT_TRUE(state);
  // 1190 + 5 is 1195. Of the bonus of 20, 5 reach 1200 and the 15 above count as 15 / 2 = 7, which
  // makes 12.
  EXPECT_EQ(state->preview_gains[0], 12) << "1195 + 5 to the line, half of the 15 above it";
  EXPECT_EQ(seen.back()["race_history"], R"([1])"_json);
  EXPECT_EQ(state->deck_tables, first_tables) << "the same deck shares its tables";

  s.stat_caps[0] = 1200;
  brain->core.encode = [s](const BrainCore&, const DynValue&) -> Outcome<EngineState> { return s; };
  state = grand_live_preview(brain->core, stale, true);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->preview_gains[0], 5) << "never past the cap";
  EXPECT_EQ(state->pal_partner, 0);
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

TEST(GrandLivePreview, DerivesThePalPartnerOnlyWhenThePalOutingIsOffered) {
  PolicyTables tables = plain_tables();
  tables.pal.ev.card_index.assign(30100, 0);
  tables.pal.ev.card_index[30050] = 1;
  tables.pal.kind = {0, 1};
  tables.pal.npart = {0, 2};
  // Both lists have six entries per card index, so entries 6 and 7 belong to index 1, the card
  // 30050: partners 1071 and 1072, with chains of 3 each.
  tables.pal.clen = {0, 0, 0, 0, 0, 0, 3, 3, 0, 0, 0, 0};
  tables.pal.part = {0, 0, 0, 0, 0, 0, 1071, 1072, 0, 0, 0, 0};
  tables.training.card_index.assign(30100, 0);
  tables.training.card_index[30060] = 2;
  tables.training.ctype = {0, 0, 5};
  tables.training.chara = {0, 0, 1099};
  EngineState s = plain_state();
  s.turn = 20;  // before the New Year outings
  s.card_ids = {30060, 30050, 0, 0, 0, 0};
  s.pal_unlocked = {0, 1, 0, 0, 0, 0};
  s.pal_steps.assign(36, 0);
  // pal_steps has six entries per deck position, so entry 6 is the first partner of position 1.
  // Its 3 equals the chain length of 3, so 1071 is finished and 1072 comes next.
  s.pal_steps[6] = 3;  // the first step of position 1 is done
  auto brain = hand_made_brain(s, scores_with({}));
  brain->core.tables = std::make_shared<const PolicyTables>(tables);
  const DynValue offered = R"({"chara_info": {}, "home_info": {"command_info_array": [
    {"command_id": 390}]}})"_json;

  auto state = grand_live_preview(brain->core, offered, false);
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->pal_partner, 1072);
  state = grand_live_preview(brain->core, offered, true);
  EXPECT_EQ(state->pal_partner, 0) << "the lesson evaluation reads no command list";

  s.pal_unlocked = {0, 0, 0, 0, 0, 0};
  brain->core.encode = [s](const BrainCore&, const DynValue&) -> Outcome<EngineState> { return s; };
  // Drops what the earlier calls cached, so that the answer comes from the changed state.
  brain->reset_caches();
  state = grand_live_preview(brain->core, offered, false);
  EXPECT_EQ(state->pal_partner, 1099) << "no unlocked chain: the deck's pal card";
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

// The six layers as a pack would carry them: every weight 0, the head's biases the scores.
PackArrays network_pack(const std::vector<float>& scores, u64 hidden) {
  PackArrays pack;
  const auto put = [&](std::string_view name, u64 n_out, u64 n_in, std::vector<float> bias) {
    pack_array_insert(pack, fmt::format("t.pi.{}.weight", name),
                      pack_array_from_f32({n_out, n_in}, std::vector<float>(n_out * n_in, 0.0F)));
    pack_array_insert(pack, fmt::format("t.pi.{}.bias", name), pack_array_from_f32({n_out}, bias));
  };
  put("trunk.0", hidden, 649, std::vector<float>(hidden, 0.0F));
  put("trunk.2", hidden, hidden, std::vector<float>(hidden, 0.0F));
  put("pi", scores.size(), hidden, scores);
  put("vtrunk.0", hidden, 649, std::vector<float>(hidden, 0.0F));
  put("vtrunk.2", hidden, hidden, std::vector<float>(hidden, 0.0F));
  put("v", 1, hidden, {-0.5F});
  return pack;
}

TEST(BrainEvaluate, RunsTheNetworksOfAPack) {
  const auto layers = network_layers_load(network_pack(scores_with({{4, 2}, {15, 7}}), 3));
  ASSERT_TRUE(layers) << layers.error();
  ASSERT_TRUE(network_chain_check(*layers));
  EXPECT_FALSE(
      network_chain_check(*network_layers_load(network_pack(std::vector<float>(18, 0), 3))));

  EngineState s = plain_state();
  s.pal_partner = 1071;
  auto brain = hand_made_brain(s, {});
  brain->core.layers = *layers;
  const DynValue reply = R"({"chara_info": {"speed": 300},
    "home_info": {"command_info_array": [{"command_id": 106}, {"command_id": 390}]}})"_json;
  // Only slots 4 and 15 are offered, scoring 2 and 7, so the share is 1 / (1 + exp(-5)), about
  // 0.993. The move for slot 15 is the state's pal partner, 1071, and not the command 390.
  auto choice = brain_evaluate(*brain, reply, {.banned_slots = {8, 9}, .cap_filter = true});
  ASSERT_TRUE(choice) << choice.error();
  EXPECT_EQ(choice->kind, 8);
  EXPECT_EQ(choice->move_id, 1071);
  EXPECT_NEAR(choice->probability, std::exp(7.0) / (std::exp(7.0) + std::exp(2.0)), 1e-6);
  EXPECT_DOUBLE_EQ(choice->value, -0.5);

  choice = brain_evaluate(*brain, reply, {.banned_slots = {15}});
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->move_id, 106);
}

TEST(TurnMoves, AnObjectiveRaceGroupPicksTheMemberOfTheTraineesBestCategory) {
  PolicyTables t = plain_tables();
  // Entry 1 of these lists is the race that route_race_ids names, due at turn 40, the turn of the
  // state. Its group 0 has the members 11, 12 and 13; the 0 after them fills the row up to its
  // width of 4.
  t.act.r_ok = {0, 1};
  t.act.r_turn = {0, 40};
  t.act.r_ctype = {0, 1};
  t.act.r_cid = {0, 99};
  t.act.r_target = {0, 1};
  t.act.r_kind = {0, 2};
  t.act.r_group = {0, 0};
  t.act.g_members = {11, 12, 13, 0};
  t.act.g_members_width = 4;
  t.act.p_ground = Ints(14, 0);
  t.act.p_dist = Ints(14, 0);
  // Ground 1 is turf and 2 is dirt; distance 1 is mile and 2 is middle. So 11 is turf mile, 12
  // dirt middle and 13 turf middle, and the member picked shows which category was used.
  t.act.p_ground[11] = 1, t.act.p_dist[11] = 1;
  t.act.p_ground[12] = 2, t.act.p_dist[12] = 2;
  t.act.p_ground[13] = 1, t.act.p_dist[13] = 2;
  EngineState s = plain_state();
  s.turn = 40;
  s.route_race_ids = {1};
  // Never raced: turf by the aptitudes, mile the first best distance.
  TurnMoveSet moves = turn_moves_build(s, t);
  EXPECT_EQ(moves.race_candidates[0], 11);
  EXPECT_EQ(moves.move_ids[kSlotRaceOnly], 11);
  // Two dirt middle races run: the dirt member, whatever the aptitudes.
  s.race_programs = {12, 12};
  EXPECT_EQ(turn_moves_build(s, t).race_candidates[0], 12);
  // The pick table's rank: the second member of the choice set.
  s.race_programs = {};
  s.distance_aptitudes = {5, 5, 7, 3};
  t.act.g_pick.assign(80 * 1 * 5, 0);
  t.act.g_pick_width = 1;
  t.act.p_ground[11] = 1, t.act.p_dist[11] = 2;  // two turf middle members now
  // Index 2 + 40 * 1 * 5 = 202 lies in the five entries of turn 40. The 1 stored there counts from
  // zero, so of the matching members 11 and 13 it picks 13.
  t.act.g_pick[static_cast<size_t>(2 + 40 * 1 * 5)] = 1;
  EXPECT_EQ(turn_moves_build(s, t).race_candidates[0], 13);
}

}  // namespace
}  // namespace velmor::engines
