// Looping as the career start and the loop between careers ask for it: it picks each career's
// trainee and parents from the account, by the mode that the user chose.
#pragma once

#include "career/start/career_hooks.h"

namespace velmor::career {

struct StartContext;

class AccountLooping final : public Looping {
 public:
  explicit AccountLooping(StartContext& context) : context_(context) {}

  bool picks_parents() override;
  DynValue preset_for(i64 card_id, DynValue preset) override;
  std::optional<DynValue> choose_parents(RunCareerRequest& request,
                                         const DynArray& veterans) override;
  void start_accepted(i64 card_id) override;
  bool pick_after_refusal(RunCareerRequest& request, std::string_view detail,
                          bool pick_again) override;
  std::optional<std::string> career_finished(const DynValue& status) override;
  void pick_next_trainee(RunCareerRequest& request, bool announce) override;

 private:
  StartContext& context_;
};

}  // namespace velmor::career
