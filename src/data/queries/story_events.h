// The offers that the game schedules in its master data: free pulls, story events and their
// roulettes. Dates are whole seconds since 1970, and both ends of a period belong to it.
#pragma once

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

namespace velmor::data {

struct FreeCampaignRow {
  i64 id = 0;
  i64 gacha_id = 0;
  i64 target_draw_type = 0;
  i64 start_date = 0;
  i64 end_date = 0;
};

// One sheet of a roulette.
struct RouletteRow {
  i64 roulette_id = 0;
  i64 story_event_id = 0;
  i64 sheet_num = 0;
  bool can_loop = false;
  i64 use_item_id = 0;
  i64 use_item_num = 0;
  i64 character_id = 0;
  i64 roulette_max_num = 0;
  i64 start_date = 0;
  i64 end_date = 0;
};

struct StoryEpisodeRow {
  i64 id = 0;
  i64 story_event_id = 0;
  i64 episode_index_id = 0;
  i64 need_point = 0;
};

struct StoryEventData {
  std::vector<FreeCampaignRow> free_campaigns;
  std::vector<RouletteRow> roulettes;
  std::vector<StoryEpisodeRow> story_episodes;  // by event and episode
  std::unordered_map<i64, std::string> item_names;
  std::unordered_map<i64, std::string> chara_names;
  std::unordered_map<i64, std::vector<i64>> pickup_cards;  // by banner, in recommended order
  // Whether both the free campaigns and the roulettes could be read.
  bool complete = false;
};

// A table that cannot be read leaves only its own member empty.
StoryEventData story_events_read(const Path& master_mdb);

// The campaigns that run at `now`, those that end soonest first.
std::vector<FreeCampaignRow> running_free_campaigns(std::span<const FreeCampaignRow> campaigns,
                                                    i64 now);

// The running sheets of the running roulette that ends soonest.
std::vector<RouletteRow> master_rows_group(std::span<const RouletteRow> roulettes, i64 now);

}  // namespace velmor::data
