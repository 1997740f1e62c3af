// A tuned model made for the trainee and deck of a Grand Live career is picked at its start, and
// plays the career under its own name; a tune of the built-in pack, selected by hand, does too.
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/value/value.h"
#include "e2e/support/practice_setup.h"
#include "engines/grand_live/gl_engine.h"
#include "engines/pack/refpack.h"
#include "engines/support/model_files.h"

namespace velmor::e2e {
namespace {

using testing::HasSubstr;

class AutoPick : public PracticeTest {
 protected:
  Path models() const { return velmor.models_folder(); }
};

TEST_F(AutoPick, TheTunedModelMadeForTheTraineeIsPickedAndPlaysUnderItsName) {
  // The user's own choices: the learned engines, as they come.
  write_file_atomic(models() / "engines.json", "{}");
  ASSERT_TRUE(start_signed_in());
  ASSERT_EQ(velmor.post("/api/settings/scenario", {{"scenario_id", 3}}).json["scenario_id"], 3);
  // One request serves both the manifest and the run, so the trainee and deck written into the
  // tune are the very ones the career starts with.
  const DynObject request = run_request({{"max_steps", 3}});
  DynArray deck;
  for (const DynValue& card : request["support_card_ids"].items()) deck.push_back(py_int(card));
  // Leaves exactly five own cards, so that the friend's card added next is the sixth of the deck.
  deck.resize(5);
  deck.push_back(py_int(request["friend_card_id"]));
  const i64 trainee = py_int(request["card_id"]);
  DynObject manifest = engines::manifest_of("made-for-it");
  manifest.set("setups", DynArray{DynObject{{"trainee", trainee}, {"deck", deck}}});
  // The file arrives after Velmor has started but before the career does, so the pick has to
  // notice models added in the meantime.
  write_file_atomic(models() / "grand-live/made-for-it.velmormodel",
                    engines::version_one_file(manifest, engines::small_pack(2)));

  ASSERT_EQ(velmor.post("/api/career/run", request).json["success"], true);
  ASSERT_TRUE(run_ends());

  // The test wrote this file as an empty object, so a last pick found here was recorded since
  // then.
  const DynValue pick =
      json_loads_value(read_file_bytes(models() / "engines.json"))["last_pick"]["grand-live"];
  EXPECT_EQ(pick["engine"], "pack:made-for-it") << json_dumps(pick);
  EXPECT_EQ(pick["name"], "Tune made-for-it");
  EXPECT_EQ(pick["auto"], true);
  EXPECT_EQ(pick["trainee"], trainee);
  EXPECT_THAT(velmor.output(),
              HasSubstr("Grand Live: plays Tune made-for-it, the tuned model made for this trainee "
                        "and deck (Auto-pick; the Training tab has builtin)"));
  // The line above only announces the pick; this one shows that the tune also made decisions.
  EXPECT_THAT(velmor.output(), HasSubstr("BOT DECISION (Learned engine [Tune made-for-it]): "));
  EXPECT_THAT(velmor.output(), testing::Not(HasSubstr("cannot play")));
  EXPECT_THAT(game.deeds("refused"), testing::IsEmpty());
}

// The built-in policy with other weights in its head: what the outside tuning tool writes.
std::string builtin_tune() {
  const std::string builtin =
      read_file_bytes(source_folder() / "assets/engine/bundle_data/engine/models.refpack");
  engines::PackArrays arrays =
      engines::policy_arrays_take(engines::refpack_parse(builtin).arrays.value());
  std::vector<float> bias = engines::refpack_f32_array(arrays.at("t.pi.pi.bias")).value();
  // The shift keeps the number of values, so the shape given below still fits, while the weights
  // differ from the built-in ones. 0.125 is a power of two and exact as a float: a bias of 0.5
  // becomes 0.625.
  for (float& b : bias) b += 0.125F;
  engines::pack_array_insert(arrays, "t.pi.pi.bias",
                             engines::pack_array_from_f32({bias.size()}, bias));
  return engines::refpack_write_canonical(arrays);
}

TEST_F(AutoPick, ATuneOfTheBuiltInPackIsListedFoldedAndPlaysWhenSelected) {
  write_file_atomic(models() / "engines.json", "{}");
  const Path file = models() / "grand-live/head.velmormodel";
  write_file_atomic(file, engines::version_one_file(engines::manifest_of("head"), builtin_tune()));
  ASSERT_TRUE(start_signed_in());

  const DynValue live = velmor.get("/strategy-tester/api/models").json["scenarios"][0];
  ASSERT_EQ(live["packs"].size(), 1U) << json_dumps(live);
  EXPECT_EQ(live["packs"][0]["playable"], true) << json_dumps(live["packs"][0]);
  // The file was written in the version-one format, so this header shows that Velmor has rewritten
  // it in place by the time the list is answered. Reading it before the list request would not
  // prove that.
  EXPECT_TRUE(read_file_bytes(file).starts_with("VELMORMODEL2\n"));
  const DynValue selected =
      velmor
          .post("/strategy-tester/api/models/select",
                {{"scenario", "grand-live"}, {"engine", "pack"}, {"pack", "head"}})
          .json;
  EXPECT_EQ(selected["choice"]["pack"], "head") << json_dumps(selected);

  // The choice above was made for Grand Live alone, so the career has to be switched to that
  // scenario for the selected pack to play.
  ASSERT_EQ(velmor.post("/api/settings/scenario", {{"scenario_id", 3}}).json["scenario_id"], 3);
  ASSERT_EQ(velmor.post("/api/career/run", run_request({{"max_steps", 3}})).json["success"], true);
  ASSERT_TRUE(run_ends());
  EXPECT_THAT(velmor.output(), HasSubstr("BOT DECISION (Learned engine [Tune head]): "));
  EXPECT_THAT(velmor.output(), testing::Not(HasSubstr("cannot play")));
  EXPECT_THAT(game.deeds("refused"), testing::IsEmpty());
}

}  // namespace
}  // namespace velmor::e2e
