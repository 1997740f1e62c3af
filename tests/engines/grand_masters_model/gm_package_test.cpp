/*
 * Checks the reader of model packages: a pack of policy arrays plus a manifest that must agree
 * with this engine's layouts, phases and rules version and with the network itself. Each case
 * starts from a network and a manifest that fit, spoils one thing and compares the refusal, so the
 * expected text shows which check caught it. The digest in the manifest is taken from the arrays,
 * so the arrays have to be complete before the manifest is made.
 */
#include "engines/grand_masters_model/gm_package.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/json/json.h"
#include "engines/pack/refpack.h"

namespace velmor::engines {
namespace {

// The width shared by the policy layers; the manifest's hidden must state the same number.
constexpr u64 kHidden = 3;

void add_layer(PackArrays& arrays, std::string_view name, u64 out, u64 in) {
  pack_array_insert(arrays, fmt::format("t.pi.{}.weight", name),
                    pack_array_from_f32({out, in}, std::vector<float>(out * in, 0.25F)));
  pack_array_insert(arrays, fmt::format("t.pi.{}.bias", name),
                    pack_array_from_f32({out}, std::vector<float>(out, 0.0F)));
}

// Only the policy's input and head can be varied. The critic keeps the full observation width,
// which is why the misfit message below still says "critic 1248->1".
PackArrays network(u64 inputs = kGmObsWidthV2, u64 head = kGm24Actions) {
  PackArrays arrays;
  add_layer(arrays, "trunk.0", kHidden, inputs);
  add_layer(arrays, "trunk.2", kHidden, kHidden);
  add_layer(arrays, "pi", head, kHidden);
  add_layer(arrays, "vtrunk.0", 2, kGmObsWidthV2);
  add_layer(arrays, "vtrunk.2", 2, 2);
  add_layer(arrays, "v", 1, 2);
  return arrays;
}

// Pass the arrays that will be packed: a manifest made for other policy weights is refused for its
// digest. The layout digests and the rules text come from the engine, so they follow it when it
// changes.
DynValue good_manifest(const PackArrays& arrays) {
  return DynObject{{"format", "velmor-model/1"},
                   {"scenario", "grand-masters"},
                   {"id", "gm24-practice"},
                   {"obs_layout", "gm-obs-v2"},
                   {"obs_dim", 1248},
                   {"obs_layout_sha256", gm_obs_layout_digest()},
                   {"actions", "gm-act-v3"},
                   {"n_actions", 32},
                   {"act_layout_sha256", gm_act_layout_digest()},
                   {"phases", DynArray{"command", "wisdom", "skill"}},
                   {"rules", gm24_rules_text()},
                   {"master_sha", "0123456789abcdef"},
                   {"hidden", kHidden},
                   {"verdict", nullptr},
                   {"trained", DynObject{{"game", "the practice game"}}},
                   {"weights_sha256", gm_weights_digest(arrays)}};
}

// The arrays are taken by value, so the caller's set stays without a manifest. Adding it after the
// digest was computed is harmless, because the digest covers t.pi.* only.
std::string package_bytes(PackArrays arrays, const DynValue& manifest) {
  const std::string text = json_dumps(manifest);
  pack_array_insert(arrays, "meta.manifest", {"u8", {text.size()}, text});
  return refpack_write_canonical(arrays);
}

// The manifest with one member changed (null removes it), and the fault that the reader names.
std::string fault_of(std::string_view key, DynValue value) {
  const PackArrays arrays = network();
  DynValue manifest = good_manifest(arrays);
  // Since null stands for removal, a member that is present but null cannot be tried through this
  // helper.
  if (value.is_null()) {
    manifest.remove(key);
  } else {
    manifest.set(key, std::move(value));
  }
  const auto read = gm_package_parse(package_bytes(arrays, manifest));
  return read ? "accepted" : read.error();
}

TEST(GmPackage, ReadsAPackageThatFitsThisEngine) {
  const PackArrays arrays = network();
  const auto read = gm_package_parse(package_bytes(arrays, good_manifest(arrays)));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->manifest.id, "gm24-practice");
  EXPECT_EQ(read->manifest.phases,
            (std::vector<GmPhase>{GmPhase::Command, GmPhase::Wisdom, GmPhase::Skill}));
  EXPECT_EQ(read->manifest.hidden, kHidden);
  // Read from the end of the rules text, as the manifest has no sim_rules_version here.
  EXPECT_EQ(read->manifest.rules_version, 24U);
  EXPECT_EQ(read->manifest.verdict, std::nullopt);
  EXPECT_EQ(read->manifest.trained["game"], "the practice game");
  EXPECT_EQ(read->network.pi().n_out, kGm24Actions);
  EXPECT_EQ(gm_package_model_id(package_bytes(arrays, good_manifest(arrays))).value(),
            "gm24-practice");
  // Leading zeros do not matter: v0024 is read as 24.
  EXPECT_EQ(fault_of("rules", "gm-obs-v2+gm-act-v3+sim:velmor-sim-gm-v0024"), "accepted");
  // An empty master_sha passes, whereas a filled one must have the exact form of 16 lower-case hex
  // digits.
  EXPECT_EQ(fault_of("master_sha", ""), "accepted");
  EXPECT_EQ(fault_of("sim_rules_version", 24), "accepted");
  EXPECT_EQ(fault_of("sim_rules_version", "25"), "accepted");  // a text is not compared
}

TEST(GmPackage, NamesTheFirstFaultOfTheManifest) {
  const std::string prefix = "the Grand Masters model file: ";
  // The fault is kept without the prefix that the reader puts before every message in the table.
  struct Case {
    std::string_view key;
    DynValue value;
    std::string fault;
  };
  // A missing or mistyped member reads as empty or 0, and the message shows that value: 1248.0 is
  // no integer and gives x0, a removed hidden gives 0 against 3. An empty phase list passes the
  // list checks but lacks the command phase. The two codes give the file's version first and the
  // engine's second, as in 23-24. Unlike the card of the older reader, this manifest must carry
  // weights_sha256.
  const Case cases[] = {
      {"format", "velmor-model/2",
       "model file format \"velmor-model/2\", this Velmor reads velmor-model/1"},
      {"scenario", nullptr, "model is for scenario \"\", not grand-masters"},
      {"obs_dim", 1248.0,
       "model observation gm-obs-v2 x0 does not match gm-obs-v2 x1248 (made for another engine "
       "version)"},
      {"obs_layout_sha256", "00",
       "model observation layout hash \"00\" is not this engine's gm-obs-v2 (the blocks moved: "
       "made for another engine version)"},
      {"n_actions", 31,
       "model actions gm-act-v3 x31 do not match gm-act-v3 x32 (made for another engine "
       "version)"},
      {"act_layout_sha256", "0A8A",
       "model action layout hash \"0A8A\" is not this engine's gm-act-v3 (the slots moved: made "
       "for another engine version)"},
      {"phases", nullptr, "the manifest names no phases"},
      {"phases", DynArray{"wisdom", "command", "wisdom"}, "phase \"wisdom\" listed twice"},
      {"phases", DynArray{"wisdom", 3},
       "unknown phase 3 (this engine knows [\"event\", \"skill\", \"wisdom\", \"command\", "
       "\"style\"])"},
      {"phases", DynArray{}, "the model does not serve the command phase"},
      {"rules", "gm-obs-v2+gm-act-v3+sim:velmor-sim-gm-v1234567",
       "rules \"gm-obs-v2+gm-act-v3+sim:velmor-sim-gm-v1234567\" are not "
       "gm-obs-v2+gm-act-v3+sim:velmor-sim-gm-v<N>"},
      {"rules", gm24_rules_text(23),
       "this model file was made for an older version of Velmor (code M-RULES-OLD 23-24): train "
       "a new one"},
      {"rules", gm24_rules_text(25),
       "this model file needs a newer version of Velmor (code M-RULES-NEW 25-24): update Velmor"},
      {"sim_rules_version", 23,
       "sim_rules_version 23 disagrees with the rules string "
       "\"gm-obs-v2+gm-act-v3+sim:velmor-sim-gm-v24\""},
      {"master_sha", "0123456789ABCDEF", "master_sha \"0123456789ABCDEF\" is not 16 hex digits"},
      {"master_sha", "0123456789abcde", "master_sha \"0123456789abcde\" is not 16 hex digits"},
      {"hidden", nullptr, "the manifest says hidden 0, the network is 3 wide"},
      {"weights_sha256", nullptr,
       "the weights do not match the manifest's sha256 (a damaged or edited file)"},
  };
  // The printed key tells apart the rows that share this one line.
  for (const Case& row : cases)
    EXPECT_EQ(fault_of(row.key, row.value), prefix + row.fault) << row.key;
}

TEST(GmPackage, RefusesWhatIsNoPackageOfThisEngine) {
  // Empty input means that no model was built in, so it has its own message without the prefix;
  // one stray byte is already a broken file.
  EXPECT_EQ(gm_package_parse("").error(), "this build has no Grand Masters model");
  EXPECT_EQ(gm_package_parse("x").error(),
            "the Grand Masters model file: not a model file: NotAPack");
  // gm_model_manifest_parse accepts a pack without a manifest; this reader does not.
  EXPECT_EQ(gm_package_parse(refpack_write_canonical(network())).error(),
            "the Grand Masters model file: a model without its manifest");

  // The manifest is that of a plain network and fits, so the extra array is the one thing wrong.
  PackArrays foreign = network();
  pack_array_insert(foreign, "t.tr.x", {"u8", {1}, "x"});
  EXPECT_EQ(gm_package_parse(package_bytes(foreign, good_manifest(network()))).error(),
            "the Grand Masters model file: not a Grand Masters model: it carries \"t.tr.x\" (only "
            "t.pi.* and meta.* belong in one)");
  // The manifest still claims 1248 inputs and 32 actions and passes by itself; the mismatch shows
  // only against the real layer sizes.
  const PackArrays narrow = network(438, 20);
  EXPECT_EQ(gm_package_parse(package_bytes(narrow, good_manifest(narrow))).error(),
            "the Grand Masters model file: network 438->3->20 / critic 1248->1 does not fit "
            "1248->H->32");

  // One data byte of the weights changed.
  PackArrays edited = network();
  // The manifest has to be made before the edit; made after it, the digest would match the changed
  // weights.
  const DynValue manifest = good_manifest(edited);
  // The second "pi" is the name of the layer. Flipping the lowest bit turns the first byte of a
  // zero bias from 0 to 1, which leaves the shapes intact, so the digest has to catch it.
  edited.at("t.pi.pi.bias").bytes[0] ^= 1;
  EXPECT_THAT(gm_package_parse(package_bytes(edited, manifest)).error(),
              testing::HasSubstr("the weights do not match"));
}

TEST(GmPackage, ReadsPhaseNamesAndRulesVersionsExactly) {
  // Names are matched with their case, and "done" is refused although GmPhase has a Done, because
  // it is no phase that a model can serve.
  EXPECT_EQ(gm_phase_parse("command"), GmPhase::Command);
  EXPECT_EQ(gm_phase_parse("Command"), std::nullopt);
  EXPECT_EQ(gm_phase_parse("done"), std::nullopt);
  EXPECT_EQ(rules_version_parse(gm24_rules_text()), 24U);
  // The version needs at least one digit, and nothing may follow the digits: an empty end and "2x"
  // both give no version instead of 0 or 2.
  EXPECT_EQ(rules_version_parse("gm-obs-v2+gm-act-v3+sim:velmor-sim-gm-v"), std::nullopt);
  EXPECT_EQ(rules_version_parse("gm-obs-v2+gm-act-v3+sim:velmor-sim-gm-v2x"), std::nullopt);
}

}  // namespace
}  // namespace velmor::engines
