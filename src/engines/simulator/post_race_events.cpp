/*
 * Draws the stories around a race from a fitted table, taking all its randomness from numbers the
 * caller passes in, so equal inputs give equal results. The full draw settles the pre-race story
 * first, then narrows step by step: the place gives a story, the story an option, the option an
 * outcome, and story and option together the odds of a hint or a negative skill. A small evaluator
 * of condition texts decides which negative skills the race allows. Nothing here changes the
 * career; the caller applies the result.
 */
#include "engines/simulator/post_race_events.h"

#include <algorithm>
#include <limits>

#include "core/text/numbers.h"
#include "core/text/text.h"

namespace velmor::engines {
namespace {

constexpr i64 kPreRaceStory = 600;
constexpr i64 kOtherPreRaceStory = 601;
// After a long streak of races the pre-race stories come as often as this.
constexpr i64 kLongStreak = 3;
constexpr double kStreakStory = 37.0 / 308.0;
constexpr double kOtherStreakStory = 1.0 / 44.0;
constexpr i64 kLastOwnStory = 999;
constexpr i64 kUncountedDefault = 725;
constexpr std::array<i64, 3> kPickedDefaults{708, 709, 710};
constexpr i64 kAlwaysGivenSkill = 200433;
constexpr i64 kBasisDistance = 400;

// Short story numbers belong to one trainee and get her id built in: story 708 for chara 1001
// becomes 501001708. Numbers above 999 are already full ids and pass unchanged.
i64 full_story_id(i64 story, i64 chara_id) {
  return story <= kLastOwnStory ? 500000000 + chara_id * 1000 + story : story;
}

// Gives the value a condition name stands for. An unknown name and a variable the context leaves
// unset both give nothing, which later makes the whole condition not evaluable rather than false.
std::optional<i64> variable(std::string_view name, const RaceEventContext& c) {
  const std::pair<std::string_view, const std::optional<i64>*> named[] = {
      {"season", &c.season},
      {"ground_condition", &c.ground_condition},
      {"weather", &c.weather},
      {"post_number", &c.post_number},
      {"popularity", &c.popularity},
      {"track_id", &c.track_id},
      {"rotation", &c.rotation},
      {"distance", &c.distance},
      {"grade", &c.grade},
      {"time", &c.time},
      {"ground_type", &c.ground_type},
      {"runners", &c.runners}};
  for (const auto& [known, value] : named) {
    if (name == known) return *value;
  }
  if (name == "always") return 1;
  // A distance of 2000 gives 1 and 1800 gives 0, as 1800 leaves 200 over. With no distance set the
  // name falls through to the empty result.
  if (name == "is_basis_distance" && c.distance) return *c.distance % kBasisDistance == 0 ? 1 : 0;
  return std::nullopt;
}

std::optional<bool> term_truth(std::string_view term, const RaceEventContext& context) {
  // The two-character operators must be tried first: splitting "distance<=1800" at "<" would leave
  // "=1800", which is not a plain number.
  for (const std::string_view op : {"<=", ">=", "==", "!=", "<", ">"}) {
    const std::size_t at = term.find(op);
    if (at == std::string_view::npos) continue;
    const std::optional<i64> value = variable(term.substr(0, at), context);
    const std::optional<i64> number = parse_plain_int(str_trim(term.substr(at + op.size())));
    if (!value || !number) return std::nullopt;
    if (op == "<=") return *value <= *number;
    if (op == ">=") return *value >= *number;
    if (op == "==") return *value == *number;
    if (op == "!=") return *value != *number;
    if (op == "<") return *value < *number;
    return *value > *number;
  }
  return std::nullopt;
}

// The pieces of a text between separators, empty ones included.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
  std::vector<std::string_view> out;
  for (std::size_t begin = 0;;) {
    const std::size_t end = text.find(separator, begin);
    // When no separator is left, end is npos and substr takes the rest of the text. An empty text
    // therefore yields one empty piece, not an empty list.
    out.push_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) return out;
    begin = end + 1;
  }
}

// The first entry whose weight is above what remains of `r`; the last when none is.
template <class Entry, class Weight>
const Entry* weighted_pick(const std::vector<Entry>& entries, double r, const Weight& weight) {
  if (entries.empty()) return nullptr;
  for (const Entry& entry : entries) {
    if (weight(entry) > r) return &entry;
    r -= weight(entry);
  }
  // Reached when rounding leaves a little of `r` over, or when all weights are 0, since a weight
  // of 0 is not above an `r` of 0.
  return &entries.back();
}

// The weights need not add up to 1, because u is scaled by their total. With weights 1 and 3 and u
// 0.5, r starts at 2, passes the first outcome with 1 left, and the second is picked. An option
// without outcomes gives nothing.
std::optional<EventOutcome> pick_outcome(const EventOption& option, double u) {
  double total = 0;
  for (const EventOutcome& outcome : option.outcomes) total += outcome.weight;
  const EventOutcome* picked =
      weighted_pick(option.outcomes, u * total, [](const EventOutcome& o) { return o.weight; });
  if (picked == nullptr) return std::nullopt;
  return *picked;
}

const EventOption* option_or_default(const EventOptionStats& story, i64 wanted) {
  if (const EventOption* option = story.option(wanted)) return option;
  if (const EventOption* option = story.option(story.default_option)) return option;
  return story.options.empty() ? nullptr : &story.options.front();
}

// Takes the first entry of the story whatever places it covers; a story not in the list weighs 0
// and so cannot be drawn.
double first_weight(const std::vector<PlaceBandStory>& list, i64 story) {
  const auto found = std::ranges::find(list, story, &PlaceBandStory::story);
  return found == list.end() ? 0.0 : found->p;
}

void pre_race_story(const PostRaceEventModel& model, const RaceEventContext& context,
                    const std::array<double, 6>& u, PostRaceEventResult& result) {
  // The fixed chances apply from the fourth race in a row, as the test is strictly above 3.
  const bool long_streak = context.race_streak > kLongStreak;
  const double p600 = long_streak ? kStreakStory : first_weight(model.pre_race_list, 600);
  const double p601 = long_streak ? kOtherStreakStory : first_weight(model.pre_race_list, 601);
  // One number decides between both stories and none. On a long streak the bounds are about 0.120
  // and 0.143, so 0.10 gives story 600, 0.13 gives 601 and 0.50 gives 0, meaning no story.
  const i64 story = u[0] < p600 ? kPreRaceStory : u[0] < p600 + p601 ? kOtherPreRaceStory : 0;
  const auto found = model.stories.find(story);
  if (story == 0 || found == model.stories.end()) return;
  const EventOption* option = option_or_default(found->second, found->second.default_option);
  if (option == nullptr || option->outcomes.empty()) return;
  result.pre_outcome = pick_outcome(*option, u[1]);
  result.pre_story_id = 500000000 + context.chara_id * 1000 + story;
}

std::optional<i64> picked_story(const PostRaceEventModel& model, i64 place, double x) {
  const auto weights = post_race_story_weights(model, place);
  const auto* picked =
      weighted_pick(weights, x, [](const std::pair<i64, double>& w) { return w.second; });
  if (picked == nullptr) return std::nullopt;
  return picked->first;
}

}  // namespace

// "@" separates alternatives and "&" joins the terms of one, so "a&b@c" holds when a and b hold,
// or c does. Both loops run to the end on purpose of the result: a single term that cannot be read
// makes the whole text not_evaluable, even if another alternative is true. An empty text is not
// evaluable either.
ConditionTruth condition_text_eval(std::string_view text, const RaceEventContext& context) {
  bool any = false;
  bool evaluable = true;
  for (const std::string_view alternative : pieces(text, '@')) {
    bool all = true;
    for (const std::string_view term : pieces(alternative, '&')) {
      const std::optional<bool> truth = term_truth(term, context);
      evaluable = evaluable && truth.has_value();
      all = all && truth.value_or(false);
    }
    any = any || all;
  }
  if (!evaluable) return ConditionTruth::not_evaluable;
  return any ? ConditionTruth::yes : ConditionTruth::no;
}

std::vector<i64> neg_skill_candidates(const std::vector<std::pair<i64, std::string>>& table,
                                      const RaceEventContext& context) {
  std::vector<i64> out;
  bool listed = false;
  for (const auto& [skill, condition] : table) {
    listed = listed || skill == kAlwaysGivenSkill;
    // A condition that mentions "always" adds no candidate through its row. Only kAlwaysGivenSkill
    // is put back below, once, and only if the table lists it.
    if (condition.find("always") != std::string::npos) continue;
    if (condition_text_eval(condition, context) == ConditionTruth::yes) out.push_back(skill);
  }
  if (listed && std::ranges::find(out, kAlwaysGivenSkill) == out.end()) {
    out.push_back(kAlwaysGivenSkill);
  }
  // The draw picks from this list by index, so sorting makes the pick independent of the order of
  // the table.
  std::ranges::sort(out);
  return out;
}

std::vector<std::pair<i64, double>> post_race_story_weights(const PostRaceEventModel& model,
                                                            i64 place) {
  double reporter = 0;
  for (const PlaceBandStory& entry : model.reporter_list) {
    if (entry.holds(place)) reporter += entry.p;
  }
  double defaults = 0;
  for (const PlaceBandStory& entry : model.default_list) {
    // Story 725 is left out of the sum, but defaults outside kPickedDefaults still count, and
    // their share goes to the one default picked below.
    if (entry.holds(place) && entry.story != kUncountedDefault) defaults += entry.p;
  }
  const double total = reporter + defaults;
  std::vector<std::pair<i64, double>> out;
  const auto first_reporter =
      std::ranges::find_if(model.reporter_list, [&](const auto& e) { return e.holds(place); });
  // The first reporter story that holds the place carries the weight of all that do. With
  // reporters at 0.2 and defaults at 0.6 the pair becomes 0.25 and 0.75, so a draw of 0.3 passes
  // the reporter and takes the default.
  if (first_reporter != model.reporter_list.end() && total > 0) {
    out.emplace_back(first_reporter->story, reporter / total);
  }
  const auto first_default = std::ranges::find_if(model.default_list, [&](const auto& e) {
    return e.holds(place) && std::ranges::find(kPickedDefaults, e.story) != kPickedDefaults.end();
  });
  if (first_default != model.default_list.end()) {
    // With a total of 0 the default is the only story left and gets the full weight, which also
    // avoids dividing by 0.
    out.emplace_back(first_default->story, total > 0 ? defaults / total : 1.0);
  }
  return out;
}

std::optional<std::pair<i64, std::vector<i64>>> post_race_story_options(
    const PostRaceEventModel& model, const RaceEventContext& context, double x) {
  if (!context.events_on || context.place <= 0 || context.story_draw_off) return std::nullopt;
  const std::optional<i64> story = picked_story(model, context.place, x);
  if (!story) return std::nullopt;
  const auto found = model.stories.find(*story);
  if (found == model.stories.end()) return std::nullopt;
  std::vector<i64> choices;
  for (const EventOption& option : found->second.options) {
    if (!option.outcomes.empty()) choices.push_back(option.option);
  }
  std::ranges::sort(choices);
  // std::unique only drops neighbours that are equal, so the sort has to come first.
  choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
  // An option is offered only if the table has odds for it with this story. The list may end up
  // empty while the story is still returned.
  std::erase_if(choices, [&](i64 choice) { return !model.hint_odds.contains({*story, choice}); });
  return std::pair{*story, std::move(choices)};
}

PostRaceEventResult post_race_event_draw(const PostRaceEventModel& model,
                                         const RaceEventContext& context, bool use_given_choice,
                                         i64 given_choice, const std::array<double, 6>& u) {
  PostRaceEventResult result;
  if (context.place <= 0 || !context.events_on) return result;
  pre_race_story(model, context, u, result);
  // This test comes after the pre-race story, so switching the story draw off still leaves that
  // one in the result.
  if (context.story_draw_off) return result;

  const std::optional<i64> story = picked_story(model, context.place, u[2]);
  if (!story) return result;
  const auto found = model.stories.find(*story);
  if (found == model.stories.end()) return result;
  const EventOptionStats& stats = found->second;
  const i64 requested = use_given_choice ? given_choice : stats.default_option;
  const EventOption* option = option_or_default(stats, requested);
  if (option == nullptr) return result;
  // Records the option really taken, which differs from the requested one when the story does not
  // have it.
  result.used_choice = option->option;
  result.story_drawn = true;
  result.story_id = full_story_id(*story, context.chara_id);
  if (auto outcome = pick_outcome(*option, u[3])) result.outcome = std::move(*outcome);

  // The pair of the option taken goes first; the default option's pair is used only when that one
  // has none.
  for (const i64 choice : {result.used_choice, stats.default_option}) {
    if (const auto staff = model.staff_pairs.find({*story, choice});
        staff != model.staff_pairs.end()) {
      result.staff_present = true;
      result.staff_pair = staff->second;
      break;
    }
  }
  std::optional<std::pair<double, double>> odds;
  if (const auto hit = model.hint_odds.find({*story, result.used_choice});
      hit != model.hint_odds.end()) {
    odds = hit->second;
    result.odds_fallback = result.used_choice != requested;
  } else {
    // The flag is set even when the default option has no odds either; then neither a hint nor a
    // negative skill can follow.
    result.odds_fallback = true;
    if (const auto fallback = model.hint_odds.find({*story, stats.default_option});
        fallback != model.hint_odds.end()) {
      odds = fallback->second;
    }
  }
  result.hint = odds && odds->first > u[4];
  // The same number tests both ends of the range: with odds of 0.3 and 0.1, a u[4] below 0.3
  // brings a hint and one from 0.9 up a negative skill. Without odds the threshold is 1.0, which a
  // uniform number below 1 does not reach.
  const double threshold = odds ? 1.0 - odds->second : 1.0;
  if (u[4] < threshold) return result;

  const std::vector<i64> candidates = neg_skill_candidates(model.neg_skill_conditions, context);
  result.candidate_count = static_cast<i64>(candidates.size());
  if (!candidates.empty()) {
    const auto count = static_cast<double>(candidates.size());
    const auto index = std::min(static_cast<std::size_t>(count * u[5]), candidates.size() - 1);
    result.neg_skill_present = true;
    result.neg_skill_id = candidates[index];
    // The skill joins those of the outcome, so whoever applies the outcome hands it over with the
    // rest.
    result.outcome.skills.push_back(result.neg_skill_id);
  }
  return result;
}

}  // namespace velmor::engines
