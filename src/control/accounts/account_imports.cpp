/*
 * Turns pasted lines or accounts of the Solvane reroller into two lists, entries to save and
 * rejections with their reasons, and hands both to one routine that saves the entries, after a
 * check by the game if asked. Both import requests are turned down while an account job runs. The
 * scan gives each account a key made of region and Trainer ID; a later import reads the reroller
 * again and finds the picked accounts by those keys. Scan and import share the test for what can
 * be taken over, so they give the same reasons.
 */
#include "control/accounts/account_imports.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "accounts/imports/account_import.h"
#include "accounts/imports/pulled_cards.h"
#include "accounts/imports/solvane_import.h"
#include "control/accounts/account_requests.h"
#include "core/text/numbers.h"
#include "core/value/value.h"
#include "game/signin/data_link.h"

namespace velmor::control {
namespace {

using accounts::ImportEntry;
using accounts::ImportRejection;
using accounts::RerollerAccount;

constexpr size_t kShortestTrainerId = 9;
constexpr size_t kLongestTrainerId = 12;
constexpr std::string_view kFieldSeparators = "\t,;|";

// Carries the same success, results, created and detail keys as the answer of account_reach_check,
// so a caller can read both alike; the cap is left out.
DynObject accounts_import_refusal(std::string_view detail) {
  return {{"success", false}, {"results", DynArray{}}, {"created", DynArray{}}, {"detail", detail}};
}

// The trainer name that the game gives for the pair, or the empty text; throws its refusal.
std::string datalink_owner_check(game::GameSession& session, i64 viewer_id,
                                 std::string_view password) {
  const DynValue name = game::get_by_transition_code(session, viewer_id, password).name;
  return name.truthy() ? py_str(name) : std::string();
}

// "2 accounts added, 1 not."
std::string import_summary(size_t created, size_t results) {
  std::string text = fmt::format("{} account{} added", created, created == 1 ? "" : "s");
  if (created < results) text += fmt::format(", {} not", results - created);
  return text + ".";
}

// Saves the entries, each checked with the game first when `verify` is set and there is one.
DynObject account_reach_check(SignInHost& host, const std::vector<ImportEntry>& entries,
                              const std::vector<ImportRejection>& rejections, bool verify) {
  accounts::GameAccountStore& store = host.accounts.store;
  accounts::ImportOutcome outcome;
  // With rejections alone there is nothing to ask the game, so no session is opened and they are
  // reported through the plain path.
  if (verify && !entries.empty()) {
    const auto why = with_checking_session(host, [&](game::GameSession& session) {
      outcome = accounts::accounts_import_apply(
          store, entries, rejections, [&](i64 viewer_id, std::string_view password) {
            return datalink_owner_check(session, viewer_id, password);
          });
    });
    // A reason from the checking session refuses the import as a whole, unlike a rejection, which
    // concerns one line.
    if (why) return accounts_import_refusal(*why + " Or untick the check.");
  } else {
    outcome = accounts::accounts_import_apply(store, entries, rejections);
  }
  DynArray created(outcome.saved_slugs.begin(), outcome.saved_slugs.end());
  // Made before the results are moved into the answer, because it needs their number.
  const std::string detail = import_summary(created.size(), outcome.results.size());
  return {{"success", true},
          {"results", std::move(outcome.results)},
          {"created", std::move(created)},
          {"cap", store.account_store_capacity()},
          {"detail", detail}};
}

// A Trainer ID as the user may write it: 9 to 12 digits of any script, with spaces between groups.
std::optional<i64> trainer_id_of(std::string_view field) {
  std::string digits(field);
  std::erase(digits, ' ');
  // Counts characters, not bytes, since digits of other scripts take several bytes each. "123 456
  // 789" has 9 once the spaces are gone.
  const size_t length = char_count(digits);
  if (length < kShortestTrainerId || length > kLongestTrainerId || !py_str_isdigit(digits)) {
    return std::nullopt;
  }
  return try_parse_int(digits);
}

// A line with a separator is split at separators alone, so spaces stay inside a field: "Main acc,
// 123 456 789, pw" gives three fields. A line without one is split at white space, so an ID
// written in groups needs a separator somewhere on its line. Empty fields are dropped, which lets
// two tabs in a row count as one. The fields are views into the line.
std::vector<std::string_view> line_fields(std::string_view line) {
  std::vector<std::string_view> pieces;
  if (line.find_first_of(kFieldSeparators) == std::string_view::npos) {
    pieces = py_str_split(line);
  } else {
    for (size_t start = 0;;) {
      const size_t end = line.find_first_of(kFieldSeparators, start);
      // For the last piece end is npos, and substr cuts the oversized count down to what is left.
      pieces.push_back(line.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  std::vector<std::string_view> fields;
  for (const std::string_view piece : pieces) {
    if (const std::string_view field = py_strip(piece); !field.empty()) fields.push_back(field);
  }
  return fields;
}

// The first field that reads as a Trainer ID is taken as such, the field after it is the password,
// and the rest make up the label wherever they stand: "Main, 123456789, pw, spare" gets the label
// "Main spare". A line adds either one entry or one rejection.
void pasted_line_read(std::string_view line, u64 number, std::vector<ImportEntry>& entries,
                      std::vector<ImportRejection>& rejections) {
  const std::vector<std::string_view> fields = line_fields(line);
  size_t id_field = 0;
  std::optional<i64> viewer_id;
  // The step runs once more after the hit, so id_field ends one past the ID: with the ID in field
  // 1 it ends at 2.
  for (; id_field < fields.size() && !viewer_id; ++id_field)
    viewer_id = trainer_id_of(fields[id_field]);
  if (!viewer_id) {
    rejections.push_back({number, "no Trainer ID (9-12 digits) on this line"});
    return;
  }
  const size_t password_field = id_field;  // The one after the Trainer ID.
  if (password_field >= fields.size()) {
    rejections.push_back({number, "no Data Link password after the Trainer ID"});
    return;
  }
  std::vector<std::string_view> label_parts;
  for (size_t index = 0; index < fields.size(); ++index) {
    // The ID stands at id_field - 1, hence the comparison with index + 1.
    if (index + 1 != id_field && index != password_field) label_parts.push_back(fields[index]);
  }
  const std::string label = join(label_parts, " ");
  entries.push_back(
      {.line = number,
       .viewer_id = *viewer_id,
       .transfer_password = std::string(fields[password_field]),
       .label = std::string(py_str_prefix(py_strip(label), accounts::kLongestAccountLabel))});
}

// The reroller's accounts.

std::string sibling_name_rewrite(std::string_view text) {
  // Applied to the problem texts that come with the reroller's data before they reach the user.
  return replace_all(text, "Dovrel", "Velmor");
}

// Sent out by the scan and compared with the picked keys by the import, so both must build it
// here. An example is "global:123456789".
std::string reroller_key(const RerollerAccount& account) {
  return fmt::format("{}:{}", account.region, account.viewer_id);
}

// A password of nothing but white space counts as none. The import relies on this test, by way of
// solvane_import_reason, before it reads the plain password.
bool has_plain_password(const RerollerAccount& account) {
  return account.transfer_password.plain && !str_trim(*account.transfer_password.plain).empty();
}

// Takes a whole number, or a text of ASCII digits with at most one plus in front, and wants it
// above 0. "+123456789" gives 123456789, while true, "0", "-5" and a text with a space in it give
// nothing.
std::optional<i64> positive_viewer_id(const DynValue& value) {
  if (const auto number = value.as_int(); number && !value.is_bool()) {
    return *number > 0 ? number : std::nullopt;
  }
  if (!value.is_string()) return std::nullopt;
  std::string_view text = value.text();
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const auto number = parse_plain_int(text);
  return number && *number > 0 ? number : std::nullopt;
}

// From each saved Trainer ID to the slug of the first account that has it.
std::unordered_map<i64, std::string> saved_viewer_slugs(const accounts::GameAccountStore& store) {
  std::unordered_map<i64, std::string> slugs;
  for (const accounts::GameAccount& account : store.accounts_list_read()) {
    const auto viewer_id = positive_viewer_id(account["viewer_id"]);
    if (viewer_id && account["slug"].is_string()) slugs.emplace(*viewer_id, account["slug"].text());
  }
  return slugs;
}

// Empty when the account can be taken over. The first test that applies supplies the text, so an
// account that is saved already is reported as such even if its region or password would rule it
// out too. Discarded accounts are not looked at here; both callers sort them out beforehand.
std::optional<std::string> solvane_import_reason(const std::unordered_map<i64, std::string>& saved,
                                                 const RerollerAccount& account) {
  if (const auto found = saved.find(account.viewer_id); found != saved.end()) {
    return fmt::format("already added as '{}'", found->second);
  }
  if (account.region != "global") return "Velmor plays the Global server only";
  if (account.incomplete) return "Solvane hasn't finished this account yet";
  if (account.transfer_password.problem) {
    return sibling_name_rewrite(*account.transfer_password.problem);
  }
  if (has_plain_password(account)) return std::nullopt;
  return "Solvane has no Data Link password saved for it";
}

bool is_discarded(const RerollerAccount& account) { return account.status == "discarded"; }

// Runs anew for each scan and each import, so an import works on the reroller's list as it is
// then, not as the page showed it.
accounts::RerollerImport reroller_read(SignInHost& host, std::string_view folder) {
  const accounts::SolvaneDiscovery discovery = accounts::solvane_dir_find();
  return accounts::reroller_db_import(discovery, accounts::folder_path_from_text(discovery, folder),
                                      host.accounts.game.sealer, host.wall_clock);
}

// JSON has no way to write NaN or infinity, so such a number goes out as null.
DynValue number_or_null(double number) {
  return std::isfinite(number) ? DynValue(number) : DynValue();
}

DynObject scan_row(const RerollerAccount& account, const std::optional<std::string>& why,
                   const std::unordered_map<i64, std::string>& saved, DynArray cards) {
  const auto slug = saved.find(account.viewer_id);
  // Counts rows, not copies: a card with 3 copies adds 1.
  const auto kind_count = [&](std::string_view kind) {
    return std::ranges::count(account.cards, kind, &accounts::RerollerCard::kind);
  };
  return {
      {"key", reroller_key(account)},
      {"viewer_id", account.viewer_id},
      {"region", account.region},
      {"name", account.name},
      {"created_at", number_or_null(account.created_at)},
      {"pulls", account.pull_count},
      {"jewels_spent", account.jewels_spent},
      {"sex", account.sex},
      {"status", account.status ? DynValue(*account.status) : DynValue()},
      {"razo", kind_count("voz")},
      {"supports", kind_count("support")},
      {"cards", std::move(cards)},
      {"has_password", has_plain_password(account)},
      {"password_problem", sibling_name_rewrite(account.transfer_password.problem.value_or(""))},
      {"incomplete", account.incomplete},
      {"in_velmor", slug == saved.end() ? DynValue() : DynValue(slug->second)},
      {"importable", !why},
      {"why", why.value_or("")}};
}

}  // namespace

DynObject accounts_import_request(SignInHost& host, std::string_view text, bool verify) {
  if (host.work.account_action_running()) return accounts_import_refusal(kAccountJobBusyText);
  std::vector<ImportEntry> entries;
  std::vector<ImportRejection> rejections;
  u64 number = 0;
  for (const std::string_view raw : py_splitlines(text)) {
    // Counted before blank and # lines are skipped, so the number in a rejection is that of the
    // line as pasted.
    ++number;
    const std::string_view line = py_strip(raw);
    if (line.empty() || line.starts_with('#')) continue;
    pasted_line_read(line, number, entries, rejections);
  }
  // Reached with an empty paste, and with one that holds nothing but blank lines and # lines.
  if (entries.empty() && rejections.empty()) {
    return accounts_import_refusal(
        "Paste one account per line: label (optional), Trainer ID, Data Link password.");
  }
  return account_reach_check(host, entries, rejections, verify);
}

DynObject solvane_scan_build(SignInHost& host, std::string_view folder) {
  const accounts::RerollerImport found = reroller_read(host, folder);
  const auto saved = saved_viewer_slugs(host.accounts.store);
  const accounts::PulledCardNames names(host.accounts.game_data.current());
  // Ordered by the bytes of the key, as the page lists them.
  std::map<std::string, DynValue> labels;

  DynArray rows;
  size_t discarded = 0;
  for (const RerollerAccount& account : found.accounts) {
    if (is_discarded(account)) {
      // Discarded accounts get no row; the page learns just how many there are.
      ++discarded;
      continue;
    }
    const auto why = solvane_import_reason(saved, account);
    DynArray cards;
    for (const accounts::RerollerCard& card : account.cards) {
      const std::string key = fmt::format("{}:{}", card.kind, card.card_id);
      // A card held by several accounts is looked up once. One without a name is stored as null,
      // so that it is not looked up again, and is dropped when the labels are copied below.
      if (!labels.contains(key)) {
        const auto named = names.card_name_rarity(card.kind, card.card_id);
        labels[key] = named && !named->name.empty()
                          ? DynValue(DynArray{named->name, named->rarity.value_or("")})
                          : DynValue();
      }
      cards.emplace_back(DynArray{card.card_id, card.kind, card.copies, card.any_new});
    }
    rows.emplace_back(scan_row(account, why, saved, std::move(cards)));
  }
  DynObject label_object;
  for (auto& [key, label] : labels) {
    if (!label.is_null()) label_object.set(key, std::move(label));
  }
  DynArray checked;
  // The place that was looked in goes out even when no file was found there, so the user can see
  // where the search went.
  if (found.checked) checked.emplace_back(found.checked->string());
  return {{"success", true},
          {"found", found.file.has_value()},
          {"folder", found.file ? found.checked->string() : ""},
          {"format", found.file ? accounts::kSolvaneFormatName : ""},
          {"checked", std::move(checked)},
          {"problem", found.problem ? DynValue(sibling_name_rewrite(*found.problem)) : DynValue()},
          {"accounts", std::move(rows)},
          {"labels", std::move(label_object)},
          {"discarded", discarded},
          {"cap", host.accounts.store.account_store_capacity()}};
}

DynObject solvane_import_request(SignInHost& host, std::string_view folder, const DynArray& keys,
                                 bool verify) {
  if (host.work.account_action_running()) return accounts_import_refusal(kAccountJobBusyText);
  std::vector<std::string> picked_keys;
  for (const DynValue& key : keys) {
    // Keys that are not text are passed over; if none is left, the request is refused below.
    if (key.is_string()) picked_keys.push_back(key.text());
  }
  if (picked_keys.empty()) return accounts_import_refusal("Pick at least one account.");

  const accounts::RerollerImport found = reroller_read(host, folder);
  if (!found.file)
    return accounts_import_refusal("Solvane's accounts weren't found - look for them again.");
  if (found.problem) return accounts_import_refusal(sibling_name_rewrite(*found.problem));

  // Points into found.accounts, so found has to stay alive and unchanged until the entries are
  // made.
  std::vector<const RerollerAccount*> picked;
  for (const RerollerAccount& account : found.accounts) {
    // The order is that of the reroller's list, not of the picks. A key picked twice yields one
    // account, and a key that is no longer in the list is passed over as long as another one
    // matches.
    if (std::ranges::find(picked_keys, reroller_key(account)) != picked_keys.end()) {
      picked.push_back(&account);
    }
  }
  if (picked.empty()) {
    return accounts_import_refusal(
        "None of the picked accounts is in Solvane's list any more - look again.");
  }
  // Read again at the import, so an account that was saved since the scan is now rejected as
  // already added.
  const auto saved = saved_viewer_slugs(host.accounts.store);
  std::vector<ImportEntry> entries;
  std::vector<ImportRejection> rejections;
  // The account's place among the picked, from 1, stands where a pasted line would have its line
  // number. It moves on for rejections too.
  for (u64 line = 1; const RerollerAccount* account : picked) {
    if (is_discarded(*account)) {
      rejections.push_back({line, "Solvane discarded this account"});
    } else if (auto why = solvane_import_reason(saved, *account)) {
      rejections.push_back({line, std::move(*why)});
    } else {
      entries.push_back(
          {.line = line,
           .viewer_id = account->viewer_id,
           .transfer_password = *account->transfer_password.plain,
           .label = std::string(py_str_prefix(account->name, accounts::kLongestAccountLabel))});
    }
    ++line;
  }
  return account_reach_check(host, entries, rejections, verify);
}

}  // namespace velmor::control
