/*
 * Sends one request that runs several races of a tier and turns its answer into race records. The
 * number of races is held to the passes owned, and a note with that number and the passes before
 * is handed out ahead of the request. If the answer is lost, multi_races_held later compares that
 * note with the current pass count to tell how many races ran. Returning nothing hands the races
 * back to the caller for single play.
 */
#include "activities/dailies/multi_race.h"

#include <fmt/format.h>

#include <algorithm>

#include "activities/dailies/race_helpers.h"
#include "data/tables/record_values.h"
#include "game/api/endpoints.h"

namespace velmor::activities {

std::optional<DynArray> multi_race_run(DailiesRunContext& run, ChoreContext& chore,
                                       const MultiRaceAsk& ask) {
  std::map<i64, i64>& items = held_items(run, chore);
  // The contains check keeps operator[] from adding a zero entry to the run's shared map.
  const i64 owned = items.contains(kMultiRaceItemId) ? items[kMultiRaceItemId] : 0;
  // With 3 plays wanted and 2 passes owned, 2 races are asked for and the third is left to the
  // caller.
  const i64 count = std::min(ask.wanted, owned);
  if (count <= 0 || run.stop_requested()) return std::nullopt;

  // Noted before it goes out: a program stopped before the answer learns from the passes left
  // how many of these races the game ran.
  const auto note = [&](const RaceEntryNote& entry) {
    if (run.daily_race_entry_note) run.daily_race_entry_note(entry);
  };
  note({.races = count, .passes_before = owned});
  DynObject data;
  try {
    data = reply_data_object(chore_call_log(chore, kDailyRaceMultiLabel,
                                            game::endpoint::kDailyRaceMulti,
                                            DynObject{{"daily_race_id", ask.daily_race_id},
                                                      {"trained_chara_id", ask.trained_chara_id},
                                                      {"race_skip_count", count},
                                                      {"client_own_num", owned},
                                                      {"running_style", ask.running_style}}))
               .members();
  } catch (const game::GameApiError& error) {
    // A race that may have run stays noted: what follows this visit, or the next run, settles it.
    if (failure_code(error) != 208 && !answer_lost(error)) note({});
    dailies_log(run, "debug",
                fmt::format("Daily Races: the multi race was refused ({}) - playing the races one "
                            "at a time.",
                            error.message()));
    return std::nullopt;
  }
  const DynValue& rewards = data["race_reward_array"];
  if (!rewards.is_array() || rewards.items().empty()) {
    note({});
    dailies_log(run, "debug",
                "Daily Races: the multi race answered with no races - playing them one at a time.");
    return std::nullopt;
  }
  // Counted from the rewards, not from the number asked for, so the records and the passes spent
  // follow what the game reports.
  const i64 races = std::ssize(rewards.items());
  const auto [listed, number] = item96_number(data["item_info_array"]);
  // The game's own number wins when the reply lists the item. Otherwise the spent passes are
  // subtracted: 5 owned and 3 races leave 2, with zero as the floor.
  held_item_set(run, chore, kMultiRaceItemId, listed ? number : std::max<i64>(owned - races, 0));

  DynArray records;
  i64 wins = 0;
  for (const DynValue& reward : rewards.items()) {
    // A reward that is not an object still gets a record, with an empty rank, so there are as many
    // records as races.
    const DynValue rank = reward.is_object() ? reward["rank"] : DynValue();
    records.push_back(DynObject{{"id", ask.daily_race_id}, {"rank", rank}, {"multi", true}});
    if (reward.is_object() && data::py_int_or_zero_opt(rank) == 1) ++wins;
  }
  dailies_log(run, "info",
              fmt::format("Daily race tier {}: multi race x{} ({} win{}) [{}/{}].",
                          ask.daily_race_id, races, wins, wins == 1 ? "" : "s", races, ask.wanted));
  return records;
}

i64 multi_races_held(DailiesRunContext& run, ChoreContext& chore, const RaceEntryNote& note) {
  if (!note.passes_before) return 0;
  std::map<i64, i64>& items = held_items(run, chore);
  const i64 owned = items.contains(kMultiRaceItemId) ? items[kMultiRaceItemId] : 0;
  // A note of 3 races with 5 passes before, against 3 passes now, gives 2 races run. The clamp
  // covers passes gained since, which would make the difference negative, and a drop larger than
  // the request. note.races must not be negative, as std::clamp needs its low bound not above the
  // high one.
  return std::clamp<i64>(*note.passes_before - owned, 0, note.races);
}

}  // namespace velmor::activities
