// What the dailies keep of the free pulls: the record of each pull with the cards it drew, the
// account's free-pull settings, and the day record in the account's state after a run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "activities/dailies/chore_context.h"
#include "core/value/dyn_value.h"

namespace velmor::activities {

// {card_id, kind: "support" | "voz" | "other", rarity, new}; nothing for an entry without a card.
std::optional<DynValue> pull_card_read(const DynValue& entry);
// Appends {gacha_id, draw, cards} for an answered pull; a failed one (no reply) adds nothing.
void record_pull(ChoreContext& context, i64 gacha_id, std::string_view draw, const DynValue* reply);
DynArray pull_cards_all(const std::vector<DynValue>& records);
DynArray int_list_to_json(const std::vector<i64>& ids);

struct FreePullsSetting {
  bool on = true;
  std::vector<i64> off;  // Banners left alone.
};
FreePullsSetting free_pulls_setting(const DynValue& settings);

// {at, drawn, banners, off} of a run whose free-pulls result lists banners; nothing otherwise.
std::optional<DynValue> free_pulls_stamp(const DynValue& result, double at);
// {at, day, banners, multi, single, new, cards} of the run's pulls; nothing without pulls.
std::optional<DynValue> free_pull_summary(const std::vector<DynValue>& pulls, double at,
                                          const std::string& today);
// The change to the account's state: free_pulls_seen with the day's totals, and free_pull_last.
void free_pulls_state(DynValue& state, const DynValue& stamp, const std::string& today,
                      const std::optional<DynValue>& summary);

}  // namespace velmor::activities
