// The support-card upgrades of one visit, sent through a guard: an "upgrade all" batch (actions
// whose ids begin "upall-") must not go on spending copies, Support Points and Monies after one of
// its upgrades failed. Outside such a batch the guard only passes the calls on.
#pragma once

#include "core/value/dyn_value.h"

namespace velmor::game {
class AccountApi;
}

namespace velmor::activities {

class UpgradeBatchGuard {
 public:
  UpgradeBatchGuard(game::AccountApi& api, bool batch_mode) : api_(api), batch_mode_(batch_mode) {}

  // In a batch after a failure these throw a ValueError and send nothing.
  DynValue limit_break(i64 support_card_id, i64 material_support_card_num);
  DynValue level_up(i64 support_card_id, i64 use_global_exp, i64 current_global_exp, i64 use_money,
                    i64 current_money);

  bool batch_mode() const { return batch_mode_; }
  bool failed() const { return failed_; }

 private:
  void gate(i64 support_card_id, std::string_view action) const;
  template <class Send>
  DynValue noted(i64 support_card_id, const std::string& description, Send&& send);

  game::AccountApi& api_;
  bool batch_mode_;
  bool failed_ = false;
};

// Whether an action id marks a queued "upgrade all" batch.
bool is_upgrade_batch_id(const DynValue& id);

}  // namespace velmor::activities
