/*
 * Reads the campaigns of one target type and one effect type from master.mdb, and picks from rows
 * already read the one in force for a target at a given time.
 */
#include "data/queries/campaign_effects.h"

#include <tuple>

#include "data/queries/master_query.h"

namespace velmor::data {
namespace {

constexpr i64 kCareerTarget = 1;
constexpr i64 kTpCostEffect = 4;

}  // namespace

std::optional<std::vector<CampaignEffectRow>> campaign_effects_read(const Path& master_mdb) {
  const auto database = mdb_connect_readonly(master_mdb);
  if (!database) return std::nullopt;
  return mdb_rows_collect(
      *database,
      "select campaign_id, target_id, effect_value_1, start_time, end_time from campaign_data "
      "where target_type = ?1 and effect_type_1 = ?2",
      DynArray{kCareerTarget, kTpCostEffect}, [](const Statement& row) {
        return CampaignEffectRow{row.integer(0), row.integer(1), row.integer(2), row.integer(3),
                                 row.integer(4)};
      });
}

std::optional<CampaignEffectRow> best_campaign_effect(std::span<const CampaignEffectRow> rows,
                                                      i64 target_id, i64 now) {
  std::optional<CampaignEffectRow> best;
  for (const CampaignEffectRow& row : rows) {
    // Both ends of the period count. A value of zero or less is skipped, as it would otherwise win
    // as the smallest.
    if (row.effect_value_1 <= 0 || now < row.start_time || now > row.end_time) continue;
    if (row.target_id != 0 && row.target_id != target_id) continue;
    // The value decides and campaign_id breaks ties, so the row order does not matter: of two rows
    // with value 15, id 4 wins over id 9.
    if (!best || std::tie(row.effect_value_1, row.campaign_id) <
                     std::tie(best->effect_value_1, best->campaign_id)) {
      best = row;
    }
  }
  return best;
}

}  // namespace velmor::data
