// The campaigns that lower the TP cost of starting a career for a while.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/files.h"

namespace velmor::data {

struct CampaignEffectRow {
  i64 campaign_id = 0;
  i64 target_id = 0;  // 0: every target
  i64 effect_value_1 = 0;
  i64 start_time = 0;
  i64 end_time = 0;
};

// Nothing when the file or any row cannot be read.
std::optional<std::vector<CampaignEffectRow>> campaign_effects_read(const Path& master_mdb);

// Of the campaigns that apply to the target at `now`, the one with the smallest value.
std::optional<CampaignEffectRow> best_campaign_effect(std::span<const CampaignEffectRow> rows,
                                                      i64 target_id, i64 now);

}  // namespace velmor::data
