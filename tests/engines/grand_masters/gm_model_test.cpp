/*
 * Checks the reader of Grand Masters model files, the digest over their weights, and the engine
 * calls that load a model. Small networks are built in memory as named arrays, given a manifest
 * card where a case needs one, written as a pack and parsed again. Refusals are compared by their
 * text, so a reworded message breaks a test here.
 */
#include "engines/grand_masters/gm_model.h"

#include "core/crypto/crypto.h"

#include "engines/grand_masters/gm_engine.h"
#include "engines/hooks/engine_runtime.h"
#include "support/support.h"

namespace velmor::engines {
namespace {

void add_layer(PackArrays& arrays, std::string_view name, u64 out, u64 in,
               std::vector<float> bias = {}) {
  if (bias.empty()) bias.assign(out, 0.0F);
  // Zero weights leave a layer's output equal to its bias, so the bias alone sets what the network
  // prefers.
  pack_array_insert(arrays, fmt::format("t.pi.{}.weight", name),
                    pack_array_from_f32({out, in}, std::vector<float>(out * in, 0.0F)));
  pack_array_insert(arrays, fmt::format("t.pi.{}.bias", name), pack_array_from_f32({out}, bias));
}

// Layer sizes must chain: 438->2->2->20 for the policy and 438->3->4->1 for the critic. The
// critic's input stays 438, so gm_network(437) misfits on the policy side alone.
PackArrays gm_network(u64 inputs = 438, u64 head = 20, std::vector<float> head_bias = {}) {
  PackArrays arrays;
  add_layer(arrays, "trunk.0", 2, inputs);
  add_layer(arrays, "trunk.2", 2, 2);
  add_layer(arrays, "pi", head, 2, std::move(head_bias));
  add_layer(arrays, "vtrunk.0", 3, 438);
  add_layer(arrays, "vtrunk.2", 4, 3);
  add_layer(arrays, "v", 1, 4);
  return arrays;
}

std::string with_card(PackArrays arrays, std::string_view card) {
  // The shape of a u8 array is its byte count. The digest covers t.pi.* names, so adding the card
  // leaves it unchanged.
  pack_array_insert(arrays, "meta.manifest", {"u8", {card.size()}, std::string(card)});
  return refpack_write_canonical(arrays);
}

std::string parse_error(std::string_view pack) {
  const auto model = gm_model_manifest_parse(pack);
  return model ? "accepted" : model.error();
}

// The base id is a number here, which the reader takes as an empty text instead of refusing the
// card.
constexpr std::string_view kCard =
    R"({"scenario": "grand-masters", "obs_layout": "gm-obs-v1", "obs_dim": 438, "n_actions": 20,
        "id": "tune-1", "hidden": 256, "base": {"id": 5}, "verdict": null})";

TEST(GmModelReader, AcceptsAWellFormedModelAndReadsItsCard) {
  const auto model = gm_model_manifest_parse(with_card(gm_network(), kCard));
  ASSERT_TRUE(model) << model.error();
  EXPECT_EQ(model->info.id, "tune-1");
  EXPECT_EQ(model->info.hidden, 256U);  // as written, not the network's
  ASSERT_TRUE(model->info.base);
  EXPECT_EQ(model->info.base->id, "");
  EXPECT_EQ(model->info.verdict, std::nullopt);

  // Without a card the reader falls back to defaults and takes hidden and the digest from the
  // arrays themselves.
  const auto bare = gm_model_manifest_parse(refpack_write_canonical(gm_network()));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->info.region, "jp");
  EXPECT_EQ(bare->info.tool, "velmor");
  EXPECT_EQ(bare->info.hidden, 2U);
  EXPECT_EQ(bare->info.weights_sha256, gm_weights_digest(gm_network()));
}

TEST(GmModelReader, RefusesWhatDoesNotFitInItsOwnWords) {
  PackArrays foreign = gm_network();
  pack_array_insert(foreign, "t.tr.x", {"u8", {1}, "x"});
  PackArrays meta = gm_network();
  pack_array_insert(meta, "meta", {"u8", {1}, "x"});
  // In order: no scenario, which reads as empty; a fractional obs_dim, which reads as 0 and gives
  // "0x20"; a digest that cannot match; and broken JSON.
  const std::string_view cards[] = {
      R"({"obs_layout": "gm-obs-v1"})",
      R"({"scenario": "grand-masters", "obs_layout": "gm-obs-v1", "obs_dim": 438.0, "n_actions": 20})",
      R"({"scenario": "grand-masters", "obs_layout": "gm-obs-v1", "obs_dim": 438, "n_actions": 20,
          "weights_sha256": "00"})",
      "{"};
  EXPECT_EQ(parse_error(""), "not a model file: NotAPack");
  EXPECT_EQ(parse_error(refpack_write_canonical(foreign)),
            "not a Grand Masters model: it carries t.tr.x (only t.pi.* and meta.* belong in one)");
  // The space after "meta" pins the whole name: without its dot it is outside meta.*.
  EXPECT_THAT(parse_error(refpack_write_canonical(meta)), testing::HasSubstr("it carries meta "));
  EXPECT_EQ(parse_error(refpack_write_canonical(gm_network(437))),
            "network 437->2->20 / critic 438->1 does not fit 438->H->20");
  EXPECT_EQ(parse_error(with_card(gm_network(), cards[0])),
            "model is for scenario , not grand-masters");
  EXPECT_EQ(parse_error(with_card(gm_network(), cards[1])),
            "model layout gm-obs-v1 0x20 does not match gm-obs-v1 438x20");
  EXPECT_EQ(parse_error(with_card(gm_network(), cards[2])),
            "the weights do not match the manifest's sha256 (a damaged or edited file)");
  EXPECT_THAT(parse_error(with_card(gm_network(), cards[3])),
              testing::StartsWith("meta.manifest: "));
}

TEST(GmModelReader, WidensAnElevenActionHead) {
  std::vector<float> bias;
  for (int i = 0; i <= 10; ++i) bias.push_back(static_cast<float>(i));
  const auto model = gm_model_manifest_parse(refpack_write_canonical(gm_network(438, 11, bias)));
  ASSERT_TRUE(model) << model.error();
  std::vector<float> widened;
  for (int i = 0; i < 20; ++i) widened.push_back(static_cast<float>(i));
  EXPECT_EQ(model->network.pi().bias, widened);
  EXPECT_EQ(model->network.pi().n_out, 20U);
  // The shape is reported after widening: 11 stored outputs give 20.
  EXPECT_EQ(gm_policy_shape(refpack_write_canonical(gm_network(438, 11, bias))).value(),
            std::pair(u64{438}, u64{20}));
}

TEST(GmWeightsDigest, HashesThePolicyArraysInNameOrder) {
  PackArrays arrays;
  // Inserted b before a, to show that the hash follows the names and not the insertion. Each array
  // adds name, type, shape and bytes with no separator.
  pack_array_insert(arrays, "t.pi.b", {"u8", {438, 256}, "B"});
  pack_array_insert(arrays, "t.pi.a", {"f32", {}, "A"});
  // The prefix needs its final dot, so t.pib and t.pi stay out of the hash.
  pack_array_insert(arrays, "t.pib", {"u8", {}, "no"});
  pack_array_insert(arrays, "t.pi", {"u8", {}, "no"});
  // Each dimension is eight bytes, lowest first: 438 is 0x01b6, hence b6 01 and six zeros.
  std::string shape = "\xb6\x01";
  shape += std::string(6, '\0');
  // The length 2 is needed because the text starts with a zero byte, which would otherwise end it
  // at once. 256 gives 00 01.
  shape += std::string("\x00\x01", 2) + std::string(6, '\0');
  EXPECT_EQ(gm_weights_digest(arrays), sha256_hex("t.pi.af32At.pi.bu8" + shape + "B"));
  EXPECT_EQ(gm_weights_digest({}), sha256_hex(""));
}

TEST(GrandMastersEngine, PlaysAModelOfItsLayoutAndSaysWhenTheBuiltInOneDoesNotOpen) {
  ManualClock clock;
  EngineRuntime runtime({.clock = clock});
  EXPECT_EQ(gm_model_load(runtime).error(),
            "the built-in Grand Masters model: not a model file: "
            "NotAPack");
  EXPECT_EQ(gm_player_make(runtime, std::nullopt, {}).error(),
            "the built-in Grand Masters model: not a model file: NotAPack");
  // A model passed in is used directly, so it plays even where the built-in one does not open.
  EXPECT_TRUE(gm_player_make(runtime, refpack_write_canonical(gm_network()), {}));
  EXPECT_EQ(gm_model_signature().rules, "gm-obs-v1+gm-act-v2+sim:velmor-sim-gm-v21");
}

}  // namespace
}  // namespace velmor::engines
