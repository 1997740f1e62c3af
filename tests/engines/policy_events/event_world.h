// A small root folder of the table build for the event tests: master.mdb with the tables the
// event readers query, and the event files below data/events.
#pragma once

#include <string>

#include "engines/policy_tables/events/events_context.h"
#include "support/support.h"

namespace velmor::engines {

struct EventWorldSql {
  std::string support_cards = "(30001, 1001, 1, 30001, 3)";  // id, chara_id, type, table, rarity
  std::string effects;                                       // id, type, init .. limit_lv50
  std::string groups = "(0, 0, 0)";                          // id, support_card_id, chara_id
  std::string stories = "(0)";
  std::string texts = "(0, 0, 'none')";     // category, index, text
  std::string race_locks = "(0, 0, 0)";     // chara_id, turn, gain_id
  std::string skills = "(10011, 1001, 0)";  // id, group_id, rarity
  std::string card_rarities = "(0, 0, 0)";  // card_id, rarity, skill_set
  std::string skill_sets = "(0, 0, 0)";     // id, skill_id1, skill_level1
  // id, support_card_id, hint_group, hint_gain_type, hint_value_1, hint_value_2
  std::string hint_gains = "(0, 0, 0, 0, 0, 0)";
  std::string trainee_cards = "(0)";  // card_data ids
  std::string extra_sql;              // run last
};

class EventWorld {
 public:
  explicit EventWorld(const EventWorldSql& sql);

  // Writes a file below data/events.
  void events_file(const std::string& relative, const std::string& json) const;
  // Opens the handle and the context; the test fails on a failure of either.
  EventsBuildContext& open();
  Outcome<EventsBuildContext> try_open();

  const TempFolder& folder() const { return folder_; }

 private:
  TempFolder folder_;
  std::optional<MasterDbContext> handle_;
  std::optional<EventsBuildContext> context_;
};

}  // namespace velmor::engines
