// What one build of the event tables shares: the master-data handle, the event files merged into
// maps, the support cards and story ids of master.mdb, the event titles, and the caches of event
// pages and title blocks. One context lives for one build, on the thread that builds the tables;
// only the two caches change after it is made.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/value/dyn_value.h"
#include "engines/common/outcome.h"
#include "engines/policy_tables/master_db.h"
#include "platform/types.h"

namespace velmor::engines {

// Story ids come in blocks of 1000: a support card's (or a friend card's character's) from
// 800000000 + 1000 x its id, a trainee's from 500000000 + 1000 x her character id.
inline constexpr i64 kStoryBlockSize = 1000;
inline constexpr i64 kSupportStoryBase = 800'000'000;
inline constexpr i64 kTraineeStoryBase = 500'000'000;

// One text_data title of category 181: its index is the story id of the event.
struct EventTitleRow {
  i64 index = 0;
  std::string title;  // already through event_title_norm
};
using EventTitleBlock = std::shared_ptr<const std::vector<EventTitleRow>>;

// The "events" object of one event page file.
using EventPage = std::shared_ptr<const DynValue>;

// A trainee whose race is locked on a turn, with the story id of the lock event.
struct RaceLock {
  i64 chara_id = 0;
  i64 turn = 0;
  i64 story_id = 0;
};

struct EventsBuildContext {
  const MasterDbContext* handle = nullptr;
  Path events_folder;  // data/events under the build's root folder

  DynValue event_sets;        // support card id text -> event key -> record
  DynValue character_events;  // card id text -> event key -> record
  DynValue special_meta;      // member of character_event_data.json -> its special_event_meta

  std::map<i64, i64> card_charas;           // support card id -> chara_id
  std::unordered_map<i64, i64> card_types;  // support card id -> type (0 read as 1)
  std::unordered_set<i64> story_ids;        // single_mode_story_data
  std::vector<i64> support_page_cards;      // ascending, support cards with a page file
  std::vector<std::string> chara_pages;     // digit runs of chara_N.json, in listing order
  std::unordered_map<i64, std::optional<std::string>> titles;  // category 181
  std::vector<RaceLock> race_locks;

  // Filled as the readers ask; an empty optional records that a file gave no page.
  std::map<std::pair<std::string, i64>, std::optional<EventPage>, std::less<>> page_cache;
  std::unordered_map<i64, EventTitleBlock> title_blocks;
};
using EventSources = EventsBuildContext;

// Gathers the event files, the support cards, the story ids, the titles and the race locks of
// one build. Fails with the text of the first file or statement that fails.
Outcome<EventsBuildContext> events_build_context_open(const MasterDbContext& handle);

// The support card list: the placeholder 0, then every support card id ascending.
std::vector<i64> events_card_list(const EventsBuildContext& context);
// Position id holds the position of support card id in the card list, every other position 0.
std::vector<i64> events_card_index_table(const std::vector<i64>& card_list);

}  // namespace velmor::engines
