/*
 * Keeps three tables and one TP cost in memory and mirrors them to a JSON file. Lookups and
 * setters take the mutex, let load_locked read the file if that has not happened yet, and then
 * touch the tables. A change is followed by save(), which turns the whole record into text and
 * replaces the file. save() locks the mutex again through to_json, so it has to be called after
 * the setter's own lock is released.
 */
#include "game/api/account_progress.h"

#include <utility>

#include <fmt/core.h>

#include "core/error.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/log/log.h"
#include "core/text/numbers.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("account_progress");

std::string pair_text(const ParentPairKey& key) {
  return fmt::format("{}:{}:{}", std::get<0>(key), std::get<1>(key), std::get<2>(key));
}

// Reverses pair_text: "12:3:4" has its colons at 2 and 4 and gives 12, 3 and 4. Text with fewer
// than two colons, or with a part that is not a number, gives nullopt.
std::optional<ParentPairKey> pair_read(std::string_view text) {
  const size_t first = text.find(':');
  const size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto viewer = parse_plain_int(text.substr(0, first));
  const auto a = parse_plain_int(text.substr(first + 1, second - first - 1));
  const auto b = parse_plain_int(text.substr(second + 1));
  if (!viewer || !a || !b) return std::nullopt;
  return ParentPairKey{*viewer, *a, *b};
}

// Entries whose key or value does not parse are skipped one by one, so a bad entry does not cost
// the rest of the table. Going through set keeps the document's key order.
template <class Key, class Read>
void table_read(const DynValue& members, Read read, auto& table) {
  for (const auto& [text, value] : members.members()) {
    const std::optional<Key> key = read(text);
    const std::optional<i64> number = value.as_int();
    if (key && number) table.set(*key, *number);
  }
}

}  // namespace

template <class Key>
void AccountProgress::Table<Key>::set(const Key& key, i64 value) {
  // Only a key without a value is appended, so updating an existing one keeps its place in the
  // output.
  if (!values.contains(key)) order.push_back(key);
  values[key] = value;
}

void AccountProgress::load() {
  const std::lock_guard lock(mutex_);
  load_locked();
}

// The caller must hold mutex_.
void AccountProgress::load_locked() {
  if (loaded_) return;
  // Set before the read, so a missing or unreadable file is not tried again by later calls.
  loaded_ = true;
  if (!file_) return;
  std::optional<DynValue> document;
  try {
    document = read_json_file(*file_);
  } catch (const Error& error) {
    kLog.warn("the account progress record {} could not be read, and is kept as it is: {}",
              file_->string(), error.message());
    // From here on save() does nothing, which leaves the file on disk untouched.
    unreadable_ = true;
    return;
  }
  // A record of another version counts as empty. unreadable_ stays false in that case, so the next
  // save replaces the file.
  if (!document || (*document)["version"].as_int() != kAccountProgressVersion) return;
  table_read<ParentPairKey>((*document)["pairs"], pair_read, pairs_);
  table_read<i64>((*document)["accounts"],
                  [](std::string_view text) { return parse_plain_int(text); }, accounts_);
  table_read<ParentPairKey>((*document)["progress"], pair_read, progress_);
  idle_tp_accepted_ = (*document)["idle_tp_accepted"].as_int();
}

std::string AccountProgress::to_json() const {
  const std::lock_guard lock(mutex_);
  const auto pairs_json = [](const Table<ParentPairKey>& table) {
    DynObject members;
    for (const ParentPairKey& key : table.order) {
      // Forgetting a key removes its value but not its entry in order, so keys without a value are
      // passed over here.
      if (const auto found = table.values.find(key); found != table.values.end()) {
        members.set(pair_text(key), found->second);
      }
    }
    return members;
  };
  DynObject accounts;
  for (const i64 viewer_id : accounts_.order) {
    if (const auto found = accounts_.values.find(viewer_id); found != accounts_.values.end()) {
      accounts.set(std::to_string(viewer_id), found->second);
    }
  }
  const DynValue document = DynObject{
      {"version", kAccountProgressVersion},
      {"pairs", pairs_json(pairs_)},
      {"accounts", std::move(accounts)},
      {"progress", pairs_json(progress_)},
      {"idle_tp_accepted", idle_tp_accepted_ ? DynValue(*idle_tp_accepted_) : DynValue()}};
  return json_dumps(document);
}

void AccountProgress::save() {
  // Read without the mutex, which is why unreadable_ is atomic.
  if (!file_ || unreadable_) return;
  try {
    write_file_atomic(*file_, to_json());
  } catch (const Error& error) {
    kLog.warn("the account progress record {} could not be saved: {}", file_->string(),
              error.message());
  }
}

std::optional<i64> AccountProgress::pair_point(const ParentPairKey& key) {
  const std::lock_guard lock(mutex_);
  load_locked();
  const auto found = pairs_.values.find(key);
  return found == pairs_.values.end() ? std::nullopt : std::optional(found->second);
}

bool AccountProgress::pair_known(const ParentPairKey& key) { return pair_point(key).has_value(); }

// The inner block ends the lock before save(); the mutex is not recursive, so saving inside it
// would lock the thread against itself. The other updates follow the same pattern.
void AccountProgress::pair_point_set(const ParentPairKey& key, i64 point) {
  {
    const std::lock_guard lock(mutex_);
    load_locked();
    pairs_.set(key, point);
  }
  save();
}

void AccountProgress::pair_point_forget(const ParentPairKey& key) {
  {
    const std::lock_guard lock(mutex_);
    load_locked();
    pairs_.values.erase(key);
  }
  save();
}

std::optional<i64> AccountProgress::account_offset(i64 viewer_id) {
  const std::lock_guard lock(mutex_);
  load_locked();
  const auto found = accounts_.values.find(viewer_id);
  return found == accounts_.values.end() ? std::nullopt : std::optional(found->second);
}

void AccountProgress::account_offset_set(i64 viewer_id, i64 offset) {
  {
    const std::lock_guard lock(mutex_);
    load_locked();
    accounts_.set(viewer_id, offset);
  }
  save();
}

std::optional<i64> AccountProgress::resume_index(const ParentPairKey& key) {
  const std::lock_guard lock(mutex_);
  load_locked();
  const auto found = progress_.values.find(key);
  return found == progress_.values.end() ? std::nullopt : std::optional(found->second);
}

void AccountProgress::resume_index_store(const ParentPairKey& key, i64 base, i64 count) {
  {
    const std::lock_guard lock(mutex_);
    load_locked();
    // A walk that began at 40 and covered 5 points stores 45.
    progress_.set(key, base + count);
  }
  save();
}

void AccountProgress::resume_index_forget(const ParentPairKey& key) {
  {
    const std::lock_guard lock(mutex_);
    load_locked();
    progress_.values.erase(key);
  }
  save();
}

std::optional<i64> AccountProgress::idle_tp_accepted() {
  const std::lock_guard lock(mutex_);
  load_locked();
  return idle_tp_accepted_;
}

bool AccountProgress::idle_tp_accept(i64 cost) {
  if (cost <= 0) return false;
  {
    const std::lock_guard lock(mutex_);
    load_locked();
    // An empty optional equals no cost, so the first accepted cost is always stored. Repeating the
    // same cost returns here and spares a file write.
    if (idle_tp_accepted_ == cost) return false;
    idle_tp_accepted_ = cost;
  }
  save();
  return true;
}

std::optional<i64> AccountProgress::idle_tp_forget() {
  std::optional<i64> forgotten;
  {
    const std::lock_guard lock(mutex_);
    // No load is needed: a cost is in memory only after load_locked has run, so the save below
    // still writes the full record.
    forgotten = std::exchange(idle_tp_accepted_, std::nullopt);
  }
  if (forgotten) save();
  return forgotten;
}

}  // namespace velmor::game
