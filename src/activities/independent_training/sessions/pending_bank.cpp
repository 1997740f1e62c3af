/*
 * Keeps one JSON record of a bank that was under way and works out at sign-in what became of it.
 * The record carries the veteran ids from before the bank; settling fetches the current list, and
 * a new id with the same card shows that the bank landed. A landed session is first looked up in
 * the run history and filed only if it isn't there. The record goes once the outcome is settled;
 * an unreadable list or a failed filing leaves it for another attempt.
 */
#include "activities/independent_training/sessions/pending_bank.h"

#include <algorithm>

#include "activities/independent_training/sessions/runner_files.h"
#include "core/log/log.h"
#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::activities {

namespace {

constexpr Logger kLog("independent_training");
constexpr std::string_view kPendingBankName = "it_pending_bank.json";

// A veteran lent to the account, not trained on it.
constexpr i64 kGuestUseType = 1;

}  // namespace

DynValue it_pending_bank(i64 viewer_id, const DynValue& report,
                         const std::vector<i64>& veterans_before) {
  DynArray before;
  for (const i64 id : veterans_before) before.push_back(id);
  return DynObject{{"viewer_id", std::to_string(viewer_id)},
                   {"card_id", report["card_id"]},
                   {"veterans_before", std::move(before)},
                   {"report", report}};
}

// Guests and entries without an id are skipped. An empty list therefore means no veterans of the
// account's own, while nothing means the reply held no array; settling needs that difference,
// because only a list can show that a bank did not land.
std::optional<std::vector<i64>> it_veteran_ids(const DynValue& reply) {
  const DynValue& list = reply["data"]["trained_chara_array"];
  if (!list.is_array()) return std::nullopt;
  std::vector<i64> ids;
  for (const DynValue& entry : list.items()) {
    if (!entry.is_object() || quiet_int(entry["use_type"]) == kGuestUseType) continue;
    if (const i64 id = quiet_int(entry["trained_chara_id"]); id != 0) ids.push_back(id);
  }
  return ids;
}

bool it_pending_bank_landed(const DynValue& pending, const std::vector<i64>& veterans_now,
                            const DynValue& reply) {
  const i64 card = quiet_int(pending["card_id"]);
  std::vector<i64> before;
  for (const DynValue& id : pending["veterans_before"].items()) before.push_back(quiet_int(id));
  for (const DynValue& entry : reply["data"]["trained_chara_array"].items()) {
    const i64 id = quiet_int(entry["trained_chara_id"]);
    // The reply is walked again because the bare ids don't carry the card; this test leaves out
    // the guests. With 11 and 12 before and 11, 12 and 15 now, only 15 reaches the card
    // comparison.
    if (std::find(veterans_now.begin(), veterans_now.end(), id) == veterans_now.end()) continue;
    if (std::find(before.begin(), before.end(), id) != before.end()) continue;
    // A record whose card id reads as 0 accepts any new veteran.
    if (card == 0 || quiet_int(entry["card_id"]) == card) return true;
  }
  return false;
}

std::optional<DynValue> ItPendingBankStore::load() const {
  return it_runner_file_read(folder_ / kPendingBankName).document;
}

void ItPendingBankStore::save(const DynValue& document) const {
  // One that is there but doesn't read may be the only trace of an earlier bank: keep it.
  if (it_runner_file_read(folder_ / kPendingBankName).unreadable) return;
  it_runner_file_write(folder_ / kPendingBankName, document, "IT pending bank");
}

void ItPendingBankStore::forget() const {
  try {
    platform::remove_file(folder_ / kPendingBankName);
  } catch (const Error&) {
  }
}

ItPendingBankOutcome it_pending_bank_settle(const ItPendingBankStore& store,
                                            const ItPendingBankSettle& settle) {
  const std::optional<DynValue> pending = store.load();
  if (!pending || settle.viewer_id == 0) return ItPendingBankOutcome::None;
  if (py_str_or_empty((*pending)["viewer_id"]) != std::to_string(settle.viewer_id)) {
    return ItPendingBankOutcome::None;
  }
  const DynValue& report = (*pending)["report"];
  std::optional<std::vector<i64>> now;
  DynValue reply;
  try {
    reply = settle.trained_chara_list();
    now = it_veteran_ids(reply);
  } catch (const Error& error) {
    kLog.debug("The pending bank is kept: the veteran list could not be read ({})",
               error.message());
  }
  // Both a failed request and a reply without the list end here, before anything is concluded from
  // them.
  if (!now) return ItPendingBankOutcome::Kept;
  if (!it_pending_bank_landed(*pending, *now, reply)) {
    kLog.info(
        "The last bank of Independent Training did not reach the game - the session is banked "
        "when it is collected.");
    store.forget();
    return ItPendingBankOutcome::NotBanked;
  }
  // A program stopped between filing and forgetting leaves a record whose session is already in
  // the history; this check keeps it from being filed twice.
  if (report["run_id"].truthy() && settle.already_filed && settle.already_filed(report["run_id"])) {
    store.forget();
    return ItPendingBankOutcome::AlreadyFiled;
  }
  if (const auto failure = settle.file(report)) {
    kLog.info(
        "The banked Independent Training session could not be filed yet ({}); trying again "
        "at the next sign-in.",
        *failure);
    return ItPendingBankOutcome::Kept;
  }
  kLog.info(
      "The Independent Training session banked just before Velmor last stopped is now recorded.");
  store.forget();
  return ItPendingBankOutcome::Filed;
}

}  // namespace velmor::activities
