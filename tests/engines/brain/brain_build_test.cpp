/*
 * Builds brains from small hand-made inputs and checks that faults are reported with texts that
 * name them. Engine writes a two-row database and, when given one, a pack; its build then swaps in
 * the test's arrays and passes the model on to brain_build. The cases go from the pack and the
 * policy through disagreeing shapes to the index lists. The network's layer chain and the
 * program's own table steps are checked without Engine's build.
 */
#include "brain_fixture.h"
#include "data/sqlite/database.h"
#include "engines/brain/brain.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

// Stores the values as raw 8-byte integers in the machine's byte order. The shape is taken as
// given, so the caller has to make its product match the number of values.
PackArray ints_array(std::vector<u64> shape, const std::vector<i64>& values) {
  std::string bytes;
  for (const i64 v : values) bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
  return {"i64", std::move(shape), bytes};
}

// A master.mdb with two skill_data rows of one id, and an engine folder with `pack`.
struct Engine {
  // Declared before `mdb`, whose initialiser asks it for the path: members are initialised in the
  // order of their declaration.
  TempFolder folder;
  Path mdb = folder.path() / "master.mdb";

  explicit Engine(const std::optional<PackArrays>& pack) {
    data::Database db(mdb, data::Database::Mode::Create);
    db.execute(
        "CREATE TABLE skill_data (id INTEGER, group_id INTEGER, rarity INTEGER);"
        "INSERT INTO skill_data VALUES (10, 1, 1), (10, 2, 3);");
    if (pack) folder.write("engine/models.refpack", refpack_write_canonical(*pack));
  }

  // Only the arrays and skills steps are replaced, so the checks of brain_build itself run on
  // exactly the arrays a test passes.
  Outcome<std::unique_ptr<Brain>> build(PackArrays arrays, const std::optional<PackArrays>& model) {
    TableSteps steps = program_table_steps();
    steps.arrays = [arrays](const MasterDb&, const TableSteps&) -> Outcome<PackArrays> {
      return arrays;
    };
    steps.skills = [](const MasterDb&) -> Outcome<SkillsSection> { return SkillsSection{}; };
    return brain_build({mdb, folder.path() / "server", folder.path() / "engine"}, model, steps);
  }
};

PackArrays index_arrays() {
  PackArrays a;
  for (const char* name : {"t.gl.song_bonus", "t.tr.card_index", "t.tr.chara", "t.ev.sup_sids",
                           "t.ev.tr_index", "t.ev.card_index", "t.ev.cards", "t.pal.part"}) {
    pack_array_insert(a, name, ints_array({1}, {0}));
  }
  pack_array_insert(a, "t.gl.sq_id", ints_array({3}, {5, 7, 5}));
  pack_array_insert(a, "t.gl.song_live", ints_array({3}, {5, 7, 5}));
  // 12 x 4 x 3 makes 144 values; a flat list of 12 is the short table that the reader refuses.
  pack_array_insert(a, "t.ev.tr_sids", ints_array({12, 4, 3}, std::vector<i64>(144, 0)));
  return a;
}

TEST(BrainBuild, LaysThePackAndTheModelOverTheTables) {
  const PackArray policy = pack_array_from_f32({1}, {1});
  Engine no_pack(std::nullopt);
  EXPECT_THAT(no_pack.build({}, std::nullopt).error(), testing::HasSubstr("models.refpack: "));

  Engine engine(PackArrays{{"t.pi.trunk.0.bias", policy}, {"t.gl.sq_id", ints_array({2}, {1, 2})}});
  // The pack holds a t.pi array of its own, yet a model without one is refused: a given model has
  // to bring the policy.
  EXPECT_EQ(engine.build({}, PackArrays{}).error(), "the model holds no policy (t.pi.*)");
  // The name has to begin with `t.pi.`, dot included, so neither `t.pi` nor `t.pix.w` counts.
  EXPECT_EQ(engine.build({}, PackArrays{{"t.pi", policy}, {"t.pix.w", policy}}).error(),
            "the model holds no policy (t.pi.*)");
  // Both sides hold two values, so it is the shape itself that is compared, [2, 1] against [2],
  // and not the count.
  PackArrays mismatched{{"t.gl.sq_id", ints_array({2, 1}, {1, 2})},
                        {"t.pi.trunk.0.bias", pack_array_from_f32({2}, {1, 2})}};
  EXPECT_EQ(engine.build({}, mismatched).error(),
            "the model's t.gl.sq_id has shape [2, 1], the engine's is [2]");
}

TEST(BrainBuild, ReadsTheIndexListsAndRefusesAShortTable) {
  Engine engine(PackArrays{{"t.pi.v.bias", pack_array_from_f32({1}, {0})}});
  PackArrays arrays = index_arrays();
  // An array of the wrong type is reported like an absent one.
  pack_array_insert(arrays, "t.tr.chara", pack_array_from_f32({1}, {0}));
  EXPECT_EQ(engine.build(arrays, std::nullopt).error(), "t.tr.chara missing");
  arrays = index_arrays();
  pack_array_insert(arrays, "t.ev.tr_sids", ints_array({12}, std::vector<i64>(12, 0)));
  EXPECT_EQ(engine.build(arrays, std::nullopt).error(), "t.ev.tr_sids shape");
  // Past the index lists the decoder asks for its own arrays.
  EXPECT_FALSE(engine.build(index_arrays(), std::nullopt).error().empty());
}

TEST(BrainBuild, RefusesANetworkThatDoesNotChain) {
  NetworkLayers layers = constant_layers(std::vector<float>(19, 0), 0);
  EXPECT_TRUE(network_chain_check(layers));
  NetworkLayers short_head = constant_layers(std::vector<float>(12, 0), 0);
  EXPECT_EQ(network_chain_check(short_head).error(),
            "brain: the network does not chain 649 -> ... -> 19: pi gives 12 scores");
  // Layer 3 is the first of the value network and reads the observation, so 648 inputs break its
  // chain at once.
  layers.layers[3].n_in = 648;
  EXPECT_EQ(network_chain_check(layers).error(),
            "brain: the network does not chain 649 -> ... -> 19: vtrunk.0 takes 648 values, and "
            "is given 649");
}

TEST(BrainBuild, ThisProgramSaysWhatItsTablesLack) {
  Engine engine(std::nullopt);
  // Without the engine data's event files the first section says so.
  EXPECT_THAT(brain_build({engine.mdb, {}, {}}, std::nullopt).error(),
              testing::HasSubstr("data/events"));
  TableSteps steps = program_table_steps();
  steps.arrays = [](const MasterDb& master, const TableSteps& own) -> Outcome<PackArrays> {
    return own.events(master, SkillsSection{});
  };
  EXPECT_THAT(brain_build({engine.mdb, {}, {}}, std::nullopt, steps).error(),
              testing::HasSubstr("data/events/character_event_data.json: "));
}

}  // namespace
}  // namespace velmor::engines
