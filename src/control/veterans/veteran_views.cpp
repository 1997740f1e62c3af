/*
 * Answers questions about the signed-in account's veterans from what the bot already holds: the
 * dashboard's cache, the settings, the game data and the lock queue's file. The queue's path
 * depends on the viewer id, the queued ids on that path, and the protected ids join the queued
 * ones to the chosen ones. Without a session there is no path, and so no queued ids.
 */
#include "control/veterans/veteran_views.h"

#include "accounts/state/account_files.h"
#include "career/loop/box_cleanup.h"
#include "control/bot_control.h"
#include "roster/parents/auto_parent_pick.h"
#include "roster/parents/parent_list.h"

namespace velmor::control {
namespace {

i64 signed_in_viewer_id(const BotControl& bot) {
  return bot.context.accounts.game.client.published_viewer_id();
}

}  // namespace

std::optional<DynArray> own_parent_rows(const BotControl& bot) {
  // The temporary that lock() returns lives to the end of this statement, so the rows are gathered
  // before it is let go.
  return roster::own_parents_of(*bot.context.accounts.dashboard.lock());
}

roster::ParentRule configured_parent_rule(const BotControl& bot) {
  return roster::parent_rule_of(bot.context.settings.get("veterans_parent_rule"));
}

std::optional<Path> lock_queue_path(const BotControl& bot) {
  const i64 viewer_id = signed_in_viewer_id(bot);
  // Id 0 stands for no session, and would otherwise name a queue file that belongs to nobody.
  if (viewer_id == 0) return std::nullopt;
  return accounts::veteran_lock_queue_file_path(bot.context.runtime_folder, viewer_id);
}

roster::VeteranIds lock_queue_locked_ids(const BotControl& bot) {
  const auto path = lock_queue_path(bot);
  if (!path) return {};
  return attempt([&] { return roster::lock_queue_pending_locks(*path); })
      .value_or(roster::VeteranIds{});
}

roster::VeteranIds protected_veteran_ids(BotControl& bot) {
  roster::VeteranIds ids = career::chosen_veteran_ids(bot.context, signed_in_viewer_id(bot));
  ids.merge(lock_queue_locked_ids(bot));
  return ids;
}

DynValue auto_parent_pick_call(const BotControl& bot, const roster::ReplacementRequest& request) {
  const data::SharedGameData game_data = bot.context.game_data.current();
  // The pick works on this copy, so it does not hold the dashboard's lock while it weighs the
  // pairs.
  const accounts::HomeCache account = bot.context.accounts.dashboard.copy();
  // Every pair reads two records, so each is read once.
  const DynValue veterans_by_id = account.snapshot.trained_by_id.unpacked();
  return roster::auto_parent_pick({.game_data = *game_data,
                                   .home_data = account.home_data_full(),
                                   .veterans_by_id = veterans_by_id,
                                   .rejected_pairs_path = bot.context.rejected_parents_path()},
                                  request);
}

}  // namespace velmor::control
