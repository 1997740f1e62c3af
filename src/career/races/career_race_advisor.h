// The race advisor of one career. It is used on one thread, and a new career gets a new one.
#pragma once

#include <filesystem>
#include <memory>

#include "career/races/race_advisor.h"
#include "career/races/race_advisor_state.h"
#include "career/races/race_intelligence.h"

namespace velmor::career {

class CareerRaceAdvisor final : public RaceAdvisor {
 public:
  // Knows no race.
  CareerRaceAdvisor();
  CareerRaceAdvisor(std::shared_ptr<const data::RouteTables> tables,
                    const std::filesystem::path& runtime_folder);

  i64 goal_race_for_turn(const DynValue& data, const DynValue& settings) override;
  i64 pick_race_for_turn(const DynValue& data, const DynValue& settings) override;
  std::string race_label_for(const DynValue& race) const override;
  std::optional<std::string> race_refusal_for_turn(const DynValue& data, const DynValue& settings,
                                                   i64 program_id) override;

  // The race steps note refusals and results here.
  RaceAdvisorState state;
  RaceIntelligence intelligence;
};

}  // namespace velmor::career
