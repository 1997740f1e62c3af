/*
 * Turns a model manifest and a master.mdb path into a complete GmWorld, or into one failure text.
 * The first half prepares the data folder, opens the database, exports the card list and takes the
 * two fingerprints; the second half builds the model from the open database and fills the record.
 * A step the model cannot do without ends the load, while a skill-book outcome or a training
 * mismatch only adds a note. The record is created last, so a failed load leaves no half-filled
 * world.
 */
#include "engines/grand_masters_world/gm_world_load.h"

#include <fmt/core.h>

#include <system_error>

#include "engines/gm_world/master_fingerprints.h"
#include "engines/grand_masters_world/cards_json_export.h"
#include "engines/grand_masters_world/master_check.h"
#include "engines/grand_masters_world/skill_book_choice.h"
#include "engines/simulator/sim_tables.h"

namespace velmor::engines {
namespace {

// The family name of the models that are not the built-in one; built here rather than kept as
// one literal, like the other words the program shows of its models.
std::string model_family_word() {
  constexpr char kLetters[] = {'A', 's', 't', 'e', 'r'};
  return {std::begin(kLetters), std::end(kLetters)};
}

// The folder call reports trouble by exception; it is turned into a Failure here because the load
// answers through Outcome.
Outcome<Done> data_folder_make(const Path& data_dir) {
  try {
    platform::create_folders(data_dir);
    return Done{};
  } catch (const OsError& error) {
    return Failure{fmt::format("{}: {}", data_dir.string(),
                               std::error_code(error.code(), std::generic_category()).message())};
  }
}

// An error while looking at the path counts as absent, so the load then reports the file as
// missing.
bool file_present(const Path& path) {
  try {
    return platform::file_info(path).has_value();
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

GmRuleOptions gm_rule_options_of(const DynValue& trained) {
  const DynValue* layer = trained.is_object() ? trained.find("rule_layer") : nullptr;
  // The match is exact and case-sensitive. A missing setting, a value that is not text or any
  // other word keeps the layer on.
  if (layer != nullptr && layer->is_string() && (layer->text() == "none" || layer->text() == "off"))
    return kGmRuleLayerOff;
  return kGmRuleLayerOn;
}

std::string gm_world_label(std::string_view source, std::string_view model_id) {
  if (source == kGmBuiltinSource || Path(source) == Path(kGmBuiltinSource)) return "GM-24";
  return fmt::format("{} [{}]", model_family_word(), model_id.empty() ? "v2" : model_id);
}

Outcome<std::unique_ptr<GmWorld>> gm_world_load(const GmManifest& manifest,
                                                std::vector<std::string> notes, std::string source,
                                                const Path& mdb_path, const Path& data_dir) {
  // The folder comes first because opening the database is given it and the card list is written
  // below it.
  if (auto made = data_folder_make(data_dir); !made) return made.failure();
  if (!file_present(mdb_path)) {
    return Failure{fmt::format("{} is missing (the Grand Masters game data)", mdb_path.string())};
  }
  auto db = master_mdb_open(mdb_path, data_dir, data_dir);
  if (!db) return db.failure();
  if (auto exported = export_support_card_list(*db, data_dir); !exported) {
    return exported.failure();
  }
  std::string master_key = gm_master_key(mdb_path);
  std::string master_file = gm_file_sha256(mdb_path);
  return gm_world_assemble(manifest, std::move(notes), std::move(source), std::move(db).value(),
                           std::move(master_key), std::move(master_file));
}

Outcome<std::unique_ptr<GmWorld>> gm_world_assemble(const GmManifest& manifest,
                                                    std::vector<std::string> notes,
                                                    std::string source, MasterDb db,
                                                    std::string master_key,
                                                    std::string master_file) {
  auto world = gm_model_build(db);
  if (!world) return world.failure();
  // The build can succeed without the race model, so its bit is tested separately before any
  // further table is read.
  if ((world->residuals->modelled & rule_bit::races) == 0) {
    return Failure{
        "this master.mdb is not the Global Grand Masters one (no race model): the Grand Masters "
        "model needs it"};
  }
  // Runs while `db` is still owned here, and completes the model before it is frozen as const
  // below.
  if (auto note = gm_skill_book_complete(db, *world)) notes.push_back(std::move(*note));
  auto cards = gm_card_tables_read(db);
  if (!cards) return cards.failure();
  // Queries that succeed without giving a usable card row also end here, not just failed ones.
  if (cards->card_map.empty()) {
    return Failure{
        "the support-card tables (master.mdb) are empty: the Grand Masters v2 model needs them "
        "(deck rows); the rules engine plays"};
  }
  if (auto note = gm_master_check(manifest.master_sha, master_key, master_file)) {
    notes.push_back(std::move(*note));
  }

  // `db` is moved into the record, so each query of this load has to come before this line.
  auto loaded = std::make_unique<GmWorld>(std::move(db));
  // The label is worked out before the next line moves `source` away.
  loaded->label = gm_world_label(source, manifest.id);
  loaded->source = std::move(source);
  loaded->world = std::make_shared<const GmWorldModel>(std::move(world).value());
  loaded->master_key = std::move(master_key);
  loaded->master_file = std::move(master_file);
  loaded->card_tables = std::make_shared<const GmCardTables>(std::move(cards).value());
  loaded->rule_options = gm_rule_options_of(manifest.trained);
  loaded->notes = std::move(notes);
  return loaded;
}

}  // namespace velmor::engines
