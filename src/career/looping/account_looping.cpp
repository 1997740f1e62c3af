#include "career/looping/account_looping.h"

#include "career/looping/loop_handoff.h"
#include "career/looping/looping_parents.h"
#include "career/looping/looping_preset.h"
#include "career/looping/looping_read.h"
#include "career/looping/trainee_pick.h"
#include "career/rotation/rotation_store.h"
#include "career/start/start_context.h"

namespace velmor::career {
namespace {

// An empty list may be an account without veterans, or one whose list could not be read.
bool veteran_list_readable(StartContext& context, const DynArray& veterans) {
  return !veterans.empty() || attempt([&] { context.api.trained_chara_list(); });
}

}  // namespace

bool AccountLooping::picks_parents() {
  const roster::SuccessionSettings settings = looping_settings_get(context_);
  using enum roster::LoopingMode;
  return settings.stored && settings.mode != Off && settings.mode != Farm;
}

DynValue AccountLooping::preset_for(i64 card_id, DynValue preset) {
  return looping_preset_for(context_, card_id, std::move(preset));
}

std::optional<DynValue> AccountLooping::choose_parents(RunCareerRequest& request,
                                                       const DynArray& veterans) {
  const bool readable = veteran_list_readable(context_, veterans);
  return looping_parents(context_, request, loop_veterans_of(readable ? &veterans : nullptr));
}

void AccountLooping::start_accepted(i64 card_id) {
  if (card_id == 0) return;
  context_.note.lock()->refused_today.erase(card_id);
  // Reading the queue brings an older program-wide one over to the account.
  if (context_.settings.get("account_rotation")["entries"].truthy()) {
    rotation_read(context_.accounts, {});
  }
}

bool AccountLooping::pick_after_refusal(RunCareerRequest& request, std::string_view detail,
                                        bool pick_again) {
  if (!start_failure_is_general(detail)) rotation_read(context_.accounts, {});
  return looping_pick(context_, request, pick_again, detail);
}

std::optional<std::string> AccountLooping::career_finished(const DynValue& status) {
  return looping_career_update(context_, status);
}

void AccountLooping::pick_next_trainee(RunCareerRequest& request, bool announce) {
  // Between careers only the run's next start is announced; the run's first always is.
  const PickLogQuiet quiet(announce ? PickLogQuiet::raised() : true);
  if (!looping_cast_ready(context_) && !looping_every_settings(context_)) {
    rotation_read(context_.accounts, {});
  }
  looping_trainee_pick(context_, request);
}

}  // namespace velmor::career
