/*
 * Turns the support-card rows of the game's master database into a compact JSON list and stores it
 * as cards.json under the data folder. Rows are read in id order, mapped one at a time to objects,
 * and serialized to a single text. That text is compared with the file already there, and only a
 * difference leads to a write, which goes to a temporary file first and then replaces the target.
 * Database and OsError failures come back as a Failure.
 */
#include "engines/grand_masters_world/cards_json_export.h"

#include <fmt/core.h>

#include <atomic>
#include <system_error>

#include "core/files/files.h"
#include "core/json/json.h"
#include "platform/system.h"

namespace velmor::engines {
namespace {

// Temporary names never repeat within a process; the process id keeps two processes apart.
std::atomic<u64> temporary_counter{0};

std::string os_text(const OsError& error) {
  return std::error_code(error.code(), std::generic_category()).message();
}

// The card type decides first; the command id counts only for type 1. So (2, 101) gives "friend",
// (1, 105) gives "stamina", and (1, 104) gives nothing, which makes the caller skip the row.
std::optional<std::string_view> card_type_word(i64 support_card_type, i64 command_id) {
  if (support_card_type == 3) return "group";
  if (support_card_type == 2) return "friend";
  if (support_card_type != 1) return std::nullopt;
  switch (command_id) {
    case 101: return "speed";
    case 102: return "power";
    case 103: return "guts";
    case 105: return "stamina";
    case 106: return "wisdom";
    default: return std::nullopt;
  }
}

std::string_view rarity_word(i64 rarity) {
  if (rarity == 2) return "SR";
  if (rarity == 3) return "SSR";
  return "R";
}

// The content of the file at `path`, or nothing when it cannot be read.
std::optional<std::string> current_text(const Path& path) {
  try {
    return read_file_bytes(path);
  } catch (const Error&) {
    return std::nullopt;
  }
}

}  // namespace

// Advances the caller's span past each row it looks at, skipped ones included, so repeated calls
// walk the table once and nullopt means the rows are used up.
std::optional<DynValue> cards_json_entry_next(std::span<const IntRow>& rows) {
  while (!rows.empty()) {
    const IntRow& row = rows.front();
    rows = rows.subspan(1);
    // Columns 0 to 3 are indexed below, so a shorter row must be dropped here.
    if (row.size() < 4) continue;
    const auto type = card_type_word(row[2], row[3]);
    if (!type) continue;
    return DynValue(DynObject{{"id", std::to_string(row[0])},
                              {"type", *type},
                              {"rarity", rarity_word(row[1])},
                              {"effects", DynArray{}}});
  }
  return std::nullopt;
}

Outcome<std::string> support_card_list_text(const MasterDb& db) {
  auto rows = mdb_query_int_rows(
      db, "SELECT id, rarity, support_card_type, command_id FROM support_card_data ORDER BY id");
  if (!rows) return rows.failure();
  DynArray cards;
  std::span<const IntRow> left = *rows;
  while (auto entry = cards_json_entry_next(left)) cards.push_back(std::move(*entry));
  // Failing here stops the export before it touches the disk, so an existing list is not replaced
  // by an empty one.
  if (cards.empty()) return Failure{"support_card_data: no cards"};
  return json_dumps(DynValue(std::move(cards)), kJsonCompact);
}

Outcome<Done> export_support_card_list(const MasterDb& db, const Path& data_dir) {
  auto text = support_card_list_text(db);
  if (!text) return text.failure();
  const Path folder = data_dir / "data" / "training_ref";
  try {
    platform::create_folders(folder);
  } catch (const OsError& error) {
    return Failure{fmt::format("{}: {}", folder.string(), os_text(error))};
  }
  const Path target = folder / "cards.json";
  // An unreadable or absent file yields an empty optional, which never equals the text, so the
  // first export goes on to write.
  if (current_text(target) == *text) return Done{};

  const Path temporary =
      folder / fmt::format("cards.json.{}.{}.tmp", platform::process_id(), temporary_counter++);
  try {
    write_flushed(temporary, *text);
  } catch (const OsError& error) {
    return Failure{fmt::format("{}: {}", temporary.string(), os_text(error))};
  }
  try {
    replace_flushed(temporary, target);
  } catch (const OsError& error) {
    return Failure{fmt::format("{}: {}", target.string(), os_text(error))};
  }
  return Done{};
}

}  // namespace velmor::engines
