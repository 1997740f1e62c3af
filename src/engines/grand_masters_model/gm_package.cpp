/*
 * Turns pack bytes into a checked network and manifest, and stops at the first fault.
 * gm_package_parse unpacks the bytes and passes the arrays to gm_package_from_arrays, which loads
 * the network first, then reads the manifest, and last compares the two by width and by weight
 * digest. The manifest checks run from the file format through scenario, layouts, phases and rules
 * version to the master key, and the GmManifest is filled after they have all passed. Failures
 * travel back as text, and gm_package_parse puts the common prefix on those that arise after the
 * empty-bytes test.
 */
#include "engines/grand_masters_model/gm_package.h"

#include <fmt/core.h>

#include <algorithm>

#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "core/text/text.h"

namespace velmor::engines {
namespace {

constexpr std::string_view kManifestName = "meta.manifest";
constexpr size_t kMaxVersionDigits = 6;
constexpr size_t kMasterKeyLength = 16;
constexpr std::array<GmPhase, 5> kServablePhases{GmPhase::Event, GmPhase::Skill, GmPhase::Wisdom,
                                                 GmPhase::Command, GmPhase::Style};

std::string text_of(const DynValue& manifest, std::string_view key) {
  return json_string_field(manifest, key);
}

// An integer that the reader keeps as a non-negative one: 1248.0 is not 1248.
std::optional<u64> integer_of(const DynValue& value) {
  return value.is_int() ? value.as_uint() : std::nullopt;
}

// The stored arrays must match the declared shape exactly, since the shape alone says nothing of
// how many numbers were stored: 1248 inputs and 256 outputs need 319488 weights and 256 biases.
bool layer_fits(const DenseLayer& layer) {
  return layer.weights.size() == layer.n_in * layer.n_out && layer.bias.size() == layer.n_out;
}

Outcome<Done> layouts_check(const DynValue& manifest) {
  const std::string obs_layout = text_of(manifest, "obs_layout");
  const auto obs_dim = integer_of(manifest["obs_dim"]);
  // obs_dim is an optional here, so a missing or non-integer value compares unequal to the width
  // and is refused; the message then shows it as x0.
  if (obs_layout != kGmObsLayoutV2 || obs_dim != kGmObsWidthV2) {
    return Failure{fmt::format(
        "model observation {} x{} does not match {} x{} (made for another engine version)",
        obs_layout, obs_dim.value_or(0), kGmObsLayoutV2, kGmObsWidthV2)};
  }
  const std::string obs_digest = text_of(manifest, "obs_layout_sha256");
  // Name and width can both agree while the blocks inside are laid out differently, which would
  // feed the network numbers in the wrong places. The digest catches that case.
  if (obs_digest != gm_obs_layout_digest()) {
    return Failure{
        fmt::format("model observation layout hash {} is not this engine's {} (the "
                    "blocks moved: made for another engine version)",
                    debug_quoted(obs_digest), kGmObsLayoutV2)};
  }
  const std::string actions = text_of(manifest, "actions");
  const auto action_count = integer_of(manifest["n_actions"]);
  if (actions != kGmActLayoutV3 || action_count != kGm24Actions) {
    return Failure{
        fmt::format("model actions {} x{} do not match {} x{} (made for another engine version)",
                    actions, action_count.value_or(0), kGmActLayoutV3, kGm24Actions)};
  }
  // The same guard for the output side: with moved slots, a logit would be read as another action
  // although the count is still 32.
  const std::string act_digest = text_of(manifest, "act_layout_sha256");
  if (act_digest != gm_act_layout_digest()) {
    return Failure{
        fmt::format("model action layout hash {} is not this engine's {} (the slots "
                    "moved: made for another engine version)",
                    debug_quoted(act_digest), kGmActLayoutV3)};
  }
  return Done{};
}

Outcome<std::vector<GmPhase>> phases_read(const DynValue& manifest) {
  const DynArray* listed = manifest["phases"].as_array();
  if (!listed) return Failure{"the manifest names no phases"};
  std::vector<GmPhase> phases;
  for (const DynValue& element : *listed) {
    const auto phase = gm_phase_parse(element.text());
    if (!phase) {
      return Failure{fmt::format(
          "unknown phase {} (this engine knows [\"event\", \"skill\", \"wisdom\", \"command\", "
          "\"style\"])",
          json_dumps(element))};
    }
    // Refusing a repeat here is what lets readers of GmManifest rely on a list without duplicates.
    if (std::ranges::count(phases, *phase) > 0) {
      return Failure{fmt::format("phase {} listed twice", debug_quoted(element.text()))};
    }
    phases.push_back(*phase);
  }
  // An empty list passes through the loop above without a fault and is stopped here, as it has no
  // Command.
  if (std::ranges::count(phases, GmPhase::Command) == 0) {
    return Failure{"the model does not serve the command phase"};
  }
  return phases;
}

// Accepts exactly kGmRulesVersion. With 24 as that version, a string ending in -v23 is answered
// with M-RULES-OLD 23-24 and one ending in -v25 with M-RULES-NEW 25-24.
Outcome<u32> rules_check(const DynValue& manifest) {
  const std::string rules = text_of(manifest, "rules");
  const auto version = rules_version_parse(rules);
  if (!version) {
    return Failure{fmt::format("rules {} are not {}+{}+{}-v<N>", debug_quoted(rules),
                               kGmObsLayoutV2, kGmActLayoutV3, kGmSimRules)};
  }
  // This field is optional: when it is absent or not a non-negative integer the rules string
  // stands alone, but when it is there the two must agree.
  if (const auto simulated = integer_of(manifest["sim_rules_version"]);
      simulated && *simulated != *version) {
    return Failure{fmt::format("sim_rules_version {} disagrees with the rules string {}",
                               *simulated, debug_quoted(rules))};
  }
  if (*version < kGmRulesVersion) {
    return Failure{
        fmt::format("this model file was made for an older version of Velmor (code "
                    "M-RULES-OLD {}-{}): train a new one",
                    *version, kGmRulesVersion)};
  }
  if (*version > kGmRulesVersion) {
    return Failure{
        fmt::format("this model file needs a newer version of Velmor (code "
                    "M-RULES-NEW {}-{}): update Velmor",
                    *version, kGmRulesVersion)};
  }
  return *version;
}

Outcome<std::string> master_key_read(const DynValue& manifest) {
  const std::string key = text_of(manifest, "master_sha");
  // An empty key is accepted and handed on as empty. A key that is present must have the full
  // length in lower case, so A to F are refused.
  const bool well_formed =
      key.empty() || (key.size() == kMasterKeyLength && std::ranges::all_of(key, [](char c) {
                        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                      }));
  if (!well_formed)
    return Failure{fmt::format("master_sha {} is not 16 hex digits", debug_quoted(key))};
  return key;
}

Outcome<GmManifest> manifest_read(const DynValue& manifest) {
  const std::string format = text_of(manifest, "format");
  if (format != kGmModelFormat) {
    return Failure{fmt::format("model file format {}, this Velmor reads {}", debug_quoted(format),
                               kGmModelFormat)};
  }
  const std::string scenario = text_of(manifest, "scenario");
  if (scenario != "grand-masters") {
    return Failure{
        fmt::format("model is for scenario {}, not grand-masters", debug_quoted(scenario))};
  }
  if (auto layouts = layouts_check(manifest); !layouts) return layouts.failure();
  auto phases = phases_read(manifest);
  if (!phases) return phases.failure();
  const auto version = rules_check(manifest);
  if (!version) return version.failure();
  auto master_sha = master_key_read(manifest);
  if (!master_sha) return master_sha.failure();

  // The descriptive fields are copied as they stand. hidden and weights_sha256 are claims at this
  // point, which gm_package_from_arrays tests against the arrays. A missing hidden becomes 0, and
  // that cannot match, because gm_network_load refuses a network of width 0.
  GmManifest read{.id = text_of(manifest, "id"),
                  .region = text_of(manifest, "region"),
                  .phases = std::move(*phases),
                  .master_sha = std::move(*master_sha),
                  .created = text_of(manifest, "created"),
                  .tool = text_of(manifest, "tool"),
                  .weights_sha256 = text_of(manifest, "weights_sha256"),
                  .setups = manifest["setups"],
                  .trained = manifest["trained"],
                  .hidden = integer_of(manifest["hidden"]).value_or(0),
                  .rules_version = *version};
  // base stays unset unless the manifest holds an object there, and verdict stays unset when it is
  // null, so readers must test both before use.
  if (manifest["base"].is_object()) read.base = manifest_base_read(manifest["base"]);
  if (!manifest["verdict"].is_null()) read.verdict = manifest["verdict"];
  return read;
}

}  // namespace

// Builds the same text that rules_version_parse takes apart; a change to the format in one must be
// made in the other.
std::string gm24_rules_text(u32 version) {
  return fmt::format("{}+{}+{}-v{}", kGmObsLayoutV2, kGmActLayoutV3, kGmSimRules, version);
}

// Compares against kServablePhases alone, so the name of a phase outside that list, such as Done,
// gives nothing.
std::optional<GmPhase> gm_phase_parse(std::string_view name) {
  for (const GmPhase phase : kServablePhases) {
    if (gm_phase_group_name(phase) == name) return phase;
  }
  return std::nullopt;
}

// Reads the number behind the fixed prefix, so a string with another layout or simulator name
// gives nothing. For "-v24" the loop goes 0, 2, 24. Leading zeros are accepted: "-v024" is also
// 24.
std::optional<u32> rules_version_parse(std::string_view rules) {
  const std::string prefix = fmt::format("{}+{}+{}-v", kGmObsLayoutV2, kGmActLayoutV3, kGmSimRules);
  if (!rules.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = rules.substr(prefix.size());
  // Six digits at most keep the value below 1000000, so the u32 sum cannot overflow.
  if (digits.empty() || digits.size() > kMaxVersionDigits || !is_ascii_digits(digits))
    return std::nullopt;
  u32 version = 0;
  for (const char digit : digits) version = version * 10 + static_cast<u32>(digit - '0');
  return version;
}

Outcome<std::pair<NetworkLayers, u64>> gm_network_load(const PackArrays& arrays) {
  // The names are checked before any layer is loaded, and one foreign array is enough to refuse
  // the pack. Both accepted prefixes are five characters long.
  for (const auto& [name, array] : arrays) {
    if (name.size() < 5 || (!name.starts_with("t.pi.") && !name.starts_with("meta."))) {
      return Failure{fmt::format(
          "not a Grand Masters model: it carries {} (only t.pi.* and meta.* belong in one)",
          debug_quoted(name))};
    }
  }
  auto network = network_layers_load(arrays);
  if (!network) return network.failure();
  const auto& t0 = network->trunk0();
  const auto& t2 = network->trunk2();
  const auto& pi = network->pi();
  const auto& v0 = network->vtrunk0();
  const auto& v2 = network->vtrunk2();
  const auto& v = network->v();
  const u64 hidden = t0.n_out;
  // The policy side must keep one width throughout, for example 1248->256->256->32. The critic may
  // have widths of its own as long as its layers join up and end in a single value. layer_fits
  // then compares the stored numbers with these shapes.
  const bool fits = t0.n_in == kGmObsWidthV2 && hidden != 0 && t2.n_in == hidden &&
                    t2.n_out == hidden && pi.n_in == hidden && pi.n_out == kGm24Actions &&
                    v0.n_in == kGmObsWidthV2 && v0.n_out != 0 && v0.n_out == v2.n_in &&
                    v.n_in == v2.n_out && v.n_out == 1 &&
                    std::ranges::all_of(network->layers, layer_fits);
  if (!fits) {
    return Failure{fmt::format("network {}->{}->{} / critic {}->{} does not fit {}->H->{}", t0.n_in,
                               t0.n_out, pi.n_out, v0.n_in, v.n_out, kGmObsWidthV2, kGm24Actions)};
  }
  return std::pair(std::move(*network), hidden);
}

// The network is loaded before the manifest is read, because its real width is needed to test the
// manifest's hidden.
Outcome<GmPackage> gm_package_from_arrays(const PackArrays& arrays) {
  auto network = gm_network_load(arrays);
  if (!network) return network.failure();
  const auto card = arrays.find(kManifestName);
  if (card == arrays.end()) return Failure{"a model without its manifest"};
  const auto manifest = strict_json_parse(card->second.bytes);
  if (!manifest) return Failure{fmt::format("{}: {}", kManifestName, manifest.error())};
  auto read = manifest_read(*manifest);
  if (!read) return read.failure();
  if (read->hidden != network->second) {
    return Failure{fmt::format("the manifest says hidden {}, the network is {} wide", read->hidden,
                               network->second)};
  }
  // The shape tests cannot tell altered weights from the right ones, so the digest over the arrays
  // is compared as well, after the cheaper tests.
  if (read->weights_sha256 != gm_weights_digest(arrays)) {
    return Failure{"the weights do not match the manifest's sha256 (a damaged or edited file)"};
  }
  return GmPackage{std::move(network->first), std::move(*read)};
}

Outcome<GmPackage> gm_package_parse(std::string_view bytes) {
  if (bytes.empty()) return Failure{"this build has no Grand Masters model"};
  const auto wrapped = [](const std::string& why) {
    return Failure{fmt::format("the Grand Masters model file: {}", why)};
  };
  ParsedPack parsed = refpack_parse(bytes);
  if (!parsed.arrays) {
    return wrapped(fmt::format("not a model file: {}", refpack_error_text(parsed.error)));
  }
  // Tested here ahead of the network, so that a pack without a manifest is reported as such even
  // if its layers are faulty too. gm_package_from_arrays repeats the test for callers that bring
  // their own arrays.
  if (!parsed.arrays->contains(kManifestName)) return wrapped("a model without its manifest");
  auto package = gm_package_from_arrays(*parsed.arrays);
  if (!package) return wrapped(package.error());
  return package;
}

// Runs the whole parse, weight digest included, to get one string, so it costs as much as a load
// and fails for the same reasons.
Outcome<std::string> gm_package_model_id(std::string_view package) {
  auto read = gm_package_parse(package);
  if (!read) return read.failure();
  return std::move(read->manifest.id);
}

}  // namespace velmor::engines
