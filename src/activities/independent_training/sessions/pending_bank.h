// The bank that is on its way: saved before the finish request goes out, forgotten once the banked
// session is filed. A program killed between the game's bank and the filing leaves it behind, and
// the next sign-in asks the game whether that bank made a veteran: it files the session once, or
// drops the record when the career is still there to be banked.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::activities {

class ItSessionApi;

// {"viewer_id", "card_id", "veterans_before": [ids], "report"}; the report is the banked
// session's as it stood before the finish, with its run_id.
DynValue it_pending_bank(i64 viewer_id, const DynValue& report,
                         const std::vector<i64>& veterans_before);

// The account's own veterans' ids, from a trained_chara_list reply; nothing when it doesn't read.
std::optional<std::vector<i64>> it_veteran_ids(const DynValue& trained_chara_list_reply);

// True when the account holds a veteran of the pending bank's card that was not there before it.
bool it_pending_bank_landed(const DynValue& pending, const std::vector<i64>& veterans_now,
                            const DynValue& trained_chara_list_reply);

class ItPendingBankStore {
 public:
  explicit ItPendingBankStore(Path folder) : folder_(std::move(folder)) {}
  std::optional<DynValue> load() const;
  void save(const DynValue& document) const;
  void forget() const;

 private:
  Path folder_;
};

struct ItPendingBankSettle {
  i64 viewer_id = 0;
  std::function<DynValue()> trained_chara_list;
  // Whether the run history already holds a row of this run_id.
  std::function<bool(const DynValue& run_id)> already_filed;
  // Files the banked session and sends its report; a failure text keeps the record.
  std::function<std::optional<std::string>(const DynValue& report)> file;
};

enum class ItPendingBankOutcome { None, Filed, AlreadyFiled, NotBanked, Kept };

// Settles a pending bank of the signed-in viewer against what the game shows now.
ItPendingBankOutcome it_pending_bank_settle(const ItPendingBankStore& store,
                                            const ItPendingBankSettle& settle);

}  // namespace velmor::activities
