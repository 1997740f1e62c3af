#include "accounts/imports/reroller_accounts.h"

#include <map>
#include <set>

#include "core/ranges.h"
#include "core/text/numbers.h"
#include "core/text/unicode.h"
#include "core/value/value.h"
#include "data/sqlite/database.h"

namespace velmor::accounts {
namespace {

using data::SqlType;
using data::Statement;
using Columns = std::set<std::string, std::less<>>;
using AccountKey = std::pair<std::string, i64>;  // Region and viewer id.

constexpr i64 kNewestKnownVersion = 2;

std::string sql_text(const Statement& row, int column) {
  const bool is_readable = is_one_of(row.type(column), SqlType::Text, SqlType::Integer);
  return is_readable ? utf8_lossy(row.bytes(column)) : "";
}

i64 sql_int(const Statement& row, int column) {
  if (row.type(column) == SqlType::Real) return saturating_int(row.real(column));
  return parse_plain_int(str_trim(sql_text(row, column))).value_or(0);
}

double sql_float(const Statement& row, int column) {
  if (row.type(column) == SqlType::Real) return row.real(column);
  return try_parse_float(sql_text(row, column)).value_or(0);
}

Columns table_columns(const data::Database& database, std::string_view table) {
  constexpr int kNameColumn = 1;
  Columns columns;
  Statement row = database.prepare(fmt::format("PRAGMA table_info({})", table));
  while (row.step()) columns.insert(row.text(kNameColumn));
  return columns;
}

// For a SELECT: the columns in this order, with NULL for those that the table lacks.
std::string columns_or_null(const Columns& columns, std::initializer_list<std::string_view> names) {
  std::vector<std::string_view> selected;
  for (const auto name : names) selected.push_back(columns.contains(name) ? name : "NULL");
  return join(selected, ", ");
}

// The plain column is followed by the sealed one.
RerollerPassword reroller_password_open(const Statement& row, int plain_column,
                                        const game::SecretSealer& sealer) {
  const int sealed_column = plain_column + 1;
  const std::string sealed =
      row.type(sealed_column) == SqlType::Blob ? row.bytes(sealed_column) : "";
  const auto text = sealed.empty() ? sql_text(row, plain_column) : sealer.bytes_open(sealed);
  if (!text) {
    return {.problem =
                "Solvane's password for it is sealed to another Windows account or PC - add "
                "it from there"};
  }
  if (!is_valid_utf8(*text)) return {.problem = "Solvane's saved password for it couldn't be read"};
  return {.plain = str_trim(*text).empty() ? std::nullopt : text};
}

struct SecuredEntry {
  std::string status;
  RerollerPassword password;
};

std::map<AccountKey, SecuredEntry> secured_entries_read(const data::Database& database,
                                                        const game::SecretSealer& sealer) {
  const Columns columns = table_columns(database, "secured_accounts");
  if (!columns.contains("viewer_id") || !columns.contains("region")) return {};
  enum { kRegion, kViewerId, kStatus, kPassword };
  Statement row = database.prepare(fmt::format(
      "SELECT region, viewer_id, {} FROM secured_accounts",
      columns_or_null(columns, {"status", "transfer_password", "transfer_password_enc"})));

  std::map<AccountKey, SecuredEntry> entries;
  while (row.step()) {
    entries[{sql_text(row, kRegion), sql_int(row, kViewerId)}] = {
        sql_text(row, kStatus), reroller_password_open(row, kPassword, sealer)};
  }
  return entries;
}

// By the rowid of their account.
std::map<i64, std::vector<RerollerCard>> cards_read(const data::Database& database) {
  const Columns columns = table_columns(database, "cards");
  if (!columns.contains("account_id") || !columns.contains("card_id")) return {};
  enum { kAccountId, kCardId, kKind, kCopies, kAnyNew };
  Statement row =
      database.prepare(fmt::format("SELECT account_id, card_id, {} FROM cards ORDER BY {}card_id",
                                   columns_or_null(columns, {"kind", "copies", "any_new"}),
                                   columns.contains("copies") ? "copies DESC, " : ""));

  std::map<i64, std::vector<RerollerCard>> cards;
  while (row.step()) {
    cards[sql_int(row, kAccountId)].push_back({.kind = sql_text(row, kKind),
                                               .card_id = sql_int(row, kCardId),
                                               .copies = std::max<i64>(sql_int(row, kCopies), 1),
                                               .any_new = sql_int(row, kAnyNew) != 0});
  }
  return cards;
}

void version_check(const data::Database& database) {
  Statement row = database.prepare("PRAGMA user_version");
  row.step();
  if (const i64 version = row.integer(0); version > kNewestKnownVersion) {
    throw RerollerReadError(fmt::format(
        "this Solvane's account database is newer than this app can read (version {}) - update to "
        "the latest version",
        version));
  }
}

void secured_entry_apply(RerollerAccount& account, const SecuredEntry& secured) {
  if (!secured.status.empty()) account.status = secured.status;
  RerollerPassword& password = account.transfer_password;
  if (!password.plain && !password.problem) password = secured.password;
}

}  // namespace

std::vector<RerollerAccount> reroller_accounts_read(const data::Database& database,
                                                    const game::SecretSealer& sealer) {
  const Columns columns = table_columns(database, "accounts");
  if (!columns.contains("viewer_id")) {
    throw RerollerReadError("that file isn't a Solvane account database: it has no accounts table");
  }
  version_check(database);
  const game::SecretSealer shared_sealer = sealer.with_device_entropy();
  const auto secured = secured_entries_read(database, shared_sealer);
  const auto cards = cards_read(database);

  enum { kRowId, kRegion, kViewerId, kName, kCreatedAt, kPulls, kJewels, kSex, kStatus, kPassword };
  Statement row = database.prepare(fmt::format(
      "SELECT rowid, {}, viewer_id, {} FROM accounts ORDER BY rowid DESC",
      columns.contains("region") ? "region" : "'global'",
      columns_or_null(columns, {"name", "created_at", "pull_count", "jewels_spent", "sex", "status",
                                "transfer_password", "transfer_password_enc"})));

  std::vector<RerollerAccount> accounts;
  std::set<AccountKey> seen;
  while (row.step()) {
    const AccountKey key{sql_text(row, kRegion), sql_int(row, kViewerId)};
    if (key.second <= 0 || !seen.insert(key).second) continue;
    accounts.push_back({.region = key.first,
                        .viewer_id = key.second,
                        .name = std::string(str_trim(sql_text(row, kName))),
                        .created_at = sql_float(row, kCreatedAt),
                        .pull_count = sql_int(row, kPulls),
                        .jewels_spent = sql_int(row, kJewels),
                        .sex = sql_int(row, kSex),
                        .incomplete = sql_text(row, kStatus) == "incomplete",
                        .transfer_password = reroller_password_open(row, kPassword, shared_sealer),
                        .cards = value_or(cards, sql_int(row, kRowId))});
    if (const SecuredEntry* entry = find_in(secured, key))
      secured_entry_apply(accounts.back(), *entry);
  }
  return accounts;
}

}  // namespace velmor::accounts
