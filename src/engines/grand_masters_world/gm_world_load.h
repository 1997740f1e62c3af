// The load of a Grand Masters model's world: the engine's data folder and its card list, this
// game's master.mdb opened and fingerprinted, the world model built with skill data that fits
// this game, the support-card tables, the label, the rule-layer settings and the notes of the
// load report. A load answers the whole record or one text, after which another engine plays.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engines/common/outcome.h"
#include "engines/gm_world/gm_world_model.h"
#include "engines/grand_masters_model/gm_package.h"
#include "engines/grand_masters_world/gm_card_tables.h"

namespace velmor::engines {

// The source of the model sealed into the program.
inline constexpr std::string_view kGmBuiltinSource = "built-in";

// The rule layer's four settings: fan saver, a second switch, the live-rules mode (0 none, 1
// "live_rules", 2 "live_rules_apt") and the stamina switch (0 off).
using GmRuleOptions = std::array<u8, 4>;
inline constexpr GmRuleOptions kGmRuleLayerOn{1, 1, 0, 2};
inline constexpr GmRuleOptions kGmRuleLayerOff{0, 1, 0, 0};

struct GmWorld {
  explicit GmWorld(MasterDb db) : master_db(std::move(db)) {}

  std::string source;  // "built-in", or the model file's path
  std::shared_ptr<const GmWorldModel> world;
  std::string master_key;   // 16 lower-case hexadecimal digits, or empty
  std::string master_file;  // the file's fingerprint, likewise
  std::string label;        // "GM-24" for the built-in model
  std::shared_ptr<const GmCardTables> card_tables;
  // The open master.mdb; every later query runs on it with `master_lock` held.
  std::mutex master_lock;
  MasterDb master_db;
  GmRuleOptions rule_options = kGmRuleLayerOn;
  std::array<u8, 4> engine_settings{0, 0, 0, 1};
  u8 race_flags = 0;
  std::vector<std::string> notes;  // the caller's, then this load's
};

// The rule layer the manifest's "trained" object asks for: "rule_layer" "none" or "off" turns it
// off.
GmRuleOptions gm_rule_options_of(const DynValue& trained);
// "GM-24" for the built-in source, else the model family and the manifest's id ("v2" for none).
std::string gm_world_label(std::string_view source, std::string_view model_id);

// `data_dir` is the engine's data folder, made when missing.
Outcome<std::unique_ptr<GmWorld>> gm_world_load(const GmManifest& manifest,
                                                std::vector<std::string> notes, std::string source,
                                                const Path& mdb_path, const Path& data_dir);
// The second half, on a master.mdb already opened and fingerprinted.
Outcome<std::unique_ptr<GmWorld>> gm_world_assemble(const GmManifest& manifest,
                                                    std::vector<std::string> notes,
                                                    std::string source, MasterDb db,
                                                    std::string master_key,
                                                    std::string master_file);

}  // namespace velmor::engines
