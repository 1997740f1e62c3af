/*
 * Routes a queued action to the function that carries it out, by looking its kind up in one
 * constant table. An unlisted kind returns false before any handler runs and before the args are
 * read. True means that a handler returned, not that the action succeeded: a refusal can end that
 * way too, and an exception passes through to the caller.
 */
#include "activities/social/cards/cards.h"

#include "activities/social/common/action_args.h"
#include "activities/social/common/social_errors.h"
#include "activities/social/common/social_result.h"

#include <algorithm>

#include "activities/social/cards/card_actions.h"
#include "activities/social/cards/card_upgrade_run.h"
#include "activities/social/cards/deck_editing.h"
#include "activities/social/cards/vouchers.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

using ActionRun = void (*)(SocialActionContext&, const DynValue& action, const DynValue& args);

struct CardActionKind {
  std::string_view kind;
  ActionRun run;
};

// A new kind needs only a row here. card_upgrade_run takes no args, so a lambda fits it to
// ActionRun and drops them.
constexpr CardActionKind kCardActionKinds[] = {
    {"card_limit_break", card_limit_break_action},
    {"card_level", card_level_action},
    {"card_upgrade", card_upgrade_action},
    {"card_upgrade_all", [](SocialActionContext& context, const DynValue& action,
                            const DynValue&) { card_upgrade_run(context, action); }},
    {"voucher_redeem", voucher_exchange},
    {"deck_save", deck_save_action},
    {"deck_auto", deck_set},
};

const CardActionKind* card_action_kind(std::string_view kind) {
  const auto* found = std::ranges::find(kCardActionKinds, kind, &CardActionKind::kind);
  return found == std::end(kCardActionKinds) ? nullptr : found;
}

}  // namespace

bool card_action_run(SocialActionContext& context, const DynValue& action) {
  const CardActionKind* kind = card_action_kind(py_str(action["kind"]));
  if (!kind) return false;
  kind->run(context, action, DynValue(dict_copy_or_empty(action["args"])));
  return true;
}

}  // namespace velmor::activities
