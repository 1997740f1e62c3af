/*
 * Feeds the automatic deck builder and shapes its result for the dashboard. support_entries turns
 * account data into rows of owned cards, DeckCardDataCache supplies the parsed card tables, and
 * recommendation_build joins such rows and tables in one builder call.
 */
#include "services/deck/recommendation.h"

#include "core/files/files.h"
#include "core/text/text.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::services {
namespace {

constexpr i64 kDefaultScenario = 4;

PyDict records_by_id(const Path& path, std::string_view key) {
  return json_records_index(read_text_file(path), key);
}

}  // namespace

DeckCardDataCache::DeckCardDataCache(Path base_folder, std::function<const void*()> generation)
    : base_folder_(std::move(base_folder)), generation_(std::move(generation)) {}

// The lock is held through the load, so threads that arrive together wait for one read of the
// files instead of each doing their own.
std::shared_ptr<const roster::DeckCardData> DeckCardDataCache::card_data() {
  const std::lock_guard lock(mutex_);
  // The pointer is only compared, never followed. A new value drops the held tables before
  // loading; if that load throws, held_ stays empty and the next call tries again.
  if (const void* now = generation_(); now != seen_) {
    held_.reset();
    seen_ = now;
  }
  if (held_) return held_;

  const Path supports = data::data_file_path(base_folder_, data::file::kSupportCards);
  std::string support_text;
  try {
    support_text = read_text_file(supports);
  } catch (const Error& error) {
    // The kind is kept, so callers can still tell errors apart by it.
    throw Error(error.kind(), fmt::format("{}: {}", data::file::kSupportCards, error.message()));
  }
  auto loaded = std::make_shared<roster::DeckCardData>();
  const Path trainees = data::data_file_path(base_folder_, data::file::kTraineeProfiles);
  // The trainee table is optional: without the file trainee_cards stays empty, while a missing
  // support table throws above.
  if (is_file(trainees)) loaded->trainee_cards = records_by_id(trainees, "card_id");
  loaded->support_cards = json_records_index(support_text, "support_card_id");
  held_ = std::move(loaded);
  return held_;
}

DynArray support_entries(const DynValue& account_data) {
  DynArray entries;
  if (!account_data.truthy()) return entries;
  const DynValue& supports = py_dict_get(account_data, "supports");
  if (!supports.truthy()) return entries;
  for (const DynValue& item : py_list(supports)) {
    const DynValue& id = py_dict_get(item, "id");
    // The digit test comes before py_int, so ids such as "-5" or "12a" are skipped rather than
    // converted. A numeric id of 0 is skipped too.
    if (!id.truthy() || !py_str_isdigit(py_str(id))) continue;
    const DynValue& limit_break = py_dict_get(item, "limit_break_count");
    entries.emplace_back(
        DynObject{{"support_card_id", py_int(id)},
                  {"limit_break_count", limit_break.truthy() ? limit_break : DynValue(0)},
                  {"exp", py_dict_get(item, "exp")}});
  }
  return entries;
}

DynObject recommendation_build(DeckCardDataCache& cards, const DynArray& owned_entries,
                               i64 trainee_card_id, i64 scenario_id, bool idle_mode) {
  // Holding this pointer keeps the tables alive through the build, even if another thread's call
  // makes the cache drop them.
  const auto data = cards.card_data();
  const roster::DeckBuildResult built = roster::build_auto_deck(
      {.owned = owned_entries,
       .trainee = trainee_card_id == 0 ? DynValue() : DynValue(trainee_card_id),
       .scenario = scenario_id == 0 ? kDefaultScenario : scenario_id,
       .idle = idle_mode},
      *data);
  const auto rows = [](const std::vector<roster::DeckCandidate>& candidates) {
    DynArray out;
    for (const auto& candidate : candidates) out.emplace_back(roster::card_row_json(candidate));
    return out;
  };
  DynArray notes;
  for (const std::string& note : built.notes) notes.emplace_back(note);
  // A missing borrowed card or borrow gain becomes null, but a missing total score becomes 0.
  return {
      {"trainee_card_id", built.trainee_card_id},
      {"trainee_name", built.trainee_name},
      {"scenario_id", built.scenario_id},
      {"distance", built.distance},
      {"composition", built.composition},
      {"deck", rows(built.deck)},
      {"borrowed", built.borrowed ? DynValue(roster::card_row_json(*built.borrowed)) : DynValue()},
      {"borrow_gain", built.borrow_gain ? DynValue(*built.borrow_gain) : DynValue()},
      {"total_score", built.total_score ? DynValue(*built.total_score) : DynValue(0)},
      {"borrow_alternatives", rows(built.alternatives)},
      {"notes", std::move(notes)}};
}

}  // namespace velmor::services
