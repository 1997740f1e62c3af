/*
 * Keeps the saved accounts in one JSON file and holds no copy between calls. Look-ups build a
 * normalized snapshot, cut to the capacity, and hand out copies from it; a failed read looks like
 * an empty store. Changes run through change(), which reads strictly, lets a callback edit the
 * document and writes it back under one lock. Methods for deliberate edits let errors out, while
 * the notes taken around a sign-in go through logging_failure, so a full disk does not stop the
 * sign-in.
 */
#include "accounts/store/game_account_store.h"

#include <algorithm>
#include <cmath>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/settings/account_overlay.h"
#include "core/text/numbers.h"
#include "core/time/clock.h"
#include "core/value/lenient.h"
#include "core/value/value.h"
#include "game/secrets/state_file.h"

namespace velmor::accounts {
namespace {

constexpr Logger kLog("accounts");
constexpr std::string_view kAccountsFileName = "game_accounts.json";
constexpr JsonFileStyle kFileStyle{.indent = 2, .ensure_ascii = true, .line_ends = LineEnds::CrLf};
constexpr size_t kLongestError = 400;

// Has to stay below kLongestEmptySeatWait, or empty_seat_wait would ignore each new mark.
constexpr double kEmptySeatSeconds = 900;
// A mark further ahead than this comes from a clock that was wrong.
constexpr double kLongestEmptySeatWait = 960;

constexpr i64 kMostDataLinkTries = 3;
// The wait after a refusal lies between this and twice as much.
constexpr double kDataLinkRetrySeconds = 300;
// Long enough to mean that no retry comes due until the marks are cleared.
constexpr double kTenYears = 315'360'000;

// Catches Error alone; other exceptions still reach the caller.
template <class Work>
bool logging_failure(std::string_view operation, Work work) {
  try {
    work();
    return true;
  } catch (const Error& error) {
    kLog.warn("game_accounts.{} failed: {}", operation, error.message());
    return false;
  }
}

// The pointer often leads into a temporary snapshot, gone at the end of the caller's expression,
// so the account is copied out before that.
GameAccount copy_or_null(const GameAccount* account) { return account ? *account : GameAccount(); }

game::SeatAccount seat_account_of(const GameAccount& account) {
  return {account_slug_get(account), account_label_get(account), viewer_id_get(account)};
}

i64 refusal_count(const GameAccount& account) {
  return std::max<i64>(json_number_as_int(account["datalink_refused"]), 0);
}

double datalink_retry_time(i64 refusals, double now) {
  if (refusals >= kMostDataLinkTries) return now + kTenYears;
  // The current milliseconds serve as the spread, so no random source is needed. At now = 1000.25
  // there are 1000250 ms, which leave 100250 after division by 300000, and the retry falls 400.25
  // s ahead.
  const double spread_ms =
      std::fmod(std::trunc(std::abs(now) * 1000), kDataLinkRetrySeconds * 1000);
  return now + kDataLinkRetrySeconds + spread_ms / 1000;
}

std::string free_label(const std::vector<GameAccount>& accounts, i64 viewer_id,
                       std::string_view trainer_name) {
  std::string label(py_strip(trainer_name));
  if (label.empty()) label = default_account_label(viewer_id);
  // Compared by key, so "Rin" is taken when " rin " exists. A blank trainer name was already
  // replaced, for id 123 by "Trainer 123".
  const bool taken = std::ranges::any_of(accounts, [&](const GameAccount& account) {
    return account_label_key(account["label"]) == account_label_key(label);
  });
  return taken ? label_with_id_tail(label, viewer_id) : label;
}

}  // namespace

GameAccountStore::GameAccountStore(const Path& data_folder, const game::SecretSealer& sealer,
                                   Clock& clock, size_t capacity)
    : path_(data_folder / kAccountsFileName), sealer_(sealer), clock_(clock), capacity_(capacity) {}

DynValue GameAccountStore::game_accounts_read() const {
  // A failure becomes null, which normalizes to a document without accounts. That suits showing a
  // list, but it must not be the base of a write, since saving it would wipe the accounts.
  return attempt([&] { return game::json_file_read_retry(path_, clock_); }).value_or(nullptr);
}

GameAccountsDoc GameAccountStore::game_accounts_read_for_change() const {
  try {
    // No capacity is passed, unlike in the snapshot: accounts beyond it have to be in the
    // document, or the next write would drop them.
    return accounts_doc_normalize(game::safe_json_read(path_, clock_));
  } catch (const Error& error) {
    throw GameAccountError(fmt::format(
        "The saved accounts could not be read ({}) - nothing was changed. Try again in a moment.",
        error.message()));
  }
}

void GameAccountStore::game_accounts_write(const GameAccountsDoc& doc) const {
  try {
    write_json_file(path_, doc.to_value(), kFileStyle);
  } catch (const Error& error) {
    kLog.warn("[-] Could not save the accounts: {}", error.message());
    throw GameAccountError(error.message());
  }
}

bool GameAccountStore::change(const std::function<bool(GameAccountsDoc&)>& edit) {
  // Held from read to write, so two changes cannot both start from the same old document and lose
  // one edit. The mutex is not recursive: an edit may call look-ups, but not change() or a method
  // built on it.
  const std::lock_guard lock(changing_);
  GameAccountsDoc doc = game_accounts_read_for_change();
  // A false answer or an exception leaves here before the write, and the edited document is
  // dropped.
  if (!edit(doc)) return false;
  game_accounts_write(doc);
  return true;
}

bool GameAccountStore::change_account(std::string_view slug,
                                      const std::function<void(GameAccount&)>& edit) {
  return change([&](GameAccountsDoc& doc) {
    GameAccount* account = account_find_by_slug(doc, slug);
    if (account) edit(*account);
    return account != nullptr;
  });
}

size_t GameAccountStore::stored_account_count() const {
  return accounts_doc_normalize(game_accounts_read()).accounts.size();
}

GameAccountsDoc GameAccountStore::game_accounts_snapshot() const {
  return accounts_doc_normalize(game_accounts_read(), capacity_);
}

std::vector<GameAccount> GameAccountStore::accounts_list_read() const {
  return game_accounts_snapshot().accounts;
}

GameAccount GameAccountStore::account_by_slug(std::string_view slug) const {
  return copy_or_null(account_find_by_slug(game_accounts_snapshot(), slug));
}

GameAccount GameAccountStore::find_by_viewer(i64 viewer_id) const {
  // viewer_id_get gives 0 for an account without an id, so searching for 0 would find such an
  // account.
  if (viewer_id <= 0) return nullptr;
  return copy_or_null(account_find_by_viewer(game_accounts_snapshot(), viewer_id));
}

GameAccount GameAccountStore::account_store_active() const {
  return copy_or_null(active_account_of(game_accounts_snapshot()));
}

std::string GameAccountStore::active_slug_read() const {
  return active_account_slug(game_accounts_snapshot());
}

std::string GameAccountStore::account_slug_for_viewer(i64 viewer_id) const {
  return viewer_id > 0 ? account_slug_get(find_by_viewer(viewer_id)) : active_slug_read();
}

DynValue GameAccountStore::account_overlay_read(std::string_view slug) const {
  const GameAccount account = account_by_slug(slug);
  return account["overlay"].is_object() ? account["overlay"] : DynValue();
}

DynObject GameAccountStore::account_social_read(std::string_view slug) const {
  return account_by_slug(slug)["social"].members();
}

i64 GameAccountStore::seat_viewer_id_read() const {
  return quiet_int(game_accounts_snapshot().seat_viewer_id);
}

std::string GameAccountStore::other_seat_steam_id(i64 viewer_id, std::string_view steam_id) const {
  const std::string_view own = py_strip(steam_id);
  if (own.empty() || viewer_id < 1) return "";
  const GameAccountsDoc doc = game_accounts_snapshot();
  for (const auto& [other, seated] : doc.seat_by_steam) {
    if (other != own && quiet_int(seated) == viewer_id) return other;
  }
  return "";
}

GameAccount GameAccountStore::account_upsert(AccountSaveInput input) {
  trainer_id_check(input.viewer_id);
  if (auto& password = input.transfer_password; password && !password->empty()) {
    try {
      // Sealed before the lock and in place, so the plain text does not get into the document. A
      // missing or empty password goes on as it is.
      password = sealer_.seal(*password);
    } catch (const Error& error) {
      throw GameAccountError(error.message());
    }
  }
  GameAccount saved;
  change([&](GameAccountsDoc& doc) {
    const size_t count_before = doc.accounts.size();
    saved = account_save_apply(doc, input, saturating_int(clock_.now()));
    // Checked after the edit, because an update adds nothing. With a capacity of 12 and 14
    // accounts in the file, saving one of them stays at 14 and passes, while a new one makes 15
    // and throws before the write.
    if (doc.accounts.size() > std::max(count_before, capacity_)) {
      throw GameAccountError(
          fmt::format("Velmor keeps at most {} accounts - delete one first.", capacity_));
    }
    return true;
  });
  return saved;
}

GameAccount GameAccountStore::account_for_viewer(i64 viewer_id, std::string_view trainer_name) {
  GameAccount found = find_by_viewer(viewer_id);
  if (found.is_null()) {
    return account_upsert({.label = free_label(accounts_list_read(), viewer_id, trainer_name),
                           .viewer_id = viewer_id,
                           .trainer_name = std::string(trainer_name)});
  }
  if (trainer_name.empty() || found["name"] == trainer_name) return found;
  const std::string slug = account_slug_get(found);
  record_sign_in(slug, trainer_name);
  // Read again to get the new name; should the account have gone in the meantime, the earlier copy
  // is answered.
  return py_or(account_by_slug(slug), found);
}

void GameAccountStore::active_set(std::string_view slug) {
  change([&](GameAccountsDoc& doc) {
    if (!slug.empty() && !account_find_by_slug(doc, slug)) {
      throw GameAccountError(no_such_account_text(slug));
    }
    doc.active = slug;
    return true;
  });
}

std::optional<DynObject> GameAccountStore::account_social_merge(std::string_view slug,
                                                                const DynObject& changes) {
  std::optional<DynObject> merged;
  // merged is set inside the edit, so it stays empty for an unknown slug. Keys in changes
  // overwrite, and the account's other social settings remain.
  change_account(slug, [&](GameAccount& account) {
    DynObject& social = account.slot("social").ensure_object();
    social.update(changes);
    merged = social;
  });
  return merged;
}

void GameAccountStore::record_sign_in(std::string_view slug, std::string_view trainer_name,
                                      i64 viewer_id) {
  change([&](GameAccountsDoc& doc) {
    GameAccount* account = account_find_by_slug(doc, slug);
    if (!account) return false;
    // The account's own id counts as not free too, which costs nothing, since it is stored
    // already. Another account's id has to be kept out, or find_by_viewer would have two matches.
    const bool id_is_free =
        std::ranges::find(doc.accounts, viewer_id, viewer_id_get) == doc.accounts.end();
    account->set("last_signed_in_at", saturating_int(clock_.now()));
    account->set("last_error", "");
    datalink_refusal_clear(*account);
    if (!trainer_name.empty()) account->set("name", trainer_name);
    if (viewer_id != 0 && id_is_free) account->set("viewer_id", viewer_id);
    return true;
  });
}

void GameAccountStore::note_signed_in(std::string_view slug, std::string_view trainer_name,
                                      i64 viewer_id) {
  logging_failure("note_signed_in", [&] { record_sign_in(slug, trainer_name, viewer_id); });
}

bool GameAccountStore::save_overlay(std::string_view slug, const DynValue& settings) {
  try {
    return change_account(slug, [&](GameAccount& account) {
      account.set("overlay", account_settings_capture(settings));
    });
  } catch (const Error& error) {
    kLog.warn("game_accounts.save_overlay failed: {}", error.message());
    throw;
  }
}

std::optional<game::SeatAccount> GameAccountStore::active_account() {
  const GameAccount active = account_store_active();
  if (active.is_null()) return std::nullopt;
  return seat_account_of(active);
}

std::vector<game::SeatAccount> GameAccountStore::saved_accounts() {
  std::vector<game::SeatAccount> seats;
  for (const GameAccount& account : accounts_list_read()) seats.push_back(seat_account_of(account));
  return seats;
}

std::string GameAccountStore::transfer_password_plain(std::string_view slug) {
  return sealer_.stored_secret_open(py_str_or_empty(account_by_slug(slug)["transfer_password"]));
}

void GameAccountStore::note_error(std::string_view slug, std::string_view text) {
  logging_failure("note_error", [&] {
    change_account(slug, [&](GameAccount& account) {
      account.set("last_error", py_str_prefix(text, kLongestError));
    });
  });
}

void GameAccountStore::record_seat(i64 viewer_id, std::string_view steam_id, bool moved) {
  if (viewer_id < 1) return;
  const std::string_view own = py_strip(steam_id);
  const auto seat = [&](GameAccountsDoc& doc) {
    DynObject seats;
    for (const auto& [other, seated] : doc.seat_by_steam) {
      // A move takes the game account from other Steam accounts: with A and B both on 7, a move on
      // B leaves B alone on 7. Without a move both stay, which is what other_seat_steam_id looks
      // for. A blank own id takes nothing from others.
      const bool lost_it = moved && !own.empty() && other != own && quiet_int(seated) == viewer_id;
      if (!lost_it) seats.set(other, seated);
    }
    if (!own.empty()) seats.set(own, viewer_id);
    // Sign-ins that confirm the known seat skip the write.
    if (quiet_int(doc.seat_viewer_id) == viewer_id && DynValue(seats) == doc.seat_by_steam) {
      return false;
    }
    doc.seat_viewer_id = viewer_id;
    doc.seat_by_steam = std::move(seats);
    return true;
  };
  logging_failure("record_seat", [&] { change(seat); });
}

double GameAccountStore::empty_seat_wait(std::string_view steam_id) {
  const std::string_view key = py_strip(steam_id);
  if (key.empty()) return 0;
  const double until = try_float(game_accounts_snapshot().empty_seats[key]).value_or(0);
  const double left = until - clock_.now();
  // A mark 900 s ahead counts. If the clock is then set back an hour, 4500 s are left, which is
  // over the limit, and the answer is 0 instead of more than an hour of waiting.
  return left > 0 && left <= kLongestEmptySeatWait ? left : 0;
}

void GameAccountStore::note_empty_seat(std::string_view steam_id) {
  const std::string_view key = py_strip(steam_id);
  if (key.empty()) return;
  logging_failure("note_empty_seat", [&] {
    change([&](GameAccountsDoc& doc) {
      doc.empty_seats.set(key, clock_.now() + kEmptySeatSeconds);
      return true;
    });
  });
}

void GameAccountStore::clear_empty_seat(std::string_view steam_id) {
  const std::string_view key = py_strip(steam_id);
  // Looked up without the lock first, so the case of no mark avoids a change. The removal checks
  // again, as another thread may have been faster.
  if (!game_accounts_snapshot().empty_seats.contains(key)) return;
  logging_failure("clear_empty_seat", [&] {
    change([&](GameAccountsDoc& doc) { return doc.empty_seats.remove(key).has_value(); });
  });
}

std::optional<std::string> GameAccountStore::datalink_refusal_text(std::string_view slug) {
  const GameAccount account = account_by_slug(slug);
  // A missing retry time counts as 0 and lies in the past, so an account without marks is not held
  // back. Once a real one has passed nothing is refused either, though the count stays for the
  // next refusal.
  const double left = account["datalink_retry_at"].as_number().value_or(0) - clock_.now();
  if (left <= 0) return std::nullopt;

  const i64 refusals = refusal_count(account);
  if (refusals >= kMostDataLinkTries) {
    return fmt::format(
        "The game refused {}'s Data Link password {} times in a row, so Velmor stopped trying it "
        "(retrying a wrong password endlessly can get an account flagged). Check the Trainer ID "
        "and the Data Link password and save them again on the Accounts page - Velmor tries the "
        "saved login at once.",
        account_label_get(account), refusals);
  }
  // Rounded up, so 61 s left read as 2 min and the text does not promise a retry too early.
  return fmt::format(
      "The game refused {}'s Data Link password ({} of {} tries). Velmor tries it again in about "
      "{} min - or at once when you save the Trainer ID and Data Link password again on the "
      "Accounts page.",
      account_label_get(account), refusals, kMostDataLinkTries,
      saturating_int(std::ceil(left / 60)));
}

void GameAccountStore::note_datalink_refused(std::string_view slug) {
  logging_failure("note_datalink_refused", [&] {
    change_account(slug, [&](GameAccount& account) {
      // Raised before the time is worked out: the third refusal in a row has to be counted already
      // to get the ten-year wait.
      const i64 refusals = saturating_add(refusal_count(account), 1);
      account.set("datalink_refused", refusals);
      account.set("datalink_retry_at", datalink_retry_time(refusals, clock_.now()));
    });
  });
}

void GameAccountStore::clear_datalink_refused(std::string_view slug) {
  logging_failure("clear_datalink_refused", [&] {
    change([&](GameAccountsDoc& doc) {
      GameAccount* account = account_find_by_slug(doc, slug);
      return account && datalink_refusal_clear(*account);
    });
  });
}

std::string no_such_account_text(std::string_view slug) {
  return fmt::format("There is no saved account {}.", py_str_repr(slug));
}

std::string no_password_text(std::string_view label) {
  return fmt::format("{} has no Data Link password saved.", label);
}

}  // namespace velmor::accounts
