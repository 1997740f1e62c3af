/*
 * Reduces the events of watched careers to counted outcomes per story and writes them as five JSON
 * documents keyed by file name. An event's two snapshots become an outcome object, whose dumped
 * text is the key that add_seen counts under; story_document later parses that text back and
 * attaches the count. The events document takes two passes, since the chains gathered from the
 * events must be complete before the turns can be searched for cards with a story left. No state
 * is kept between calls, and the documents share just the provenance fields copied into each.
 */
#include "fit_gm_sim/event_fit.h"

#include <algorithm>
#include <set>

#include "core/json/json.h"

namespace velmor::fit {
namespace {

// An id's range gives its teller and its last three digits the story's kind. Ids outside both the
// trainee and the support range fall to the "scenario" family.
constexpr i64 kStoryBase = 500'000'000;
constexpr i64 kSupportBase = 800'000'000;
constexpr i64 kSupportEnd = 900'000'000;
// A support card's chain: its stories numbered from 1 in the order it tells them; numbers from
// this one on are told by a rule of play, not by the turn's draw.
constexpr i64 kFirstRuleStoryNumber = 3;
// A trainee's stories: the ones of fixed turns below the first post-race kind; after a race by
// her place; after a failed training.
constexpr i64 kFirstPostRaceKind = 708;
// The position in this array is also the band number: kPostRaceBands, the counts in
// post_race_document and the result of band_of must keep the same order.
constexpr std::array<i64, 3> kPostRaceKinds{708, 709, 710};
constexpr std::array<std::string_view, 3> kPostRaceBands{
    "optional race 1st", "optional race 2nd-5th", "optional race 6th or worse"};
// Kinds above the three post-race ones are neither scheduled nor post-race here, so such a story
// is counted in the choices document alone, up to this kind under the family "trainee_post".
constexpr i64 kLastFailureKind = 714;
constexpr i64 kTurnsPerYear = 24;
constexpr i64 kFirstEventTurn = 2;
constexpr i64 kLastEventTurn = 72;
// A turn is closed to the cards' stories when none came on it although this many were expected
// by the year's rate (none by chance: e^-5, under one in a hundred).
constexpr double kClosedTurnEvidence = 5;
// These are target ids of the evaluation list and are looked up as they stand, unlike a deck
// card's, which is worked out from its position in the deck.
constexpr std::array<i64, 2> kScenarioPartners{102, 103};

bool is_support_story(i64 id) { return id >= kSupportBase && id < kSupportEnd; }
bool is_trainee_story(i64 id) { return id >= kStoryBase && id < kStoryBase + 100'000'000; }
i64 story_kind(i64 id) { return id % 1000; }
// For example 830012002 gives card 30012, and story_kind gives 2, the second story of that card's
// chain.
i64 card_of_support_story(i64 id) { return (id - kSupportBase) / 1000; }
bool is_chain_story(i64 id) {
  return is_support_story(id) && story_kind(id) >= 1 && story_kind(id) < kFirstRuleStoryNumber;
}
bool is_scheduled_story(i64 id) {
  return is_trainee_story(id) && story_kind(id) < kFirstPostRaceKind;
}
// Turns 1 to 24 give 0, 25 to 48 give 1 and 49 to 72 give 2. Turn 73 would give 3, past the end of
// the three-year arrays, so callers must stay within kLastEventTurn.
std::size_t year_of(i64 turn) { return static_cast<std::size_t>((turn - 1) / kTurnsPerYear); }

std::string family_of(i64 id) {
  if (is_support_story(id)) return "link_chara";
  if (is_trainee_story(id)) {
    return story_kind(id) >= kFirstPostRaceKind && story_kind(id) <= kLastFailureKind
               ? "trainee_post"
               : "trainee";
  }
  return "scenario";
}

DynArray ints(const std::vector<i64>& values) {
  DynArray out;
  for (const i64 v : values) out.push_back(v);
  return out;
}

// A target missing from the list reads as 0, so one that first appears in the later snapshot
// counts its whole value as gain. The shorter of the two parallel lists bounds the search.
i64 evaluation_of(const engines::SimSnapshot& s, i64 target_id) {
  for (std::size_t i = 0; i < s.eval_target_ids.size() && i < s.evaluations.size(); ++i) {
    if (s.eval_target_ids[i] == target_id) return s.evaluations[i];
  }
  return 0;
}

// Each option's outcomes, as the texts of the outcome objects, with how often each was seen.
using OptionOutcomes = std::map<i64, std::map<std::string, i64>>;

struct StorySeen {
  // The union of the option numbers offered over all sightings, so it can hold options that nobody
  // took and that have no entry in the outcomes.
  std::set<i64> options;
  OptionOutcomes outcomes;
  i64 hinted = 0;  // answers that raised a hint
  std::map<i64, i64> answers;
};

DynValue story_document(const StorySeen& seen) {
  DynObject opts;
  for (const auto& [option, outcomes] : seen.outcomes) {
    DynArray list;
    for (const auto& [text, count] : outcomes) {
      // The count is added after parsing and so is never part of the key that tells outcomes
      // apart. An option seen with one outcome three times and another once gives two objects,
      // with n 3 and n 1, in the order of their texts and not of their counts.
      DynValue outcome = json_loads_value(text);
      outcome.set("n", count);
      list.push_back(std::move(outcome));
    }
    opts.set(std::to_string(option), std::move(list));
  }
  // The set is sorted, so this is the lowest option number offered; 0 stands for a story without
  // options.
  const i64 bot = seen.options.empty() ? 0 : *seen.options.begin();
  return DynObject{
      {"choices", static_cast<i64>(seen.options.size())}, {"bot", bot}, {"opts", std::move(opts)}};
}

using Stories = std::map<i64, StorySeen>;

// The caller picks the key: the full story id keeps stories apart, while the bare kind pools the
// stories of different trainees. An event without options is counted under choice 0.
void add_seen(Stories& stories, i64 key, const WatchedEvent& event) {
  StorySeen& seen = stories[key];
  for (const i64 option : event.options) seen.options.insert(option);
  const DynValue outcome = event_outcome_seen(event.before, event.after, event.support_card_id);
  // Grouping by text works because event_outcome_seen sets its keys in one fixed order. An answer
  // that changed nothing is counted too, under the text of an empty object.
  seen.outcomes[event.choice][json_dumps(outcome)] += 1;
  seen.answers[event.choice] += 1;
  if (outcome.contains("h")) seen.hinted += 1;
}

DynObject stories_object(const Stories& stories, bool with_family) {
  DynObject out;
  for (const auto& [id, seen] : stories) {
    DynValue story = story_document(seen);
    // The family can be told from a full story id only; a map keyed by kind must pass false, as a
    // bare 708 would come out as "scenario".
    if (with_family) story.set("fam", family_of(id));
    out.set(std::to_string(id), std::move(story));
  }
  return out;
}

// How often a deck card with a story left tells its next one on a turn, year by year, and the
// turns on which no card told one although the cards had stories enough left to be sure of it.
struct ChainRates {
  std::array<double, 3> rates{};
  std::vector<i64> closed;
};

// Per turn: the cards that had a story left as it began, summed over the careers, and the stories
// they told on it.
struct TurnCounts {
  // Both arrays are indexed by the turn number itself, so their size must stay above
  // kLastEventTurn; entries outside the event turns remain zero.
  std::array<double, 80> open_cards{};
  std::array<double, 80> told{};
};

// Walks each career's turns and events side by side with one cursor, which needs both lists in
// ascending turn order. With a chain of two stories told on turns 5 and 9, the card counts as open
// up to and including turn 9 and no longer from turn 10.
TurnCounts chain_turn_counts(const std::vector<WatchedCareer>& careers,
                             const std::map<i64, std::set<i64>>& chains) {
  TurnCounts counts;
  for (const WatchedCareer& career : careers) {
    std::map<i64, std::size_t> told_by_card;
    std::size_t next_event = 0;
    std::set<i64> turns_seen;
    for (const WatchedTurn& turn : career.turns) {
      const i64 t = turn.before["chara_info"]["turn"].as_int().value_or(0);
      // A turn number that comes up again in a career is skipped, or its cards and its stories
      // would be counted twice. A reply without a turn reads as 0 and is dropped by the range
      // test.
      if (t < kFirstEventTurn || t > kLastEventTurn || !turns_seen.insert(t).second) continue;
      // Takes in the events of earlier turns, including turns that were themselves skipped, and
      // stops at the first event of turn t or later.
      for (; next_event < career.events.size() && career.events[next_event].turn < t;
           ++next_event) {
        const WatchedEvent& event = career.events[next_event];
        if (is_chain_story(event.story_id))
          told_by_card[card_of_support_story(event.story_id)] += 1;
      }
      const auto at = static_cast<std::size_t>(t);
      // A separate index leaves the cursor in place, so this turn's stories reach told_by_card
      // only when a later turn is handled. The card that tells its last story now is therefore
      // still open now, and the told stories are matched by open cards.
      for (std::size_t k = next_event; k < career.events.size() && career.events[k].turn == t;
           ++k) {
        if (is_chain_story(career.events[k].story_id)) counts.told[at] += 1;
      }
      for (const DynValue& card : turn.before["chara_info"]["support_card_array"].items()) {
        const i64 id = card["support_card_id"].as_int().value_or(0);
        const auto chain = chains.find(id);
        // The chain's length is the number of its stories seen in any of the careers, not a figure
        // from the master data; a card none of whose chain stories was seen is not counted as open
        // at all.
        if (chain != chains.end() && told_by_card[id] < chain->second.size()) {
          counts.open_cards[at] += 1;
        }
      }
    }
  }
  return counts;
}

// Divides the year's summed stories by its summed open cards, so turns with many open cards weigh
// more than a mean of per-turn rates would let them. Closed turns are left out of both sums, and a
// year without open cards gets 0.
std::array<double, 3> yearly_rates(const TurnCounts& counts, const std::vector<i64>& closed) {
  std::array<double, 3> told{};
  std::array<double, 3> open{};
  for (i64 t = kFirstEventTurn; t <= kLastEventTurn; ++t) {
    if (std::ranges::find(closed, t) != closed.end()) continue;
    told[year_of(t)] += counts.told[static_cast<std::size_t>(t)];
    open[year_of(t)] += counts.open_cards[static_cast<std::size_t>(t)];
  }
  std::array<double, 3> rates{};
  for (std::size_t y = 0; y < rates.size(); ++y) rates[y] = open[y] > 0 ? told[y] / open[y] : 0;
  return rates;
}

// Estimates twice. If a year has 20 stories over 200 open cards, the first rate is 0.1; a turn
// with 50 open cards and no story then expected 50 * 0.1 = 5 and is closed, and the second rate is
// 20 / 150, about 0.133.
ChainRates chain_rates(const std::vector<WatchedCareer>& careers,
                       const std::map<i64, std::set<i64>>& chains) {
  const TurnCounts counts = chain_turn_counts(careers, chains);
  // This first rate still includes the turns about to be closed, so it can only be too low, which
  // makes the test below stricter. The test is not repeated with the raised rate.
  const std::array<double, 3> all_turns = yearly_rates(counts, {});
  ChainRates out;
  for (i64 t = kFirstEventTurn; t <= kLastEventTurn; ++t) {
    const auto at = static_cast<std::size_t>(t);
    const double expected = counts.open_cards[at] * all_turns[year_of(t)];
    if (counts.told[at] == 0 && expected >= kClosedTurnEvidence) out.closed.push_back(t);
  }
  out.rates = yearly_rates(counts, out.closed);
  return out;
}

DynArray rates_array(const std::array<double, 3>& rates) {
  DynArray out;
  for (const double r : rates) out.push_back(r);
  return out;
}

// The turn each kind of the trainee's fixed-turn stories was seen on most often.
std::map<i64, i64> scheduled_turns(const std::vector<WatchedCareer>& careers) {
  std::map<i64, std::map<i64, i64>> seen;
  for (const WatchedCareer& career : careers) {
    for (const WatchedEvent& event : career.events) {
      if (is_scheduled_story(event.story_id)) seen[story_kind(event.story_id)][event.turn] += 1;
    }
  }
  std::map<i64, i64> turns;
  for (const auto& [kind, by_turn] : seen) {
    // The map runs in ascending turn order and max_element keeps the first of equals, so a tie
    // goes to the earliest turn. A kind gets its entry by being counted, so by_turn is never empty
    // here.
    turns[kind] =
        std::ranges::max_element(by_turn, {}, [](const auto& e) { return e.second; })->first;
  }
  return turns;
}

DynValue events_document(const std::vector<WatchedCareer>& careers, const DynObject& provenance) {
  Stories support;
  Stories scheduled;
  Stories generic;
  std::map<i64, std::set<i64>> chains;
  for (const WatchedCareer& career : careers) {
    for (const WatchedEvent& event : career.events) {
      if (is_support_story(event.story_id)) {
        add_seen(support, event.story_id, event);
        // Support stories told by a rule of play stay in the story table but out of the chains, so
        // they affect neither the chain rates nor the closed turns.
        if (is_chain_story(event.story_id)) {
          chains[card_of_support_story(event.story_id)].insert(event.story_id);
        }
      } else if (is_scheduled_story(event.story_id)) {
        add_seen(scheduled, event.story_id, event);
        // The second count under the bare kind gives an outcome table that does not depend on the
        // trainee, beside the one for her own story id.
        add_seen(generic, story_kind(event.story_id), event);
      }
    }
  }
  DynObject cards;
  for (const auto& [card, chain] : chains) {
    // The set yields the ids in ascending order, which is the order of telling because the story
    // number forms the last digits.
    cards.set(std::to_string(card),
              DynObject{{"chain", ints({chain.begin(), chain.end()})}, {"chara", DynArray{}}});
  }
  const ChainRates rates = chain_rates(careers, chains);
  DynObject turns;
  for (const auto& [kind, turn] : scheduled_turns(careers)) {
    turns.set(std::to_string(kind), DynArray{turn, 0});
  }
  const DynArray none{0.0, 0.0, 0.0};
  DynObject document = provenance;
  document.set("fit_careers", static_cast<i64>(careers.size()));
  document.set("note",
               "The practice game's support cards tell their stories in order, one card at a time; "
               "it has no character or off events of the cards and no random events of the "
               "trainee: her stories come on fixed turns.");
  document.set(
      "support",
      DynObject{{"stories", stories_object(support, false)},
                {"cards", std::move(cards)},
                {"off", DynArray{}},
                {"closed", ints(rates.closed)},
                {"rates",
                 DynObject{{"chain", rates_array(rates.rates)}, {"chara", none}, {"off", none}}}});
  document.set("trainee_random", DynObject{{"stories", DynObject{}},
                                           {"generic", DynObject{}},
                                           {"pool_card", DynObject{}},
                                           {"rates", DynObject{{"open", none}}}});
  document.set("scheduled", DynObject{{"turns", std::move(turns)},
                                      {"stories", stories_object(scheduled, false)},
                                      {"generic", stories_object(generic, false)}});
  return document;
}

DynValue choices_document(const std::vector<WatchedCareer>& careers, const DynObject& provenance) {
  Stories all;
  for (const WatchedCareer& career : careers) {
    // No filter by kind: post-race, failure and scenario stories, which events_document passes
    // over, are counted here as well.
    for (const WatchedEvent& event : career.events) add_seen(all, event.story_id, event);
  }
  DynObject document = provenance;
  document.set("fit_careers", static_cast<i64>(careers.size()));
  document.set("stories", stories_object(all, true));
  return document;
}

// Place 1 gives band 0, places 2 to 5 band 1, and 6 or worse band 2. A place of 0 would also land
// in band 1, so pass the place of a race that was run.
std::size_t band_of(i64 place) { return place == 1 ? 0 : place <= 5 ? 1 : 2; }

// The odds of a story are the stories of its kind divided by the optional races that ended in its
// band: 3 stories after 12 such races give p 0.25 and fit [3, 12]. The two counts come from
// separate lists of the career, the races from their places and the stories from their kinds.
DynValue post_race_document(const std::vector<WatchedCareer>& careers,
                            const DynObject& provenance) {
  Stories stories;
  std::array<double, 3> races{};
  std::array<double, 3> told{};
  for (const WatchedCareer& career : careers) {
    for (const i64 place : career.optional_race_places) races[band_of(place)] += 1;
    for (const WatchedEvent& event : career.events) {
      const auto kind = std::ranges::find(kPostRaceKinds, story_kind(event.story_id));
      // The kind is just the last three digits, which a support or scenario id can share, so the
      // id's range has to be tested too.
      if (!is_trainee_story(event.story_id) || kind == kPostRaceKinds.end()) continue;
      told[static_cast<std::size_t>(kind - kPostRaceKinds.begin())] += 1;
      add_seen(stories, *kind, event);
    }
  }
  DynArray defaults;
  for (std::size_t band = 0; band < kPostRaceKinds.size(); ++band) {
    defaults.push_back(
        DynObject{{"when", kPostRaceBands[band]},
                  {"story", kPostRaceKinds[band]},
                  {"p", races[band] > 0 ? told[band] / races[band] : 0.0},
                  {"fit", DynArray{static_cast<i64>(told[band]), static_cast<i64>(races[band])}}});
  }
  DynObject story_objects;
  for (const auto& [id, seen] : stories) {
    DynValue story = story_document(seen);
    DynObject odds;
    // Only the option numbers are taken from the answers; both odds are written as constant zeros,
    // one entry for each option that was taken at least once.
    for (const auto& [option, answers] : seen.answers) {
      odds.set(std::to_string(option), DynObject{{"p_hint", 0.0}, {"p_neg_skill", 0.0}});
    }
    story.set("obs", std::move(odds));
    story_objects.set(std::to_string(id), std::move(story));
  }
  DynObject document = provenance;
  document.set("fit_careers", static_cast<i64>(careers.size()));
  document.set("note",
               "After an optional race the practice game tells one of the trainee's three stories "
               "by her place, or none; it tells no story before a race, none of a reporter, and "
               "hands out no negative skill; its post-race stories give no hints.");
  document.set("pre", DynArray{});
  document.set("etsuko", DynArray{});
  document.set("default", std::move(defaults));
  document.set("neg_skill", DynObject{{"skills", DynObject{}}});
  document.set("stories", std::move(story_objects));
  return document;
}

}  // namespace

// Records differences alone and leaves out whatever did not change, so an empty object means the
// answer had no visible effect. The values are changes between two snapshots: a gain that a cap
// cut short appears as the smaller amount.
DynValue event_outcome_seen(const engines::SimSnapshot& before, const engines::SimSnapshot& after,
                            i64 support_card_id) {
  DynObject outcome;
  DynArray stats;
  bool any_stat = false;
  for (std::size_t i = 0; i < engines::kStatCount; ++i) {
    const i64 gain = after.stats[i] - before.stats[i];
    any_stat |= gain != 0;
    stats.push_back(gain);
  }
  // When any stat moved, the whole array is written with its zeros, so that a gain's position
  // still tells which stat it belongs to.
  if (any_stat) outcome.set("s", std::move(stats));
  const auto set_if = [&](std::string_view key, i64 value) {
    if (value != 0) outcome.set(key, value);
  };
  set_if("sp", after.skill_point - before.skill_point);
  set_if("v", after.vital - before.vital);
  set_if("mv", after.max_vital - before.max_vital);
  set_if("m", after.motivation - before.motivation);
  if (support_card_id != 0) {
    for (std::size_t k = 0; k < before.support_card_ids.size(); ++k) {
      if (before.support_card_ids[k] != support_card_id) continue;
      // A deck card's target id is its position counted from 1, so the card at index 2 is looked
      // up as target 3.
      const auto target = static_cast<i64>(k) + 1;
      set_if("b", evaluation_of(after, target) - evaluation_of(before, target));
      break;
    }
  }
  for (const i64 partner : kScenarioPartners) {
    const i64 gain = evaluation_of(after, partner) - evaluation_of(before, partner);
    if (gain != 0) outcome.set("staff", DynArray{partner, gain});
  }
  std::vector<i64> gained;
  std::vector<i64> removed;
  for (const i64 id : after.chara_effect_ids) {
    if (std::ranges::find(before.chara_effect_ids, id) == before.chara_effect_ids.end())
      gained.push_back(id);
  }
  for (const i64 id : before.chara_effect_ids) {
    if (std::ranges::find(after.chara_effect_ids, id) == after.chara_effect_ids.end())
      removed.push_back(id);
  }
  if (!gained.empty()) outcome.set("c+", ints(gained));
  if (!removed.empty()) outcome.set("c-", ints(removed));
  DynArray hints;
  for (const engines::SkillTip& tip : after.skill_tips) {
    // A tip not held before starts from 0 and counts its full level, while one that went from 1 to
    // 3 is written with 2. Tips match on group and rarity together, and a level that fell or a tip
    // that vanished is not recorded.
    i64 old = 0;
    for (const engines::SkillTip& was : before.skill_tips) {
      if (was.group_id == tip.group_id && was.rarity == tip.rarity) old = was.level;
    }
    if (tip.level > old) hints.push_back(DynArray{tip.group_id, tip.rarity, tip.level - old});
  }
  if (!hints.empty()) outcome.set("h", std::move(hints));
  std::vector<i64> skills;
  for (const engines::SkillLevel& skill : after.skills) {
    // Skills compare by id only, so a skill that merely changed its level is not listed as gained.
    const bool had = std::ranges::any_of(
        before.skills, [&](const engines::SkillLevel& s) { return s.skill_id == skill.skill_id; });
    if (!had) skills.push_back(skill.skill_id);
  }
  if (!skills.empty()) outcome.set("sk", ints(skills));
  return outcome;
}

// The five documents are returned even for an empty list of careers, with empty story tables, zero
// rates and no closed turns. The extension and journal documents take nothing from the careers.
std::map<std::string, DynValue> event_documents(const std::vector<WatchedCareer>& careers,
                                                const DynObject& provenance) {
  DynObject no_stories{{"stories", DynObject{}}};
  DynObject extension = provenance;
  extension.set("note", "The practice game's stories are all in the events document.");
  extension.set("scheduled", no_stories);
  extension.set("trainee_random", no_stories);
  DynObject journal = provenance;
  journal.set("note", "No support story of the practice game is made from a template.");
  journal.set("stories", DynObject{});
  return {{"gm_events.json", events_document(careers, provenance)},
          {"gm_events_ext.json", std::move(extension)},
          {"gm_events_journal.json", std::move(journal)},
          {"gm_events_choices.json", choices_document(careers, provenance)},
          {"gm_events_postrace.json", post_race_document(careers, provenance)}};
}

}  // namespace velmor::fit
