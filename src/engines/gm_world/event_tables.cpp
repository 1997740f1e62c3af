/*
 * Builds two event models from JSON texts. event_tables_build adds the extension's stories to the
 * base document, lets the journal replace some support stories when asked to, and only then turns
 * the document into a pool model, to which choices_read adds the option statistics per story.
 * post_race_table_build works from a separate document. The choices are strict about keys and
 * families, whereas a post-race key that is not a number becomes 0.
 */
#include <algorithm>
#include <cstdlib>

#include "engines/gm_world/place_bands.h"
#include "engines/gm_world/world_parts.h"
#include "engines/sim_data/document_read.h"

namespace velmor::engines {
namespace {

// The position of a name here is cast to EventFamily in choices_read, so the order must match that
// enum: scenario, for example, becomes value 3.
constexpr std::string_view kFamilies[] = {"trainee",       "trainee_post", "recreation",
                                          "scenario",      "link_date",    "link_chara",
                                          "goddess_chara", "friend_date",  "friend_chara"};

// Only text that starts with the word counts; a story with no conf, or with one that is not text,
// passes as validated.
bool unvalidated(const DynValue& story) {
  const std::string* conf = story["conf"].as_string();
  return conf != nullptr && conf->size() >= 11 && conf->starts_with("unvalidated");
}

// The extension's validated stories that the base table does not have yet, at its end.
void merge_extension(DynValue& events, const DynValue& extension) {
  for (const std::string_view pool : {"trainee_random", "scheduled"}) {
    const DynValue& more = extension[pool]["stories"];
    if (!more.is_object()) continue;
    DynValue& pool_object = events.slot(pool);
    // A missing or malformed pool becomes an empty object, so the extension can supply a pool that
    // the base lacks.
    if (!pool_object.is_object()) pool_object = DynObject{};
    DynValue& target = pool_object.slot("stories");
    if (!target.is_object()) target = DynObject{};
    for (const auto& [id, story] : more.members()) {
      // The base story wins over an extension story of the same id, and the test looks at one pool
      // only.
      if (unvalidated(story) || target.contains(id)) continue;
      target.set(id, story);
    }
  }
}

// Journal stories take the place of the support stories made from a template.
void apply_journal(DynValue& events, const DynValue& journal) {
  const DynValue& stories = journal["stories"];
  DynValue* support = events.find("support");
  DynValue* target = support != nullptr ? support->find("stories") : nullptr;
  if (!stories.is_object() || target == nullptr || !target->is_object()) return;
  for (const auto& [id, story] : stories.members()) {
    DynValue* old = target->find(id);
    // The journal only overrides: an id that the base lacks is not added, and a story without tpl
    // is kept. The new object holds just bot, choices and opts, so tpl and other old fields go.
    if (old == nullptr || !old->is_object() || !old->contains("tpl")) continue;
    *old = DynObject{{"bot", story["bot"]}, {"choices", story["choices"]}, {"opts", story["opts"]}};
  }
}

Outcome<std::unordered_map<i64, EventChoiceStats>> choices_read(std::string_view text) {
  auto document = document_parse(text, "events choices: ");
  if (!document.ok()) return document.failure();
  const DynValue& stories = (*document)["stories"];
  if (!stories.is_object()) return Failure{"events choices: no stories"};
  std::unordered_map<i64, EventChoiceStats> choices;
  for (const auto& [key, story] : stories.members()) {
    const auto id = parse_decimal(key);
    if (!id) return Failure{"events choices: key " + key};
    const std::string* fam = story["fam"].as_string();
    // A missing family gets the same end pointer as an unknown name, so both fail below with the
    // story's key.
    const auto* family = fam == nullptr
                             ? std::end(kFamilies)
                             : std::find(std::begin(kFamilies), std::end(kFamilies), *fam);
    if (family == std::end(kFamilies)) return Failure{"events choices: family of " + key};
    EventChoiceStats entry;
    entry.stats = event_option_stats_parse(*id, story);
    entry.sources = id_text_pairs(story["src"]);
    sort_id_text_pairs(entry.sources);
    entry.family = static_cast<EventFamily>(family - std::begin(kFamilies));
    choices.insert_or_assign(*id, std::move(entry));
  }
  return choices;
}

}  // namespace

bool gm_switch_j1208() {
  // The static is initialised once even if several threads make the first call together.
  static const bool on = [] {
    const char* value = std::getenv("VELMOR_GM_J1208");
    return value != nullptr && std::string_view(value) == "1";
  }();
  return on;
}

Outcome<std::shared_ptr<const EventPoolModel>> event_tables_build(std::string_view events_text,
                                                                  std::string_view events_ext,
                                                                  std::string_view journal,
                                                                  bool use_journal,
                                                                  std::string_view choices_text) {
  auto events = document_parse(events_text, "events: ");
  if (!events.ok()) return events.failure();
  auto extension = document_parse(events_ext, "events ext: ");
  if (!extension.ok()) return extension.failure();
  if (!events->is_object()) *events = DynObject{};
  merge_extension(*events, *extension);
  if (use_journal) {
    // The journal is parsed only when it is used, so a malformed one fails the build only then.
    auto parsed = document_parse(journal, "events journal: ");
    if (!parsed.ok()) return parsed.failure();
    apply_journal(*events, *parsed);
  }
  auto model = event_pool_model(*events);
  if (!model.ok()) return model.failure();
  auto choices = choices_read(choices_text);
  if (!choices.ok()) return choices.failure();
  // The choices must go in before the model is moved into its shared const form.
  model->choices = std::move(choices).value();
  return std::make_shared<const EventPoolModel>(std::move(model).value());
}

Outcome<std::shared_ptr<const PostRaceEventModel>> post_race_table_build(std::string_view text) {
  auto document = document_parse(text, "events postrace: ");
  if (!document.ok()) return document.failure();
  const DynValue& root = *document;
  PostRaceEventModel model;
  model.pre_race_list = place_band_list_parse(root, "pre");
  model.reporter_list = place_band_list_parse(root, "etsuko");
  model.default_list = place_band_list_parse(root, "default");
  if (!root["stories"].is_object()) return Failure{"events postrace: no stories"};
  for (const auto& [key, story] : root["stories"].members()) {
    // Keys that are not numbers all become id 0, where the last such story replaces the earlier
    // ones.
    const i64 id = parse_decimal(key).value_or(0);
    model.stories.insert_or_assign(id, event_option_stats_parse(id, story));
    for (const auto& [option, odds] : story["obs"].members()) {
      model.hint_odds[{id, parse_decimal(option).value_or(0)}] = {
          number_or(odds["p_hint"], 0), number_or(odds["p_neg_skill"], 0)};
    }
    for (const auto& [option, outcomes] : story["opts"].members()) {
      for (const DynValue& outcome : outcomes.items()) {
        const DynValue& staff = outcome["staff"];
        if (!outcome.is_object() || !staff.is_array()) continue;
        // Only the first outcome with a staff array counts for an option, hence the break. An
        // array of one element, such as [5], gives the pair (5, 0).
        model.staff_pairs[{id, parse_decimal(option).value_or(0)}] = {
            staff.size() > 0 ? whole_or_zero(staff[0]) : 0,
            staff.size() > 1 ? whole_or_zero(staff[1]) : 0};
        break;
      }
    }
  }
  model.neg_skill_conditions = id_text_pairs(root["neg_skill"]["skills"]);
  sort_id_text_pairs(model.neg_skill_conditions);
  return std::make_shared<const PostRaceEventModel>(std::move(model));
}

}  // namespace velmor::engines
