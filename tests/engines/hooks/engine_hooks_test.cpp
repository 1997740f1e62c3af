#include "engines/hooks/engine_hooks.h"

#include "engines/choice/engine_choice_store.h"
#include "engines/hooks/career_adapters.h"
#include "engines/support/model_files.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// GM-24 as a test wants it to answer.
struct StandInGm24 final : Gm24Model {
  // Answer to each phase but Wisdom. Tests replace it between calls to steer the next turn.
  Gm24Answer turn{Gm24Answer::Kind::Pass, 0, "the turn is passed on"};
  std::vector<PlannedSkill> plan;
  // What the last turn plan was asked with, after the hooks have tidied the preset's lists.
  SkillGroups priorities_seen;
  std::vector<i64> blocked_seen;

  std::string label() const override { return "GM-24"; }
  bool has_skill_book() const override { return true; }
  // The hooks append this text to their "ready in" log line, which a test below looks for word for
  // word.
  std::string load_report() const override { return "rule layer off, master key 0123abcd"; }
  Gm24Answer evaluate(Gm24Phase phase, const DynValue&, std::span<const i64>,
                      GmCareerRecord&) override {
    // A throwing model must not end the career: the hooks are expected to catch this, log the
    // phase as "panicked" and give no answer.
    if (phase == Gm24Phase::Wisdom) throw std::runtime_error("a fault inside");
    return turn;
  }
  Outcome<std::vector<PlannedSkill>> plan_turn_skills(const DynValue&, std::span<const i64> blocked,
                                                      const SkillGroups& priorities,
                                                      GmCareerRecord&) override {
    // Copied, because a span does not own its numbers and may not be read after the call.
    blocked_seen.assign(blocked.begin(), blocked.end());
    priorities_seen = priorities;
    return plan;
  }
  Outcome<std::vector<PlannedSkill>> plan_career_end_skills(const DynValue&, std::span<const i64>,
                                                            GmCareerRecord&) override {
    // The career-end plan is empty here, which is what leads to the "buys nothing" log line.
    return std::vector<PlannedSkill>{};
  }
};

struct StandInLoader final : Gm24Loader {
  // Shared with whoever loads it: a test can change the turn or the plan through this pointer
  // after the hooks have taken the model.
  std::shared_ptr<StandInGm24> model = std::make_shared<StandInGm24>();
  bool fails = false;
  Outcome<std::shared_ptr<Gm24Model>> load(const Gm24Sources&) override {
    if (fails) return Failure{"no GM-24 here"};
    // The converted pointer is a second owner of the same object, not a copy, so later changes by
    // the test reach the hooks.
    return std::shared_ptr<Gm24Model>(model);
  }
};

// Each test gets its own folders, clock and log. The constructor body may write to base, although
// it is declared further down, because members are built before the body runs.
class Hooks : public testing::Test {
 protected:
  Hooks() {
    // A complete engine data folder, with its own master.mdb.
    for (const char* item : {"master.mdb", "server/x", "engine/x",
                             "optimizer/data/setups_plus.json", "optimizer/setups_real.json"}) {
      // The files exist but are empty. SQLite opens an empty file as a database without tables, so
      // the built-in Grand Live engine fails on its first query, and several tests count on that.
      base.write(Path("bundle_data") / item, "");
    }
  }

  // Without a loader the runtime gets a null one, and GM-24 is then reported as not part of this
  // build. The clock is not moved by any test here, hence the "0.0s" in the expected log lines.
  std::shared_ptr<EngineRuntime> runtime_with(std::shared_ptr<Gm24Loader> loader = nullptr) {
    return std::make_shared<EngineRuntime>(
        EngineRuntime::Parts{.clock = clock, .gm24_loader = std::move(loader)});
  }
  EngineHooksPair start(const std::shared_ptr<EngineRuntime>& runtime) {
    return engine_hooks_start(runtime, no_environment, base.path(), runtime_folder.path());
  }
  // Writes the choice to the models folder below the runtime folder handed to start(), and is
  // called before it. A failed ASSERT leaves only this helper: the test is marked as failed but
  // its body goes on.
  void choose(const std::shared_ptr<EngineRuntime>& runtime, std::string_view scenario,
              const EngineChoice& choice) {
    ASSERT_TRUE(EngineChoiceStore(*runtime, runtime_folder / "models")
                    .engine_select(scenario, choice, EngineChoice::rules()));
  }

  ManualClock clock;
  TempFolder base;
  TempFolder runtime_folder;
  // Finds no variable at all, so settings of the machine that runs the tests cannot change a
  // result.
  game::EnvLookup no_environment = [](std::string_view) { return std::optional<std::string>(); };
  CapturedLog log;
};

TEST(Registry, ListsGrandLiveThenGrandMasters) {
  const EngineList engines = scenario_engines_builtin();
  ASSERT_EQ(engines.size(), 2U);
  EXPECT_EQ(engines[0]->key(), "grand-live");
  EXPECT_EQ(engines[1]->key(), "grand-masters");
  // Compares pointers: the search must return the very engine of the list. It goes by key, so the
  // display name "Grand Live" finds nothing.
  EXPECT_EQ(engine_find(engines, "grand-masters"), engines[1]);
  EXPECT_EQ(engine_find(engines, "Grand Live"), nullptr);
  EXPECT_EQ(engines[0]->scenario_id(), 3U);
  EXPECT_EQ(engines[1]->scenario_id(), 5U);
  EXPECT_EQ(engines[0]->default_choice(), EngineChoice::builtin());
  EXPECT_EQ(engines[1]->default_choice(), EngineChoice::builtin_v2());
  ManualClock clock;
  EngineRuntime runtime({.clock = clock});
  // An empty optional means that the engine has no such model. For Grand Masters the check is only
  // that the optional is filled; the outcome inside may still be a failure.
  EXPECT_EQ(engines[0]->builtin_v2_model_id(runtime), std::nullopt);
  EXPECT_TRUE(engines[1]->builtin_v2_model_id(runtime));
}

// Follows both engines down to the rules. Grand Live fails on the empty database, while Grand
// Masters first loses GM-24 and then its own built-in model.
TEST_F(Hooks, ACareerWhoseEngineCannotPlayIsPlayedByTheRulesWithOneWarning) {
  const auto runtime = runtime_with();
  const EngineHooksPair hooks = start(runtime);
  ASSERT_TRUE(hooks.grand_live && hooks.grand_masters);
  const auto player = career_learned_player(hooks.grand_live);
  player->career_begin();
  // Empty answers and NoOpinion leave the decision to the caller's rules; no error reaches the
  // career.
  EXPECT_EQ(player->decide_turn({}, {}), std::nullopt);
  EXPECT_EQ(player->pick_purchase({}).verdict, career::PurchasePick::Verdict::NoOpinion);
  EXPECT_EQ(player->choose_event_option({}, {}, {}), std::nullopt);
  EXPECT_THAT(log.text(),
              testing::HasSubstr("[WARNING] Grand Live: learned engine builtin not used: SELECT id "
                                 "FROM skill_data ORDER BY id: no such table: skill_data"));
  EXPECT_THAT(log.text(), testing::HasSubstr(". The rules engine plays."));
  EXPECT_EQ(runtime->decision_source(),
            (DynValue(DynObject{{"kind", "rule"}, {"label", "Logic Based (Rules)"}})));
  // The whole log is compared, so a second warning would be noticed whatever its wording.
  const std::string once = log.text();
  player->decide_turn({}, {});
  EXPECT_EQ(log.text(), once);  // not tried again within the career

  // Both hooks share one runtime. The decision source still says "rule" from the Grand Live
  // career, so the null value after career_begin shows that a new career clears it.
  const auto masters = career_engine_hooks(hooks.grand_masters);
  masters->career_begin();
  EXPECT_EQ(runtime->decision_source(), DynValue());
  EXPECT_EQ(masters->turn_command({}, {}), std::nullopt);
  EXPECT_EQ(masters->goddess_wisdom({}), std::nullopt);
  EXPECT_EQ(masters->race_pick({}, {}), std::nullopt);
  EXPECT_FALSE(masters->skill_plan_ready());
  // These three lines tell the order of the fallback: GM-24 is selected, it turns out to be
  // unavailable, then builtin-v2 is tried and cannot be read, which leaves the rules.
  EXPECT_TRUE(
      log.contains("Grand Masters: GM-24 selected (built-in); it plays from the next "
                   "decision, today's engine covers anything it passes on"));
  EXPECT_TRUE(
      log.contains("Grand Masters: GM-24 not used: this build has no Grand Masters model."));
  EXPECT_TRUE(
      log.contains("Grand Masters: learned engine builtin-v2 not used: the built-in Grand "
                   "Masters model: not a model file: NotAPack. The rules engine plays."));
  EXPECT_TRUE(runtime->gm24_failed());
}

// Rules picked on purpose are not a failure. The player is null as in the failing cases, but
// nothing may be logged as a warning.
TEST_F(Hooks, TheRulesChoiceMakesNoPlayerAndNoWarning) {
  const auto runtime = runtime_with();
  choose(runtime, "grand-live", EngineChoice::rules());
  const EngineHooksPair hooks = start(runtime);
  hooks.grand_live->career_begin();
  EXPECT_EQ(hooks.grand_live->career_player({}), nullptr);
  EXPECT_FALSE(log.contains("WARNING"));
}

// Takes GM-24 through each way a turn can end: sent, excluded, not sendable, passed on and thrown.
// In all but the first the hooks return nothing and today's engine decides.
TEST_F(Hooks, Gm24DecidesFirstAndHandsOnWhatItMayNotSend) {
  const auto loader = std::make_shared<StandInLoader>();
  const auto runtime = runtime_with(loader);
  const EngineHooksPair hooks = start(runtime);
  LearnedEngineHooks& masters = *hooks.grand_masters;
  masters.career_begin();

  // Set after career_begin and still in effect, because the loader and the hooks hold the same
  // model object.
  loader->model->turn = {Gm24Answer::Kind::Pick, 390, "GM-24: Pal outing 0 (p 0.50)"};
  EXPECT_EQ(masters.turn_command({}, {})->id, 390);
  EXPECT_EQ(runtime->decision_source(),
            (DynValue(DynObject{{"kind", "model"}, {"label", "GM-24"}})));
  EXPECT_TRUE(
      log.contains("Grand Masters: GM-24 ready in 0.0s, rule layer off, master key 0123abcd"));
  EXPECT_TRUE(log.contains("Grand Masters: GM-24 plays this career"));

  // The model still picks 390. Now that the caller excludes it, the same answer is dropped and
  // logged instead of sent.
  const std::vector<i64> excluded = {390};
  EXPECT_EQ(masters.turn_command({}, excluded), std::nullopt);
  EXPECT_TRUE(
      log.contains("GM-24: command 390 is not the model's to send; today's engine decides"));
  // Refused even with an empty exclusion list, so that list is not the only limit on what the
  // model may send.
  loader->model->turn = {Gm24Answer::Kind::Pick, 401, "GM-24: ..."};
  EXPECT_EQ(masters.turn_command({}, {}), std::nullopt);
  loader->model->turn = {Gm24Answer::Kind::Pass, 0, "objective race screen"};
  EXPECT_EQ(masters.turn_command({}, {}), std::nullopt);
  EXPECT_TRUE(log.contains("GM-24: objective race screen; today's engine decides this turn"));
  EXPECT_EQ(masters.goddess_wisdom({}), std::nullopt);
  EXPECT_TRUE(log.contains("GM-24 (wisdom): panicked; today's engine decides this turn"));
  // The rule note of today's engine does not replace GM-24's own.
  EXPECT_EQ(runtime->decision_source()["kind"], "model");

  EXPECT_TRUE(masters.recorder_active());
  // The start request begins a fresh record and supplies the running style, here 3, from
  // start_chara.
  masters.record_exchange("REQ", "single_mode/start",
                          R"({"start_chara": {"running_style": 3}})"_json);
  masters.record_exchange("REQ", "single_mode/command", {});
  const GmCareerRecord record = masters.gm_record_copy();
  EXPECT_TRUE(record.career_start_seen);
  EXPECT_EQ(record.running_style, 3);
  EXPECT_EQ(record.call_count, 1U);  // counted from the start request's reset
  // Recording belongs to GM-24: the Grand Live hooks of the same runtime keep no record.
  EXPECT_FALSE(hooks.grand_live->recorder_active());
}

TEST_F(Hooks, SkillPlansFollowThePresetsGuidanceAndThePointsHeld) {
  const auto loader = std::make_shared<StandInLoader>();
  const auto runtime = runtime_with(loader);
  const EngineHooksPair hooks = start(runtime);
  LearnedEngineHooks& masters = *hooks.grand_masters;
  masters.career_begin();
  EXPECT_TRUE(masters.skill_plan_ready());

  // The hooks sort the list and drop repeats before the model sees it: {7, 2, 7} arrives as {2,
  // 7}.
  const std::vector<i64> blocked = {7, 2, 7};
  masters.set_blocked_skills(blocked);
  // Each group is sorted without repeats, a skill stays only in the first group that names it, and
  // ids of zero or below go. So {5, 3, 3} becomes {3, 5}, {3, 9} becomes {9}, and {0, -2} leaves
  // no group at all.
  masters.set_skill_priorities({{5, 3, 3}, {3, 9}, {0, -2}});
  const DynValue home = R"({"chara_info": {"playing_state": 1, "skill_point": 300},
                            "home_info": {}})"_json;
  // Id, cost and whether the skill is bought first. The costs are 100 + 120 + 80 = 300, exactly
  // the points held, and a plan that uses up every point is still sent.
  loader->model->plan = {{11, 100, true}, {12, 120, false}, {13, 80, false}};
  const auto groups = masters.turn_skill_plan(home);
  // Two layers are checked: the optional says whether GM-24 plans at all, the outcome inside
  // whether planning worked.
  ASSERT_TRUE(groups && *groups);
  // The skill marked as first forms a group of its own; the others follow together for 120 + 80 =
  // 200 SP.
  EXPECT_EQ(**groups, (SkillGroups{{11}, {12, 13}}));
  EXPECT_EQ(loader->model->blocked_seen, (std::vector<i64>{2, 7}));
  EXPECT_EQ(loader->model->priorities_seen, (SkillGroups{{3, 5}, {9}}));
  EXPECT_TRUE(
      log.contains("GM-24: skill phase buys 11 first (100 SP): the highest-priority "
                   "Skills-to-Buy skill on offer"));
  EXPECT_TRUE(log.contains("GM-24: skill phase buys [12, 13] (200 SP, as training's rules buyer)"));

  // One more point makes 301 against 300. The whole plan is held back, not cut to fit, and the
  // result is a filled optional with no groups: GM-24 has answered, and buys nothing.
  loader->model->plan.push_back({14, 1, false});
  EXPECT_EQ(**masters.turn_skill_plan(home), SkillGroups{});
  EXPECT_TRUE(
      log.contains("GM-24: skill phase plan [11, 12, 13, 14] costs 301 SP but the screen "
                   "has 300 SP - not sent this turn"));
  // Without skill_point there is nothing to measure a plan against, so no plan is given at all,
  // unlike the empty plan above.
  EXPECT_EQ(masters.turn_skill_plan(R"({"chara_info": {}})"_json), std::nullopt);

  const DynValue rich = R"({"chara_info": {"skill_point": 150}})"_json;
  EXPECT_EQ(**masters.career_end_skill_plan(rich), std::vector<i64>{});
  EXPECT_TRUE(log.contains("GM-24: the career-end plan buys nothing with 150 SP held"));
}

// The loader could supply GM-24, but the stored choice names another engine. Setting the blocked
// skills must then be harmless, and neither a plan nor a record is made.
TEST_F(Hooks, GuidanceIsIgnoredAndNoPlanMadeWhileGm24DoesNotPlay) {
  const auto loader = std::make_shared<StandInLoader>();
  const auto runtime = runtime_with(loader);
  choose(runtime, "grand-masters", EngineChoice::builtin());
  const EngineHooksPair hooks = start(runtime);
  LearnedEngineHooks& masters = *hooks.grand_masters;
  masters.career_begin();
  const std::vector<i64> blocked = {1};
  masters.set_blocked_skills(blocked);
  EXPECT_FALSE(masters.skill_plan_ready());
  EXPECT_EQ(masters.turn_skill_plan({}), std::nullopt);
  EXPECT_FALSE(masters.recorder_active());
}

TEST_F(Hooks, TheBuiltInModelSourceFindsItsEngineByKey) {
  const auto runtime = runtime_with();
  builtin_model_source_install(runtime, no_environment, base.path(), runtime_folder.path());
  // The install call leaves a callable in the runtime that takes an engine key. Its failures come
  // back as outcomes, so the text can be compared directly.
  const auto source = runtime->builtin_model_source();
  ASSERT_TRUE(source);
  EXPECT_EQ((*source)("Grand Live").error(), "Grand Live is not linked");
  EXPECT_EQ((*source)("grand-masters").error(),
            "the built-in Grand Masters model: not a model file: NotAPack");
  EXPECT_THAT((*source)("grand-live").error(), testing::HasSubstr("models.refpack: "));
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

// A Grand Live tune that reads but was trained on other rules, so that it cannot play.
class TunedModels : public Hooks {
 protected:
  TunedModels() {
    DynObject manifest = manifest_of("tune-a");
    // Differs from the "gl-1" that the engine plays, and this difference alone is named in the
    // expected refusals.
    manifest.set("rules_version", "gl-0");
    runtime_folder.write("models/grand-live/tune-a.velmormodel",
                         version_one_file(manifest, small_pack(1)));
  }

  // Trainee and deck for Auto-pick to match with the tune. The log line in the second test below
  // confirms that tune-a counts as made for them.
  const DynValue state = R"({"chara_info": {"card_id": 100101, "support_card_array": [
      {"support_card_id": 1, "position": 1}, {"support_card_id": 2, "position": 2},
      {"support_card_id": 3, "position": 3}, {"support_card_id": 4, "position": 4},
      {"support_card_id": 5, "position": 5}, {"support_card_id": 6, "position": 6}]}})"_json;
};

// A tune chosen by hand has no second choice behind it: once it is refused, the built-in engine is
// not tried and the rules play.
TEST_F(TunedModels, AConfiguredTuneThatCannotPlayLeavesTheCareerToTheRules) {
  const auto runtime = runtime_with();
  // Storing the choice succeeds even though the tune cannot play; the rules version is only held
  // against it when the player is made.
  choose(runtime, "grand-live", EngineChoice::of_pack("tune-a"));
  const EngineHooksPair hooks = start(runtime);
  hooks.grand_live->career_begin();
  EXPECT_EQ(hooks.grand_live->career_player(state), nullptr);
  EXPECT_TRUE(
      log.contains("[WARNING] Grand Live: learned engine pack:tune-a not used: this model "
                   "was trained on engine rules gl-0, this Velmor plays gl-1: tune a new "
                   "one. The rules engine plays."));
  EXPECT_EQ(runtime->decision_source()["kind"], "rule");
}

// With no stored choice, Auto-pick takes tune-a, falls back to builtin when that is refused, and
// ends at the rules because builtin fails on the empty database.
TEST_F(TunedModels, AnAutomaticPickThatCannotPlayFallsBackToTheConfiguredChoice) {
  const auto runtime = runtime_with();
  const EngineHooksPair hooks = start(runtime);
  hooks.grand_live->career_begin();
  EXPECT_EQ(hooks.grand_live->career_player(state), nullptr);
  EXPECT_TRUE(
      log.contains("Grand Live: plays Tune tune-a, the tuned model made for this trainee "
                   "and deck (Auto-pick; the Training tab has builtin)"));
  EXPECT_TRUE(
      log.contains("[WARNING] Grand Live: the tuned model pack:tune-a cannot play (this "
                   "model was trained on engine rules gl-0"));
  EXPECT_TRUE(log.contains("; builtin plays."));
  EXPECT_TRUE(log.contains("[WARNING] Grand Live: learned engine builtin not used: "));
  // The cached choice is the fallback, not the refused tune, although builtin could not play
  // either.
  EXPECT_EQ(*hooks.grand_live->choice_cache().copy(), EngineChoice::builtin());
}

}  // namespace
}  // namespace velmor::engines

namespace velmor::engines {
namespace {

// Gives fixed answers and counts its resets, which shows whether the hooks reuse a player between
// careers.
struct RememberingPlayer final : LearnedPlayer {
  int resets = 0;
  std::optional<career::EnginePick> decide_turn(const DynValue&, std::span<const i64>) override {
    return career::EnginePick{101, "Learned engine [built-in]: Speed"};
  }
  void reset_caches() override { ++resets; }
  career::PurchasePick pick_purchase(const DynValue&) override {
    // Decline is an opinion of its own and must reach the caller as such, unlike NoOpinion from an
    // engine that cannot play.
    return {career::PurchasePick::Verdict::Decline};
  }
  std::optional<career::EnginePick> choose_event_option(const DynValue&, const DynValue&,
                                                        std::optional<i64>) override {
    return {};
  }
};

// An engine of the Grand Live key that can always make its player.
struct PlayingEngine final : ScenarioEngine {
  // Mutable because make_player is const, yet has to count its calls and keep the latest player
  // for the test to inspect.
  mutable int made = 0;
  mutable std::shared_ptr<RememberingPlayer> last;
  std::string key() const override { return std::string(kGrandLiveKey); }
  std::string display_name() const override { return "Grand Live"; }
  u64 scenario_id() const override { return 3; }
  ModelSignature model_signature() const override { return {"gl-1", 649, 19}; }
  Outcome<std::string> base_model_load(EngineRuntime&, const EngineSources&) const override {
    return Failure{"none"};
  }
  bool discovery_flag() const override { return true; }
  std::optional<Outcome<std::string>> builtin_v2_model_id(EngineRuntime&) const override {
    return std::nullopt;
  }
  EngineChoice default_choice() const override { return EngineChoice::builtin(); }
  Outcome<std::pair<u64, u64>> policy_shape(std::string_view) const override {
    return Failure{"none"};
  }
  Outcome<std::shared_ptr<LearnedPlayer>> make_player(EngineRuntime&, const EngineSources&,
                                                      std::optional<std::string_view>,
                                                      const PlayerOptions&) const override {
    ++made;
    last = std::make_shared<RememberingPlayer>();
    return std::shared_ptr<LearnedPlayer>(last);
  }
};

// Making a player may be costly, so it happens once per choice; a reset at the start of use keeps
// one career's caches out of the next.
TEST_F(Hooks, APlayerIsMadeOncePerChoiceAndKeptAcrossCareersAfterAReset) {
  const auto engine = std::make_shared<PlayingEngine>();
  const auto hooks = model_registry_build(runtime_with(), engine, no_environment, base.path(),
                                          runtime_folder.path());
  hooks->career_begin();
  EXPECT_EQ(hooks->turn_command({}, {})->id, 101);
  EXPECT_EQ(hooks->purchase_pick({}).verdict, career::PurchasePick::Verdict::Decline);
  // Two decisions have been asked for by now, and they share one player.
  EXPECT_EQ(engine->made, 1);
  EXPECT_EQ(engine->last->resets, 1);  // made afresh
  EXPECT_TRUE(
      log.contains("Grand Live: learned engine [built-in] ready in 0.0s (search rollouts 0)"));

  // The second career brings another reset, from 1 to 2, while the count of players made stays at
  // 1.
  hooks->career_begin();
  EXPECT_EQ(hooks->turn_command({}, {})->id, 101);
  EXPECT_EQ(engine->made, 1);
  EXPECT_EQ(engine->last->resets, 2);
  EXPECT_EQ(hooks->goddess_wisdom({})->reason, "Grand Live: learned engine keeps the goddess");
}

}  // namespace
}  // namespace velmor::engines
