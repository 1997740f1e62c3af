#include "accounts/store/account_save.h"

#include "core/text/unicode.h"
#include "core/value/value.h"
#include "game/signin/sign_in_errors.h"

namespace velmor::accounts {
namespace {

constexpr i64 kLargestTrainerId = 999'999'999'999;
constexpr size_t kLongestSlug = 64;

std::string_view label_cut(std::string_view text) {
  return py_str_prefix(py_strip(text), kLongestAccountLabel);
}

DynValue label_choose(const AccountSaveInput& input, const GameAccount* existing) {
  if (const auto requested = label_cut(input.label); !requested.empty()) return requested;
  if (existing && (*existing)["label"].truthy()) return (*existing)["label"];
  const std::string trainer_name = input.trainer_name.value_or("");
  if (const auto name = label_cut(trainer_name); !name.empty()) return name;
  return default_account_label(input.viewer_id);
}

void conflicts_check(const GameAccountsDoc& doc, const GameAccount* existing, i64 viewer_id,
                     const DynValue& label) {
  for (const GameAccount& other : doc.accounts) {
    if (&other == existing) continue;
    if (viewer_id_get(other) == viewer_id) {
      throw GameAccountError(
          fmt::format("Trainer ID {} is already saved as {}.", viewer_id, py_repr(other["label"])));
    }
    if (account_label_key(other["label"]) == account_label_key(label)) {
      throw GameAccountError(
          fmt::format("Another saved account is already called {}.", py_str_repr(py_str(label))));
    }
  }
}

// A requested name is no account's slug by now, and one made from a label leaves room for a number.
std::string free_slug(const GameAccountsDoc& doc, const std::string& base) {
  std::string slug = base;
  for (int number = 2; account_find_by_slug(doc, slug); ++number) {
    slug = py_str_prefix(fmt::format("{}_{}", base, number), kLongestSlug);
  }
  return slug;
}

GameAccount new_account(std::string slug, i64 now) {
  return DynObject{{"slug", std::move(slug)}, {"created_at", now}, {"transfer_password", ""},
                   {"last_signed_in_at", 0},  {"last_error", ""},  {"name", ""}};
}

}  // namespace

void trainer_id_check(i64 viewer_id) {
  if (viewer_id <= 0) {
    throw GameAccountError(std::string(game::kTrainerIdRequired));
  }
  if (viewer_id > kLargestTrainerId) {
    throw GameAccountError(
        "A Trainer ID has at most 12 digits - check the number under your trainer name in game.");
  }
}

GameAccount& account_save_apply(GameAccountsDoc& doc, const AccountSaveInput& input, i64 now) {
  const bool is_named = !input.name.empty();
  GameAccount* account = is_named ? account_find_by_slug(doc, input.name) : nullptr;
  if (is_named && !account && !text_len_ok(input.name)) {
    throw GameAccountError(
        "An account name may only contain letters, digits, dash and underscore.");
  }
  DynValue label = label_choose(input, account);
  conflicts_check(doc, account, input.viewer_id, label);

  if (!account) {
    const std::string base = is_named ? input.name : account_slug_from_label(py_str(label));
    account = &doc.accounts.emplace_back(new_account(free_slug(doc, base), now));
  }
  if (input.transfer_password || viewer_id_get(*account) != input.viewer_id) {
    datalink_refusal_clear(*account);
  }
  account->set("label", std::move(label));
  account->set("viewer_id", input.viewer_id);
  account->set("region", input.region.empty() ? kDefaultRegion : input.region);
  if (input.trainer_name) account->set("name", *input.trainer_name);
  if (input.transfer_password) account->set("transfer_password", *input.transfer_password);
  return *account;
}

bool datalink_refusal_clear(GameAccount& account) {
  DynObject& members = account.ensure_object();
  const bool had_count = members.swap_remove("datalink_refused").has_value();
  const bool had_time = members.swap_remove("datalink_retry_at").has_value();
  return had_count || had_time;
}

std::string account_slug_from_label(std::string_view label) {
  std::string kept;
  for (const char32_t character : utf8_decode(label)) {
    if (char_is_alnum(character) || character == ' ' || character == '-' || character == '_') {
      utf8_append(character, kept);
    }
  }
  const std::string words = join(py_str_split(kept), "_");
  return words.empty() ? "account" : std::string(py_str_prefix(words, kLongestAccountLabel));
}

}  // namespace velmor::accounts
