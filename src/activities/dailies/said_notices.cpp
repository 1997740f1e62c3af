/*
 * Keeps a JSON file of the notice keys said to each account on a day, and answers whether a key
 * was there already. Each new key rewrites the file under a lock, without the entries of other
 * days.
 */
#include "activities/dailies/said_notices.h"

#include "core/files/files.h"
#include "core/value/value.h"
#include "data/files/file_names.h"

namespace velmor::activities {
namespace {

// A missing file, a failed read and a document that is not an object all give an empty map.
DynValue said_file_read(const Path& path) {
  const auto document = attempt([&] { return read_json_file(path).value_or(DynObject{}); });
  return document && document->is_object() ? *document : DynValue(DynObject{});
}

// The keys as stored: a list, or a text read one character at a time; nothing when malformed.
std::optional<DynArray> keys_of(const DynValue& stored) {
  if (!stored.truthy()) return DynArray{};
  if (stored.is_array()) return stored.items();
  if (!stored.is_string()) return std::nullopt;
  DynArray keys;
  for (const char letter : stored.text()) keys.emplace_back(std::string(1, letter));
  return keys;
}

}  // namespace

bool said_notice_record(const Path& data_folder, i64 viewer, const std::string& day,
                        std::string_view key) {
  const Path path = data_folder / data::file::kNoticesSaid;
  // Held from the read to the write, so that two holders of this lock cannot lose each other's
  // keys.
  const FileLockGuard lock(path);
  DynValue root = said_file_read(path);
  const std::string account = std::to_string(viewer);

  const DynValue& stored = root[account];
  if (stored.truthy() && !stored.is_object()) return false;
  // Keys of another day count as none, so the account's list starts afresh when the day changes.
  const bool today = stored["day"].is_string() && stored["day"].text() == day;
  auto keys = keys_of(today ? stored["keys"] : DynValue());
  if (!keys) return false;
  for (const DynValue& said : *keys) {
    if (said.is_string() && said.text() == key) return true;
  }
  keys->emplace_back(std::string(key));
  if (keys->size() > kMostSaidKeys) {
    // With 201 keys, the first one goes.
    keys->erase(keys->begin(), keys->end() - static_cast<std::ptrdiff_t>(kMostSaidKeys));
  }

  DynObject kept;
  for (const auto& [other, entry] : root.members()) {
    if (entry.is_object() && entry["day"].is_string() && entry["day"].text() == day) {
      kept.set(other, entry);
    }
  }
  kept.set(account, DynObject{{"day", day}, {"keys", std::move(*keys)}});
  // A failed write is ignored: the notice still counts as new, and may be said again later.
  attempt([&] { write_json_file(path, kept); });
  return false;
}

}  // namespace velmor::activities
