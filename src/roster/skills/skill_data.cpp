/*
 * Builds the lookup tables for skill decisions from the data files and keeps one built copy for
 * the game data in use. skill_data_files_load reads the files and hands them to skill_table_load,
 * which fills the skill table and raw rows first, since the name indexes are derived from them,
 * and then adds the card, profile and event tables. SkillDataCache repeats this when the game data
 * snapshot has changed. Entries that cannot be read are left out one by one, so a damaged file
 * costs only what depends on it.
 */
#include "roster/skills/skill_data.h"

#include "core/files/files.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "data/files/file_names.h"
#include "data/snapshot/game_data_snapshot.h"
#include "roster/skills/event_hints.h"
#include "roster/skills/lenient_readers.h"
#include "roster/skills/skill_kinds.h"
#include "roster/skills/skill_names.h"
#include "roster/skills/trainee_profile.h"

namespace velmor::roster {
namespace {

void index_names(SkillData& skills) {
  for (const i64 id : skills.table.ids()) {
    // Different skills can share a key, so each key holds a list of ids.
    skills.skill_ids_by_name_key[skill_name_key(skills.table[id].name)].push_back(id);
  }
  for (const auto& [id, row] : skills.skill_rows) {
    const std::string key = profile_name_key(py_str_or_empty(row["name"]));
    const bool has_traits = row.contains("styles") || row.contains("distances") ||
                            row.contains("surfaces") || row.contains("effects");
    // A row that has none of the four trait members is passed over before the insert, so it cannot
    // take the name from a later row that has some.
    if (key.empty() || !has_traits) continue;
    skills.traits_by_key.try_emplace(key, SkillTraits{.styles = row_text_list(row["styles"]),
                                                      .distances = row_text_list(row["distances"]),
                                                      .surfaces = row_text_list(row["surfaces"]),
                                                      .effects = row_text_list(row["effects"]),
                                                      .icon_id = quiet_int(row["icon_id"])});
  }
  skills.kinds_by_name = skill_catalogue_build(skills.skill_rows);
}

// One bad pair spoils the card's whole list.
std::optional<CardSkills> card_skills_of(const DynValue& pairs) {
  // Nothing is returned for a bad list, while an empty array gives a card that sells nothing. The
  // caller stores only the second.
  if (!pairs.is_array()) return std::nullopt;
  CardSkills card;
  for (const DynValue& pair : pairs.items()) {
    if (pair.items().size() != 2) return std::nullopt;
    const auto skill_id = try_int(pair.items().front());
    const auto level = try_int(pair.items().back());
    if (!skill_id || !level) return std::nullopt;
    // If a skill id appears twice, the level of its last pair stands.
    card[*skill_id] = *level;
  }
  return card;
}

void read_card_tables(SkillData& skills, const SkillDocuments& documents) {
  for (const auto& [key, pairs] : documents.shop_sets.members()) {
    const auto card_id = parse_plain_int(str_trim(key));
    auto card = card_skills_of(pairs);
    // Both the key and the list must be readable. A card dropped here looks the same to
    // card_skills as one that was never in the file.
    if (card_id && card) skills.shop_sets[*card_id] = std::move(*card);
  }
  for (const auto& [key, names] : documents.support_hints.members()) {
    if (const auto id = parse_plain_int(str_trim(key))) {
      skills.support_hints[*id] = skill_list_texts(names);
    }
  }
  for (const auto& [key, support] : documents.story_index["supports"].members()) {
    const auto id = parse_plain_int(key);
    const auto chara_id = support[size_t{0}].as_int();
    // Only the first element of a support's row is used, and a support without a number there gets
    // no character.
    if (id && chara_id) skills.support_charas[*id] = *chara_id;
  }
}

}  // namespace

// The rows are still keyed as in the file, by the id as text.
const DynValue& SkillData::row_of(i64 skill_id) const {
  return skill_rows[std::to_string(skill_id)];
}

const SkillTraits* SkillData::traits_of(std::string_view skill_name) const {
  return find_in(traits_by_key, profile_name_key(skill_name));
}

// Returns a reference, so an unknown name needs an empty list that outlives the call. An empty key
// is not looked up, which keeps a blank name from finding skills without a name.
const std::vector<i64>& SkillData::ids_named(std::string_view skill_name) const {
  static const std::vector<i64> kNone;
  const std::string key = skill_name_key(skill_name);
  const auto* ids = key.empty() ? nullptr : find_in(skill_ids_by_name_key, key);
  return ids ? *ids : kNone;
}

const CardSkills& SkillData::card_skills(i64 card_id) const {
  static const CardSkills kNone;
  const CardSkills* card = find_in(shop_sets, card_id);
  return card ? *card : kNone;
}

SkillData skill_table_load(const SkillDocuments& documents) {
  SkillData skills;
  skills.table = SkillTable(documents.skills.members());
  // When no row made it into the table, the raw rows stay empty too, so the name and kind indexes
  // are not built from data that the table does not have.
  if (!skills.table.empty()) skills.skill_rows = documents.skills.members();
  index_names(skills);
  read_card_tables(skills, documents);

  skills.trainee_profiles = documents.generated_profiles.members();
  // The order matters: a profile from this file replaces the generated one of the same key, and
  // the built-in fallback is added only if neither file brought its own.
  skills.trainee_profiles.update(documents.profiles.members());
  skills.trainee_profiles.set_default(kFallbackProfileKey, fallback_trainee_profile());
  skills.priority_defaults = documents.priority_defaults.members();
  skills.event_hints =
      event_hints_read(documents.story_index["stories"], documents.event_texts["events"]);
  return skills;
}

SkillData skill_data_files_load(const Path& base_folder) {
  const auto read = [&](data::file::Name name) {
    const Path file = data::data_file_path(base_folder, name);
    // The inner value_or covers a read that gives nothing, the outer one a read that fails. Both
    // end as a null document.
    return attempt([&] { return read_json_file(file).value_or(DynValue()); }).value_or(DynValue());
  };
  return skill_table_load({.skills = read(data::file::kSkillData),
                           .shop_sets = read(data::file::kSkillShopSets),
                           .support_hints = read(data::file::kSupportHintSkills),
                           .priority_defaults = read(data::file::kSkillPriorityDefaults),
                           .generated_profiles = read(data::file::kGeneratedSkillProfiles),
                           .profiles = read(data::file::kTraineeSkillProfiles),
                           .story_index = read(data::file::kEventTables),
                           .event_texts = read(data::file::kEventOptionTexts)});
}

SharedSkillData SkillDataCache::current() {
  // The lock is held through the whole load, so threads that ask during a reload wait for one
  // build instead of each starting their own.
  auto built = built_.lock();
  const data::SharedGameData source = game_data_.current();
  // The weak pointer does not keep an old snapshot alive, and once that snapshot is gone it locks
  // to null, so a new snapshot at the same address cannot be mistaken for it. Before the first
  // build it is null as well, which starts the load.
  if (built->source.lock() != source) {
    *built = {source,
              std::make_shared<const SkillData>(skill_data_files_load(source->base_folder))};
  }
  return built->skills;
}

}  // namespace velmor::roster
