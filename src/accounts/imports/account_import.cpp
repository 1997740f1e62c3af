#include "accounts/imports/account_import.h"

#include <algorithm>
#include <set>

#include "core/value/value.h"

namespace velmor::accounts {
namespace {

// "Alt", "Alt 2", "Alt 3" and so on. A base that leaves no room for a number is answered as it is,
// for the save to refuse.
std::string unused_label(const std::vector<GameAccount>& accounts, const std::string& base) {
  std::set<std::string> in_use;
  for (const GameAccount& account : accounts) in_use.insert(account_label_key(account["label"]));

  std::string candidate = base;
  for (size_t number = 2; in_use.contains(to_lower(candidate)); ++number) {
    if (number > in_use.size() + 1) return base;
    candidate = py_str_prefix(fmt::format("{} {}", base, number), kLongestAccountLabel);
  }
  return candidate;
}

std::string base_label(const ImportEntry& entry, std::string_view trainer_name) {
  std::string_view label = py_strip(entry.label);
  if (label.empty()) label = py_str_prefix(py_strip(trainer_name), kLongestAccountLabel);
  return label.empty() ? default_account_label(entry.viewer_id) : std::string(label);
}

// Throws the reason why the entry is not saved.
GameAccount entry_save(GameAccountStore& store, const ImportEntry& entry,
                       const AccountGameCheck& game_check) {
  if (const GameAccount saved = store.find_by_viewer(entry.viewer_id); !saved.is_null()) {
    throw GameAccountError("already saved as " + py_repr(py_or(saved["label"], saved["slug"])));
  }
  const std::string name = game_check ? game_check(entry.viewer_id, entry.transfer_password) : "";
  AccountSaveInput input{.label = unused_label(store.accounts_list_read(), base_label(entry, name)),
                         .viewer_id = entry.viewer_id};
  if (entry.transfer_password != kNoTransferPassword) {
    input.transfer_password = entry.transfer_password;
  }
  if (!name.empty()) input.trainer_name = name;
  return store.account_upsert(std::move(input));
}

}  // namespace

ImportOutcome accounts_import_apply(GameAccountStore& store, std::span<const ImportEntry> entries,
                                    std::span<const ImportRejection> rejections,
                                    const AccountGameCheck& game_check) {
  ImportOutcome outcome;
  for (const auto& [line, reason] : rejections) {
    outcome.results.emplace_back(DynObject{{"line", line}, {"error", reason}, {"ok", false}});
  }
  for (const ImportEntry& entry : entries) {
    DynValue& result = outcome.results.emplace_back(
        DynObject{{"line", entry.line}, {"ok", false}, {"viewer_id", entry.viewer_id}});
    GameAccount saved;
    try {
      saved = entry_save(store, entry, game_check);
    } catch (const Error& error) {
      result.set("error", error.message().empty() ? "the game refused it" : error.message());
      continue;
    }
    const std::string slug = account_slug_get(saved);
    const bool verified = saved["name"].truthy();
    if (verified) store.record_sign_in(slug, saved["name"].text());
    result.ensure_object().update(
        {{"ok", true}, {"slug", slug}, {"label", saved["label"]}, {"verified", verified}});
    outcome.saved_slugs.push_back(slug);
  }
  std::ranges::stable_sort(outcome.results, {},
                           [](const DynValue& result) { return *result["line"].as_uint(); });
  return outcome;
}

}  // namespace velmor::accounts
