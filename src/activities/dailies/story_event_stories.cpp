/*
 * Reads the unlocked episodes of a running story event one at a time and reports the outcome as
 * one log line and one result object. event_stories_read checks that the game data matches the
 * running event, fills a Reading with what the index reply shows, then calls read_one until
 * nothing is readable, a stop is asked for or a request ends the loop. All progress lives in that
 * Reading, which read_one changes as each reply opens further episodes. Once the loop ends, the
 * same Reading yields the refused, locked and reward figures. API errors from the requests are
 * caught here and become a stop reason.
 */
#include <fmt/core.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <limits>
#include <optional>

#include "activities/dailies/chores_run_reply.h"
#include "activities/dailies/story_event_chores.h"
#include "core/ranges.h"

namespace velmor::activities {
namespace {

using game::GameApiError;

constexpr double kLongPauseChance = 0.25;
// Two lost answers can be settled by asking the index again; a third one ends the reading.
constexpr i64 kMaxRechecks = 2;
constexpr i64 kSupportCardType = 51;
constexpr i64 kItemType = 90;

// Puts a comma between groups of three digits, working from the right so that earlier insertions
// don't shift later positions. For 1234567 the positions are 4 and then 1, which gives 1,234,567;
// three digits or fewer get no comma.
std::string grouped(i64 number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return number < 0 ? "-" + digits : digits;
}

// The working state of one visit. No id should be in both read and readable, and readable stays in
// episode order because its front is what gets requested next. An empty stopped means that nothing
// cut the reading short.
struct Reading {
  std::vector<data::StoryEpisodeRow> rows;  // of the event
  std::set<i64> read;
  std::vector<i64> readable;
  std::map<std::pair<i64, i64>, i64> rewards;  // (item_type, item_id) to the sum
  // Counts the episodes read in this visit, while read also holds those the game had marked before
  // it.
  i64 count = 0;
  i64 requests = 0;
  i64 rechecks = 0;
  // The refused episode and its code; the code itself may be missing.
  std::optional<std::pair<i64, std::optional<i64>>> refusal;
  std::string stopped;

  bool in_event(i64 id) const {
    return std::ranges::any_of(rows, [id](const auto& row) { return row.id == id; });
  }
  i64 order_of(i64 id) const {
    for (const auto& row : rows) {
      if (row.id == id) return row.episode_index_id;
    }
    // An id without a row sorts last.
    return std::numeric_limits<i64>::max();
  }
  void reorder() {
    std::ranges::stable_sort(readable, {}, [this](i64 id) { return order_of(id); });
  }
};

// Only episodes with a row in this event count, so read_total can't grow past the number of
// episodes through entries of other events.
std::set<i64> read_in_event(const Reading& reading, const DynValue& data) {
  std::set<i64> ids;
  for (const i64 id : story_read_ids(data)) {
    if (reading.in_event(id)) ids.insert(id);
  }
  return ids;
}

void pause_between_reads(DailiesRunContext& run, PyRandom& random) {
  // One pause in four is long, 12 to 60 beats; the others last 2 to 5. A beat is one human_wait
  // call, and a stop request is looked at before each.
  const i64 beats =
      random.random() < kLongPauseChance ? 12 + random.randint(0, 48) : 2 + random.randint(0, 3);
  for (i64 beat = 0; beat < beats && !run.stop_requested(); ++beat) {
    if (run.clock->human_wait()) return;
  }
}

void count_rewards(Reading& reading, const DynValue& data) {
  for (const DynValue& reward : data["reward_array"].items()) {
    const auto type = exact_int(reward["item_type"]);
    const auto item = exact_int(reward["item_id"]);
    const auto number = exact_int(reward["item_num"]);
    // An entry lacking any of the three numbers is skipped. Equal type and item pairs add up, so
    // 10 and then 20 of one item are reported as 30.
    if (type && item && number) reading.rewards[{*type, *item}] += *number;
  }
}

// Whether reading may go on.
bool read_one(DailiesRunContext& run, DailiesGameClient& client, Reading& reading,
              const std::vector<i64>& refused_today, PyRandom& random) {
  // The first request goes out at once; the pause belongs between two requests. The caller makes
  // sure that readable is not empty, since its front is taken next.
  if (reading.requests > 0) pause_between_reads(run, random);
  const i64 id = reading.readable.front();
  // Counted before sending, so failed requests also use up the caller's limit.
  ++reading.requests;
  try {
    const DynValue reply =
        client.request(game::endpoint::kEpisodeRead, DynObject{{"episode_id", id}});
    const DynValue& data = reply_data_object(reply);
    const DynValue& story = data["story_data"];
    // A reply alone is not proof: it has to name this very episode with state 1, otherwise the
    // reading stops and the episode is not counted.
    if (!story.is_object() || exact_int(story["episode_id"]) != id ||
        exact_int(story["state"]) != 1) {
      reading.stopped = fmt::format("the game did not mark episode {} read", id);
      return false;
    }
    ++reading.count;
    reading.read.insert(id);
    count_rewards(reading, data);
    reading.readable.erase(reading.readable.begin());
    // Reading an episode can open others. A new id joins only if it belongs to the event and is
    // not read, queued or refused today, which keeps readable free of duplicates.
    for (const DynValue& opened : data["new_story_id_list"].items()) {
      const auto next = exact_int(opened);
      if (next && reading.in_event(*next) && !reading.read.contains(*next) &&
          !contains(reading.readable, *next) && !contains(refused_today, *next)) {
        reading.readable.push_back(*next);
      }
    }
    reading.reorder();
    return true;
  } catch (const GameApiError& error) {
    // After a lost answer or code 208 the episode may have been read all the same, so these cases
    // go on to the index check below. Any other error is a refusal: it is recorded, the episode
    // leaves the queue and the reading ends.
    if (!(answer_lost(error) || error.code() == 208)) {
      reading.refusal = std::pair{id, error.code()};
      reading.stopped = fmt::format("the game refused episode {} ({})", id, chore_code_text(error));
      reading.readable.erase(reading.readable.begin());
      return false;
    }
  }
  if (reading.rechecks >= kMaxRechecks) {
    reading.stopped = "answers keep getting lost";
    return false;
  }
  DynValue index;
  try {
    index = client.request(game::endpoint::kStoryEventIndex);
  } catch (const GameApiError&) {
    reading.stopped = "answers keep getting lost";
    return false;
  }
  // The index decides what became of the request. If it doesn't show the episode as read, the
  // reading stops instead of sending the request again.
  const std::set<i64> shown = read_in_event(reading, reply_data_object(index));
  if (!shown.contains(id)) {
    reading.stopped =
        fmt::format("episode {}'s answer was lost and the game does not show it read", id);
    return false;
  }
  ++reading.rechecks;
  // The episode counts as read, but its rewards were in the lost answer and stay out of the
  // totals.
  ++reading.count;
  reading.read.insert(id);
  // The lost answer may also have named newly opened episodes, so the queue is rebuilt from the
  // fresh index. The ids arrive already in episode order and need no sorting.
  reading.readable.clear();
  for (const i64 next : story_readable_episodes(index, reading.rows)) {
    if (!reading.read.contains(next) && !contains(refused_today, next)) {
      reading.readable.push_back(next);
    }
  }
  return true;
}

std::string rewards_text(const Reading& reading, const std::map<i64, std::string>& names) {
  std::vector<std::pair<std::pair<i64, i64>, i64>> ordered(reading.rewards.begin(),
                                                           reading.rewards.end());
  // The key is false for items and false sorts before true, so items come first; the stable sort
  // keeps the map's order otherwise. One type 51 reward and 30 of a type 90 item give "+30 <item
  // name>, +1 support card".
  std::ranges::stable_sort(ordered, {},
                           [](const auto& entry) { return entry.first.first != kItemType; });
  std::vector<std::string> parts;
  for (const auto& [key, total] : ordered) {
    const auto [type, item] = key;
    std::string name;
    if (type == kSupportCardType) {
      name = total == 1 ? "support card" : "support cards";
    } else if (type == kItemType) {
      const auto found = names.find(item);
      name = found != names.end() ? found->second : fmt::format("item {}", item);
    } else {
      name = fmt::format("reward {}/{}", type, item);
    }
    parts.push_back(fmt::format("+{} {}", total, name));
  }
  return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace

std::set<i64> story_read_ids(const DynValue& data) {
  std::set<i64> ids;
  for (const DynValue& story : data["story_data_list"].items()) {
    const auto id = exact_int(story["episode_id"]);
    // Entries without a whole-number id or with any other state are passed over.
    if (story.is_object() && id && exact_int(story["state"]) == 1) ids.insert(*id);
  }
  return ids;
}

std::vector<i64> story_readable_episodes(const DynValue& index_reply,
                                         const std::vector<data::StoryEpisodeRow>& rows) {
  const DynValue& data = reply_data_object(index_reply);
  const std::set<i64> read = story_read_ids(data);
  // An episode is on offer if the reply lists it as new or holds it with state 0. The set merges
  // ids that appear in both places.
  std::set<i64> offered;
  for (const DynValue& id : data["new_story_id_list"].items()) {
    if (const auto value = exact_int(id)) offered.insert(*value);
  }
  for (const DynValue& story : data["story_data_list"].items()) {
    const auto id = exact_int(story["episode_id"]);
    if (story.is_object() && id && exact_int(story["state"]) == 0) offered.insert(*id);
  }
  std::vector<data::StoryEpisodeRow> readable;
  for (const auto& row : rows) {
    // Being marked read wins over being offered, and ids without a row are dropped.
    if (offered.contains(row.id) && !read.contains(row.id)) readable.push_back(row);
  }
  std::ranges::stable_sort(readable, {}, &data::StoryEpisodeRow::episode_index_id);
  std::vector<i64> ids;
  for (const auto& row : readable) ids.push_back(row.id);
  return ids;
}

DynValue event_stories_read(DailiesRunContext& run, DailiesGameClient& client,
                            const StoryEventInputs& inputs, const DynValue& index_reply,
                            i64 event_id, PyRandom& random) {
  if (inputs.episodes.empty()) {
    dailies_log(run, "debug",
                "Event stories: the game data (master.mdb) lists no episodes - none read.");
    return DynObject{{"skipped", "no episodes in the game data"}};
  }
  const DynValue& data = reply_data_object(index_reply);
  // Rows of one event must not be used to read another. When the reply gives no usable event id
  // the check is passed over and the reading goes on.
  if (const auto running = exact_int(data["event_id"]); running && *running != event_id) {
    dailies_log_once(run, fmt::format("event-stories-{}", *running), "warning",
                     fmt::format("Event stories: the game runs event {} but its data (master.mdb) "
                                 "shows {} - not read until the game data is updated.",
                                 *running, event_id));
    return DynObject{{"skipped", "the game data is out of date"}};
  }
  Reading reading;
  for (const auto& row : inputs.episodes) {
    if (row.story_event_id == event_id) reading.rows.push_back(row);
  }
  if (reading.rows.empty()) {
    dailies_log(run, "debug", "Event stories: the game data lists no episodes for this event.");
    return DynObject{{"skipped", "no episodes in the game data"}};
  }
  reading.read = read_in_event(reading, data);
  const std::vector<i64> offered = story_readable_episodes(index_reply, reading.rows);
  // The unfiltered offered list is kept beside the queue, because the refused and locked figures
  // below need the refused episodes too.
  for (const i64 id : offered) {
    if (!contains(inputs.refused_today, id)) reading.readable.push_back(id);
  }
  const auto points = exact_int(data["event_user_info"]["event_point"]);
  const i64 episodes = static_cast<i64>(reading.rows.size());
  while (!reading.readable.empty()) {
    if (run.stop_requested()) {
      reading.stopped = "stopped";
      break;
    }
    // At most one request per episode of the event, failed ones included, so the loop ends even if
    // the queue keeps being refilled.
    if (reading.requests >= episodes) break;
    if (!read_one(run, client, reading, inputs.refused_today, random)) break;
  }

  std::vector<i64> refused_today;
  for (const i64 id : inputs.refused_today) {
    // An earlier refusal is still reported only while the episode is on offer and unread. This
    // visit's own refusal is appended after the sort and therefore stands last.
    if (contains(offered, id) && !reading.read.contains(id)) refused_today.push_back(id);
  }
  std::ranges::sort(refused_today);
  if (reading.refusal) push_unique(refused_today, reading.refusal->first);

  i64 locked = 0;
  std::optional<i64> next_need;
  for (const auto& row : reading.rows) {
    if (reading.read.contains(row.id) || contains(offered, row.id) ||
        contains(refused_today, row.id)) {
      continue;
    }
    ++locked;
    // Keeps the smallest need among the locked episodes: needs of 3000 and 1500 leave 1500 as the
    // next unlock.
    next_need = next_need ? std::min(*next_need, row.need_point) : row.need_point;
  }

  // This general wording stays when no need is known or when the points already reach the next
  // one.
  std::string lock_note = "more unlock as you earn event points";
  if (next_need && !points) {
    lock_note = fmt::format("next unlocks at {} event pts", grouped(*next_need));
  } else if (next_need && *points < *next_need) {
    lock_note = fmt::format("next unlocks at {} event pts; you have {}", grouped(*next_need),
                            grouped(*points));
  }
  std::string stop_piece;
  if (reading.refusal) {
    stop_piece = fmt::format(
        " The game refused episode {} ({}); it is tried again tomorrow.", reading.refusal->first,
        reading.refusal->second ? std::to_string(*reading.refusal->second) : "None");
  } else if (!reading.stopped.empty() && reading.stopped != "stopped") {
    stop_piece = fmt::format(" Stopped: {}.", reading.stopped);
  }
  // This visit's refusal has its own sentence, so it is taken off: three refused ids with one from
  // now leave two waiting from earlier.
  const i64 waiting = static_cast<i64>(refused_today.size()) - (reading.refusal ? 1 : 0);
  std::string extra = stop_piece;
  if (waiting == 1) {
    extra = fmt::format("{} {} for tomorrow.", stop_piece,
                        "1 episode the game refused earlier today waits");
  } else if (waiting > 1) {
    extra = fmt::format("{} {} episodes the game refused earlier today wait for tomorrow.",
                        stop_piece, waiting);
  }
  const i64 read_total = static_cast<i64>(reading.read.size());
  std::string line;
  if (reading.count == 0 && locked == 0) {
    line = read_total >= episodes && episodes >= 1
               ? fmt::format("Event stories: all {} read.", episodes)
               : "Event stories: nothing to read." + extra;
  } else if (reading.count == 0) {
    line = fmt::format("Event stories: nothing new to read yet, {} still locked ({}).{}", locked,
                       lock_note, extra);
  } else {
    const std::string rewards = rewards_text(reading, inputs.item_names);
    line = fmt::format(
        "Event stories: read {}{}{}.{}", reading.count, rewards.empty() ? "" : " (" + rewards + ")",
        locked == 0 ? "" : fmt::format(", {} still locked ({})", locked, lock_note), extra);
  }
  // A refusal or a requested stop is not logged as a warning; lost or unconfirmed answers are.
  const bool trouble = !reading.stopped.empty() && reading.stopped != "stopped" && !reading.refusal;
  dailies_log(run,
              trouble                                      ? "warning"
              : reading.count || locked || reading.refusal ? "info"
                                                           : "debug",
              line);
  // Stays null unless this visit met a refusal; stories_refused_state takes the episode and code
  // from here into the day's list.
  DynValue refused;
  if (reading.refusal) {
    refused = DynObject{
        {"episode", reading.refusal->first},
        {"code", reading.refusal->second ? DynValue(*reading.refusal->second) : DynValue()}};
  }
  DynArray refused_list;
  for (const i64 id : refused_today) refused_list.push_back(id);
  return DynObject{{"event_id", event_id},
                   {"read", reading.count},
                   {"read_total", read_total},
                   {"episodes", episodes},
                   {"locked", locked},
                   {"next_need", next_need ? DynValue(*next_need) : DynValue()},
                   {"points", points ? DynValue(*points) : DynValue()},
                   {"stopped", reading.stopped},
                   {"refused", std::move(refused)},
                   {"refused_today", std::move(refused_list)},
                   {"line", line}};
}

}  // namespace velmor::activities
