/*
 * Names cards from maps built out of master.mdb. A lookup first reports the miss, then checks the
 * id and tries the mutex, giving up if another thread has it. A cached entry answers at once;
 * otherwise the file is read, if the last attempt is long enough ago, and the maps are searched
 * again.
 */
#include "accounts/home/card_names.h"

#include "core/log/log.h"
#include "core/time/clock.h"
#include "core/value/value.h"
#include "data/derived/support_card_tables.h"
#include "data/derived/trainee_cards.h"
#include "data/mdb/master_tables.h"
#include "data/mdb/sqlite_file.h"

namespace velmor::accounts {
namespace {

constexpr Logger kLog("velmor.system");
constexpr size_t kLongestCardId = 12;
constexpr double kSecondsBetweenLoads = 60;
constexpr double kSecondsBetweenMissNotices = 15;

// Whether that long has passed since `last`, which then becomes now.
bool take_turn(std::optional<double>& last, double now, double interval) {
  if (last && now - *last < interval) return false;
  last = now;
  return true;
}

}  // namespace

CardMapCache::CardMapCache(std::function<Path()> master_mdb_path, std::function<void()> on_miss,
                           Clock& clock)
    : master_mdb_path_(std::move(master_mdb_path)), on_miss_(std::move(on_miss)), clock_(clock) {}

std::optional<DynValue> CardMapCache::card_names_load(CardKind kind, std::string_view id) {
  // Comes before the checks below, so a malformed id or a busy cache is reported too.
  tell_of_miss();
  const std::string_view key = str_trim(id);
  if (key.empty() || key.size() > kLongestCardId || !is_ascii_digits(key)) return std::nullopt;

  const std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock) return std::nullopt;
  if (auto cached = card_maps_find(kind, key)) return cached;
  // The turn is spent before the load, so a failed one also waits out the interval.
  if (!take_turn(last_attempt_, clock_.now(), kSecondsBetweenLoads)) return std::nullopt;
  try {
    load();
  } catch (const Error& error) {
    kLog.debug("B350: card name lookup in master.mdb failed: {}", error.message());
    return std::nullopt;
  }
  auto entry = card_maps_find(kind, key);
  if (entry) {
    kLog.info("B350: card {} is not in the loaded card maps; named from master.mdb directly", id);
  }
  return entry;
}

void CardMapCache::tell_of_miss() {
  // The guard is released at the end of this statement, so on_miss_ runs without it.
  const bool is_due = take_turn(*last_miss_told_.lock(), clock_.now(), kSecondsBetweenMissNotices);
  if (is_due && on_miss_) on_miss_();
}

void CardMapCache::load() {
  const auto file = data::SqliteFile::open(master_mdb_path_());
  data::MasterTables master;
  for (const auto name : {"card_rarity_data", "support_card_data"}) {
    if (auto table = file.read_table(name)) master.tables.emplace(name, std::move(*table));
  }
  DynObject trainees;
  DynObject supports;
  if (auto texts = file.read_table("text_data")) {
    data::master_text_index_build(master, std::move(*texts));
    trainees = data::chara_list_build(master);
    supports = data::support_list_build(master);
  }
  // Replaced only at the end: an error while reading leaves the earlier maps in place.
  trainees_ = std::move(trainees);
  supports_ = std::move(supports);
}

std::optional<DynValue> CardMapCache::card_maps_find(CardKind kind, std::string_view id) const {
  const DynValue* entry = (kind == CardKind::Support ? supports_ : trainees_).find(id);
  if (!entry) return std::nullopt;
  return *entry;
}

std::string card_display_name(const data::GameDataLookup& lookup, const DynValue& card_id) {
  if (!card_id.truthy()) return "Unknown";
  const std::string id = py_str(card_id);
  const auto name = lookup.card_name(id);
  return name ? py_str(*name) : "Card " + id;
}

}  // namespace velmor::accounts
