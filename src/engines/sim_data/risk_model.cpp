/*
 * Turns the text of the risk document into a checked RiskModel. The parse from text copies the
 * curve coefficients and the weight lists, passes the same root to the odds reader, and fails
 * unless both weight lists have their exact lengths. The overload without arguments feeds it the
 * embedded table. Odds that cannot be read are left out and do not fail the parse.
 */
#include "engines/sim_data/risk_model.h"

#include <algorithm>

#include "engines/sim_data/document_read.h"
#include "engines/sim_data/embedded_tables.h"

namespace velmor::engines {

std::vector<ConditionOddsRow> condition_odds_parse(const DynValue& document) {
  std::vector<ConditionOddsRow> rows;
  if (!document.is_object()) return rows;
  for (const auto& [key, odds] : document["cond"].members()) {
    if (key.empty()) continue;
    ConditionOddsRow row;
    // Only the first character of the key is kept, so "a" and "ab" give two rows of the same
    // letter.
    row.letter = key[0];
    for (const auto& [id_text, pair] : odds.members()) {
      const auto id = parse_decimal(id_text);
      if (!id || !pair.is_array() || pair.size() < 2) continue;
      if (!pair[0].is_number() || !pair[1].is_number()) continue;
      row.entries.push_back({*id, *pair[0].as_number(), *pair[1].as_number()});
    }
    // A stable sort keeps entries with equal ids in the order they were read.
    std::stable_sort(row.entries.begin(), row.entries.end(),
                     [](const ConditionOdds& a, const ConditionOdds& b) {
                       return a.condition_id < b.condition_id;
                     });
    rows.push_back(std::move(row));
  }
  std::stable_sort(
      rows.begin(), rows.end(), [](const ConditionOddsRow& a, const ConditionOddsRow& b) {
        // Compared unsigned, so that bytes above 127 sort after ASCII whether or not plain char is
        // signed.
        return static_cast<unsigned char>(a.letter) < static_cast<unsigned char>(b.letter);
      });
  return rows;
}

Outcome<RiskModel> race_outcome_model_parse(std::string_view text) {
  auto document = document_parse(text, "risk: ");
  if (!document.ok()) return document.failure();
  const DynValue& root = *document;
  RiskModel model;
  const auto mean = number_list(root["mean_stat_sum"]);
  // A short list leaves the remaining coefficients 0, and entries past the third are ignored.
  for (std::size_t i = 0; i < model.mean_stat_sum.size() && i < mean.size(); ++i) {
    model.mean_stat_sum[i] = mean[i];
  }
  model.cond = condition_odds_parse(root);
  model.obj_w = number_list(root["obj_w"]);
  model.vol_w = number_list(root["vol_w"]);
  model.fit_files = whole_or_zero(root["fit_files"]);
  if (model.obj_w.size() != kObjectiveFeatures || model.vol_w.size() != kVolatilityFeatures) {
    return Failure{"risk: model weights"};
  }
  return model;
}

Outcome<RiskModel> race_outcome_model_parse() {
  return race_outcome_model_parse(embedded_table("gm_race_risk.json"));
}

}  // namespace velmor::engines
