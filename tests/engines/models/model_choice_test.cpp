/*
 * Checks how engine choices are stored in engines.json, how they are parsed, whether a tuned model
 * fits, and which model files may be deleted. The store and deletion tests work on real files in a
 * temporary folder and compare the file or the answer text; the parsing and fit tests need only
 * values in memory. Deletion depends on the stored choices, since the current and the previous
 * model are protected.
 */
#include "core/files/files.h"
#include "core/json/json.h"
#include "engines/choice/engine_choice_json.h"
#include "engines/choice/engine_choice_store.h"
#include "engines/models/model_deletion.h"
#include "engines/models/model_manifest.h"
#include "engines/models/setup_fit.h"
#include "engines/support/model_files.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

using testing::HasSubstr;

class ChoiceStore : public testing::Test {
 protected:
  // Declared before the store, whose initialiser dereferences it: members are built in the order
  // of their declaration.
  std::shared_ptr<EngineRuntime> runtime = runtime_with_builtin(small_pack(1));
  TempFolder folder;
  EngineChoiceStore store{*runtime, folder.path()};

  std::string file() const { return read_file_bytes(folder / "engines.json"); }
};

TEST_F(ChoiceStore, KeepsOneStepOfHistoryAndEveryOtherMemberInPlace) {
  // Members that the store does not change must survive in their order; the new "grand-live" entry
  // goes to the end.
  write_file_atomic(folder / "engines.json",
                    R"({"advanced_rules": true, "grand-masters": {"engine": "builtin"},
                        "auto_pick": {"grand-live": false}, "note": [1.5, "x"]})");
  // The model file has to exist first, because selecting an unknown pack is refused, as the check
  // with "gone" shows.
  folder.write("grand-live/alpha.velmormodel",
               version_one_file(manifest_of("alpha"), small_pack(3)));
  const auto alpha = EngineChoice::of_pack("alpha");

  ASSERT_TRUE(store.engine_select("grand-live", alpha, EngineChoice::builtin()));
  // The second selection moves alpha to "previous". That entry holds no "previous" of its own, so
  // just one step can be rolled back.
  ASSERT_TRUE(store.engine_select("grand-live", EngineChoice::builtin(), EngineChoice::builtin()));
  EXPECT_EQ(store.engine_choice_get("grand-live", EngineChoice::rules()), EngineChoice::builtin());
  EXPECT_EQ(store.engine_previous("grand-live"), alpha);
  EXPECT_EQ(file(), R"({
  "advanced_rules": true,
  "grand-masters": {
    "engine": "builtin"
  },
  "auto_pick": {
    "grand-live": false
  },
  "note": [
    1.5,
    "x"
  ],
  "grand-live": {
    "engine": "builtin",
    "previous": {
      "engine": "pack",
      "pack": "alpha"
    }
  }
})");
  const std::string before = file();
  // Repeating the choice must not count as a change: otherwise builtin would become its own
  // predecessor and the way back to alpha would be lost.
  ASSERT_TRUE(store.engine_select("grand-live", EngineChoice::builtin(), EngineChoice::rules()));
  EXPECT_EQ(file(), before) << "the same choice again writes nothing";
  EXPECT_TRUE(store.advanced_rules());
  EXPECT_FALSE(store.auto_pick("grand-live"));
  // Auto-pick is on unless the file says otherwise, and Grand Masters has no entry.
  EXPECT_TRUE(store.auto_pick("grand-masters"));

  EXPECT_EQ(store.engine_select("grand-live", EngineChoice::of_pack("gone"), EngineChoice::rules())
                .error(),
            "no model gone for grand-live");
  // Alpha is no longer the current engine, but Roll back still needs its file.
  EXPECT_EQ(store.model_delete("grand-live", "alpha").error(),
            "this model is in use (or is the one Roll back returns to): pick another engine first");
}

TEST_F(ChoiceStore, NeverWritesOverAFileThatItCannotUse) {
  // A byte order mark, broken JSON, a list in place of an object, and NaN. Each reads as an empty
  // state, yet the file must keep its exact bytes, so that a user's damaged settings are not
  // replaced by fresh ones.
  for (const std::string_view content : {"\xEF\xBB\xBF{}", "{nope", "[1]", "{\"a\": NaN}"}) {
    write_file_atomic(folder / "engines.json", content);
    EXPECT_TRUE(store.engines_state_read().empty());
    EXPECT_THAT(
        store.engine_select("grand-live", EngineChoice::builtin(), EngineChoice::rules()).error(),
        HasSubstr("so it is kept as it is: mend or remove it first"));
    EXPECT_FALSE(store.last_pick_record("grand-live", DynObject{{"engine", "rules"}}));
    EXPECT_EQ(file(), content);
  }
  // The same call succeeds once the file is gone, so it was the unusable content that blocked the
  // write.
  std::filesystem::remove(folder / "engines.json");
  ASSERT_TRUE(store.last_pick_record("grand-live", DynObject{{"engine", "rules"}}));
  EXPECT_EQ(json_dumps(*store.last_pick_get("grand-live")), R"({"engine":"rules"})");
}

TEST(EngineChoiceParse, ReadsAnythingUnknownAsTheRules) {
  // Parsing does not fail on these inputs but falls back to the rules. That covers pack names with
  // a path or a leading dot, a different case, a number as engine, and a bare string.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"engine": "builtin"})", "builtin"},
      {R"({"engine": "builtin-v2"})", "builtin-v2"},
      {R"({"engine": "pack", "pack": "my-tune"})", "pack:my-tune"},
      {R"({"engine": "pack", "pack": "../x"})", "rules"},
      {R"({"engine": "pack", "pack": ".x"})", "rules"},
      {R"({"engine": "Builtin"})", "rules"},
      {R"({"engine": 3})", "rules"},
      {R"("builtin")", "rules"},
  };
  for (const auto& [json, label] : cases) {
    EXPECT_EQ(engine_choice_label(engine_choice_parse(json_loads_value(json))), label) << json;
  }
}

TEST(SetupFit, GradesTheFirstSetupAgainstTheCareersDeck) {
  const auto setups = [](std::string_view deck) {
    return json_loads_value(std::string(R"([{"trainee": 7, "deck": )") + std::string(deck) + "}]")
        .items();
  };
  const TraineeKey trainee{7, {1, 2, 3, 4, 5, 6}};
  // The grade is the number of shared cards, whatever their order: all six give 6, and with 9 in
  // place of 1 it is 5.
  EXPECT_EQ(setup_fit(setups("[1, 2, 3, 4, 5, 6]"), trainee), 6);
  EXPECT_EQ(setup_fit(setups("[6, 5, 4, 3, 2, 9]"), trainee), 5);
  // A setup that is not six different whole numbers gets no grade instead of a low one: a repeated
  // card, 6.0 and a seventh card each rule it out. So does another trainee.
  EXPECT_EQ(setup_fit(setups("[1, 1, 3, 4, 5, 6]"), trainee), std::nullopt);
  EXPECT_EQ(setup_fit(setups("[1, 2, 3, 4, 5, 6.0]"), trainee), std::nullopt);
  EXPECT_EQ(setup_fit(setups("[1, 2, 3, 4, 5, 6, 7]"), trainee), std::nullopt);
  EXPECT_EQ(setup_fit(setups("[1, 2, 3, 4, 5, 6]"), {8, {1, 2, 3, 4, 5, 6}}), std::nullopt);

  const auto entries = deck_entries(json_loads_value(R"([{"position": 2, "support_card_id": 30},
      {"position": 1, "support_card_id": 10}, {"support_card_id": 0},
      {"position": 1.5, "support_card_id": 4}, {"position": 3, "support_card_id": 1.0}])")
                                        .items());
  ASSERT_EQ(entries.size(), 3U);
  // Entries keep the order of the input and are not sorted by position: the card at position 2
  // stays first.
  EXPECT_EQ(entries[0].support_card_id, 30);
  EXPECT_EQ(entries[2].position, 0);
}

// One manifest is put right step by step, since the check stops at the first mismatch and a later
// one shows only once the earlier ones are mended.
TEST(ModelFitCheck, TellsTheScenarioThenTheShapeThenTheRules) {
  ModelManifest manifest = manifest_from_json(manifest_of("a"));
  const ModelSignature signature{"gl-1", 649, 19};
  EXPECT_EQ(model_fit_check(manifest, "grand-masters", signature, {}).error(),
            "this model is for grand-live, not grand-masters");
  manifest.obs = 5;
  EXPECT_EQ(model_fit_check(manifest, "grand-live", signature, {}).error(),
            "this model's shape is 5 -> 19, the engine needs 649 -> 19 (made for another engine "
            "version)");
  manifest.obs = 649;
  manifest.mdb_version = "aaaa";
  // The fit succeeds without notes when the current database version is not known, even though the
  // manifest names one.
  EXPECT_TRUE(model_fit_check(manifest, "grand-live", signature, {})->empty());
  // Another database version is only a note in a successful result; the model may still play.
  // Another rules version, below, is a refusal.
  EXPECT_EQ(model_fit_check(manifest, "grand-live", signature, "bbbb")->at(0),
            "trained on another master.mdb (aaaa vs bbbb): the game has updated since; a fresh "
            "tune may do better");
  manifest.rules_version = "gl-0";
  EXPECT_EQ(model_fit_check(manifest, "grand-live", signature, {}).error(),
            "this model was trained on engine rules gl-0, this Velmor plays gl-1: tune a new one");
}

class Deletion : public ChoiceStore {
 protected:
  void SetUp() override {
    for (const char* id : {"a", "b", "c"}) {
      folder.write(fmt::format("grand-live/{}.velmormodel", id),
                   version_one_file(manifest_of(id, id[0]), small_pack(3)));
    }
    // Gives each model a role: c is the current one, b the previous, and a the last automatic
    // pick, which matters only while a career runs.
    write_file_atomic(folder / "engines.json", R"({"grand-live": {"engine": "pack", "pack": "c",
        "previous": {"engine": "pack", "pack": "b"}}, "last_pick": {"grand-live": {"engine": "pack:a"}}})");
  }
  // Turns either result into one string, the JSON on success or status and text on refusal, so
  // that a single comparison covers both.
  std::string answer(const DeletionResult& result) {
    if (const auto* value = std::get_if<DynValue>(&result)) return json_dumps(*value);
    const auto& refusal = std::get<ModelRefusal>(result);
    return fmt::format("{} {}", refusal.status, refusal.text);
  }
  std::string delete_one(std::string_view body, bool running = false) {
    return answer(model_delete_request(*runtime, folder.path(), json_loads_value(body), running));
  }
};

TEST_F(Deletion, KeepsTheCurrentThePreviousAndTheRunningCareersModel) {
  EXPECT_EQ(delete_one(R"({"scenario": "grand-live", "id": "c"})"),
            "409 this is the current model: pick another engine first");
  EXPECT_EQ(delete_one(R"({"scenario": "grand-live", "id": "b"})"),
            "409 this is the model Roll back returns to: it is kept");
  // Only the running career protects a. The same request succeeds further down without it, and a
  // repeat then finds no model.
  EXPECT_EQ(delete_one(R"({"scenario": "grand-live", "id": "a"})", true),
            "409 this model is in use by the running career: delete it once the career ends");
  EXPECT_EQ(delete_one(R"({"scenario": "grand-live"})"), "400 no id");
  EXPECT_EQ(delete_one(R"({"scenario": 5, "id": "a"})"), "400 no scenario");
  EXPECT_EQ(delete_one(R"({"scenario": "grand-live", "id": "a/b"})"),
            R"(400 "a/b" is not a model id)");
  EXPECT_EQ(delete_one(R"({"scenario": "grand-live", "id": "z"})"),
            "404 no model z for grand-live");
  EXPECT_EQ(delete_one(R"({"scenario": "grand-live", "id": "a"})"),
            R"({"scenario":"grand-live","deleted":"a"})");
  EXPECT_EQ(delete_one(R"({"scenario": "grand-live", "id": "a"})"),
            "404 no model a for grand-live");
}

TEST_F(Deletion, DeletesTheUnusedAfterADryRunAndNeverAnotherModelsFile) {
  // d.velmormodel holds the model a: deleting "a" would reach a.velmormodel, another model.
  folder.write("grand-live/d.velmormodel", version_one_file(manifest_of("a", 1), small_pack(4)));
  const auto unused = [&](std::string_view body) {
    return answer(models_delete_unused(*runtime, folder.path(), json_loads_value(body), false));
  };
  // The dry run names what would go without touching it: a is listed as deleted while its file is
  // still there. The second file claiming the id a is reported under "failed".
  const std::string dry = unused(R"({"scenario": "grand-live", "dry_run": true})");
  EXPECT_THAT(dry, HasSubstr(R"("dry_run":true,"deleted":[{"id":"a","name":"Tune a"}],"kept":[)"));
  EXPECT_THAT(dry, HasSubstr(R"("failed":[{"id":"a","name":"Tune a","why":"d.velmormodel holds)"));
  EXPECT_TRUE(is_file(folder / "grand-live/a.velmormodel"));

  // The text "true" is not the JSON value true, so this is a real run and the file goes.
  const std::string done = unused(R"({"scenario": "grand-live", "dry_run": "true"})");
  EXPECT_THAT(done, HasSubstr(R"("dry_run":false,"deleted":[{"id":"a","name":"Tune a"}])"));
  EXPECT_FALSE(is_file(folder / "grand-live/a.velmormodel"));
  // d.velmormodel stays because its name does not match the id it holds, b.velmormodel because
  // Roll back needs it.
  EXPECT_TRUE(is_file(folder / "grand-live/d.velmormodel"));
  EXPECT_TRUE(is_file(folder / "grand-live/b.velmormodel"));
  // An unknown scenario is answered with empty lists, not with a refusal.
  EXPECT_EQ(unused(R"({"scenario": "nowhere"})"),
            R"({"scenario":"nowhere","dry_run":false,"deleted":[],"kept":[],"failed":[]})");
}

}  // namespace
}  // namespace velmor::engines
