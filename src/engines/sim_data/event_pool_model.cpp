/*
 * Builds the event catalogue in one pass over the document. Story objects are first parsed into
 * maps by id, and the id lists of cards, pools and the off list are then resolved against those
 * maps by copying, so the model keeps no reference to the document. Missing support stories or
 * cards end the build with a failure; other absent parts leave their lists empty or their rates 0.
 */
#include "engines/sim_data/event_pool_model.h"

#include <algorithm>

#include "engines/sim_data/document_read.h"

namespace velmor::engines {
namespace {

using StoryMap = std::unordered_map<i64, EventOptionStats>;

StoryMap stories_of(const DynValue& object) {
  StoryMap map;
  for (const auto& [name, story] : object.members()) {
    const i64 id = decimal_key(name);
    // Two names that read as the same number share one entry, and the later story replaces the
    // earlier.
    map.insert_or_assign(id, event_option_stats_parse(id, story));
  }
  return map;
}

// Keeps the order of the ids, which later serves as the event's index in its list; ids without a
// story are dropped.
std::vector<EventOptionStats> resolve(const DynValue& ids, const StoryMap& stories) {
  std::vector<EventOptionStats> out;
  for (const DynValue& id : ids.items()) {
    const auto at = stories.find(event_int(id));
    if (at != stories.end()) out.push_back(at->second);
  }
  return out;
}

std::array<double, 3> yearly_rates(const DynValue& list) {
  std::array<double, 3> rates{};
  if (!list.is_array()) return rates;
  for (std::size_t i = 0; i < rates.size() && i < list.size(); ++i)
    rates[i] = number_or(list[i], 0);
  return rates;
}

// A story of its own wins over the generic one of its kind, the id's last three digits: 501001524
// falls back to generic 524. The copy then takes the full id, so that lookups by event id find it,
// and is marked synthetic.
std::vector<EventOptionStats> pool_of(const DynValue& ids, i64 key, bool card_filter,
                                      const StoryMap& stories, const StoryMap& generic) {
  std::vector<EventOptionStats> out;
  for (const DynValue& item : ids.items()) {
    const i64 id = event_int(item);
    EventOptionStats entry;
    if (auto at = stories.find(id); at != stories.end()) {
      entry = at->second;
    } else if (auto kind = generic.find(id % 1000); kind != generic.end()) {
      entry = kind->second;
      entry.event_id = id;
      entry.synthetic = true;
    } else {
      continue;
    }
    // With the filter on, a story limited to one card stays out of the other cards' pools; card 0
    // passes everywhere.
    if (card_filter && entry.card != 0 && entry.card != key) continue;
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace

Outcome<EventPoolModel> event_pool_model(const DynValue& events) {
  const DynValue& support = events["support"];
  const DynValue& trainee = events["trainee_random"];
  const DynValue& scheduled = events["scheduled"];
  if (!support["stories"].is_object()) return Failure{"events: no support stories"};
  const StoryMap support_stories = stories_of(support["stories"]);
  if (!support["cards"].is_object()) return Failure{"events: no cards"};

  EventPoolModel model;
  for (const auto& [name, card] : support["cards"].members()) {
    model.cards.insert_or_assign(decimal_key(name),
                                 CardEvents{resolve(card["chain"], support_stories),
                                            resolve(card["chara"], support_stories)});
  }
  for (const DynValue& pair : support["off"].items()) {
    const i64 id = pair.is_array() && pair.size() > 0 ? event_int(pair[0]) : 0;
    const i64 value = pair.is_array() && pair.size() > 1 ? event_int(pair[1]) : 0;
    if (auto at = support_stories.find(id); at != support_stories.end()) {
      model.off_list.emplace_back(at->second, value);
    }
  }
  for (const DynValue& turn : support["closed"].items()) {
    // The clamp keeps the index inside the 80 flags: turn 95 would mark 79, and an unreadable turn
    // marks 0.
    model.closed_turns[static_cast<std::size_t>(std::clamp<i64>(event_int(turn), 0, 79))] = true;
  }

  const StoryMap trainee_stories = stories_of(trainee["stories"]);
  const StoryMap generic = stories_of(trainee["generic"]);
  const bool card_filter = trainee["pool_card"].is_object();
  const DynValue& pools = card_filter ? trainee["pool_card"] : trainee["pool"];
  for (const auto& [name, ids] : pools.members()) {
    const i64 key = decimal_key(name);
    model.trainee_pools.insert_or_assign(key,
                                         pool_of(ids, key, card_filter, trainee_stories, generic));
  }
  for (const auto& [kind, stats] : generic) model.generic_trainee.push_back(stats);
  // An unordered map has no fixed order, so sorting by id gives the list a repeatable one.
  std::stable_sort(
      model.generic_trainee.begin(), model.generic_trainee.end(),
      [](const EventOptionStats& a, const EventOptionStats& b) { return a.event_id < b.event_id; });

  model.chain_rates = yearly_rates(support["rates"]["chain"]);
  model.chara_rates = yearly_rates(support["rates"]["chara"]);
  model.off_rates = yearly_rates(support["rates"]["off"]);
  model.open_rates = yearly_rates(trainee["rates"]["open"]);

  for (const auto& [card, events_of_card] : model.cards) {
    for (const EventOptionStats& event : events_of_card.chara) {
      // Keeps the last four digits of id / 1000: for 801234001 that is 801234 - 80 * 10000 = 1234.
      // event_classify takes the same digits from an id to look it up here.
      model.charas.insert(event.event_id / 1000 - (event.event_id / 10'000'000) * 10'000);
    }
  }
  for (const auto& [name, entry] : scheduled["turns"].members()) {
    const i64 turn = entry.is_array() && entry.size() > 0 ? event_int(entry[0]) : 0;
    const bool rule = entry.is_array() && entry.size() > 1 && event_int(entry[1]) != 0;
    model.scheduled_turns.push_back({decimal_key(name), turn, rule});
  }
  // Sorted by kind, then turn, then rule. Positions in this list are the indexes the event queries
  // hand out, so it must not be reordered afterwards.
  std::sort(model.scheduled_turns.begin(), model.scheduled_turns.end());
  model.scheduled_stories = stories_of(scheduled["stories"]);
  for (const auto& [name, story] : scheduled["generic"].members()) {
    const i64 kind = decimal_key(name);
    EventOptionStats stats = event_option_stats_parse(kind, story);
    // Replaces the mark the parse took from "tpl": here a generic story counts as synthetic unless
    // it has a "rule" member.
    stats.synthetic = !story.contains("rule");
    model.scheduled_generic.insert_or_assign(kind, std::move(stats));
  }
  return model;
}

}  // namespace velmor::engines
