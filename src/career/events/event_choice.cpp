/*
 * Turns an open event into the answer to send and a record of how it was reached.
 * `event_choice_pick` checks the event and builds a `Decision`, whose `run` fills in missing
 * reward rows, lets `choose` try the sources in order of rank, and translates the chosen position
 * into a send key. The order matters: the rows must be there before the wishes tag the options,
 * and the tags before the table's ties are broken. Trouble with the known rewards, the report or
 * the seen log is logged and passed over; any other `Error` ends in the first option.
 */
#include "career/events/event_choice.h"

#include <algorithm>
#include <numeric>

#include "career/events/event_log.h"
#include "career/events/event_options.h"
#include "career/events/event_priority.h"
#include "career/events/event_scorer.h"
#include "career/events/known_rewards.h"
#include "career/events/outcome_table.h"
#include "career/events/unmapped_report.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

constexpr std::string_view kUnknownEventName = "Unknown Event Name";

// A position from 1, not yet a send key; `run` makes that translation in one place for every
// source.
struct Pick {
  size_t position = 1;
  PickSource source = PickSource::Table;
};

std::string story_of(const DynValue& event) {
  return value_key_text(event["story_id"]).value_or("");
}

// The decision of one event that has options.
class Decision {
 public:
  // Holds references to the arguments and to the option list inside the event, so these must
  // outlive the decision. The members are initialised in the order of their declaration: `name_`
  // needs `story_`, and `record_` needs both and `options_`, so keep that order. The reward rows
  // are copied, because known rewards may replace them.
  Decision(const EventBook& book, const EventRecorder& recorder, const OpenEvent& open,
           const DynValue& preset)
      : book_(book),
        recorder_(recorder),
        open_(open),
        preset_(preset),
        options_(event_choice_list(open.event)),
        story_(story_of(open.event)),
        name_(book.event_name_lookup(story_).value_or(kUnknownEventName)),
        wishes_(event_priority_read(preset["event_priority"])),
        record_{{"story_id", story_}, {"event_name", name_}, {"num_choices", options_.size()}},
        reward_rows_(open.reward_rows) {}

  // Runs on an expiring object, because it moves the record out and leaves the decision spent.
  EventPickResult run() && {
    // The game's own preview takes precedence; known rewards just fill its absence.
    if (reward_rows_.empty()) take_known_rewards();
    const Pick pick = choose();
    // The game expects a key, not a position: when the options have select_index 4 and 7 and no
    // gain_select_id_index, position 2 is sent as 7.
    const i64 answer = option_send_key(options_, pick.position);
    record_.update({{"source", pick_source_name(pick.source)}, {"picked", answer}});
    note_in_seen_log(answer, pick.source);
    return {.record = std::move(record_),
            .answer = answer,
            .position = pick.position,
            .source = pick.source};
  }

 private:
  Pick choose() {
    // Any number but 0 ends the search here, even a negative one, which `by_user` brings into
    // range.
    if (const i64 number = book_.user_pick(story_)) return by_user(number);

    // Done even when the table may decide, since `by_table` needs the option tags for its
    // tie-break.
    if (wishes_.is_active()) rank_by_wishes();
    if (ranking_ && wishes_.override_table) return by_wishes();

    const DynValue* known = event_record_with_outcomes(book_, story_, options_.size());
    if (known && !(*known)["outcomes"].members().empty()) return by_table(*known);
    if (!known) {
      kEventLog.info("[Events] Unmapped Event: [{}] | Choices: {} | deciding below", name_,
                     options_.size());
    }
    // Reached without a record, but also with one that lists no outcomes, so both cases leave a
    // report.
    report_unmapped();
    // The ranking is empty when the wishes are inactive or cannot tell the options apart; then the
    // scores decide.
    const Pick pick = ranking_ ? by_wishes() : by_scores();
    if (known) log_mapped(name_, pick.position);
    return pick;
  }

  // A failure here costs no more than the rows: they stay empty, and the decision goes on without
  // them.
  void take_known_rewards() {
    try {
      reward_rows_ = kb_reward_rows_build(book_, story_);
      if (!reward_rows_.empty()) record_.set("kb_details_used", true);
    } catch (const Error& error) {
      kEventLog.debug("[Events] Knowledge-base rows unusable for {}: {}", story_, error.what());
    }
  }

  Pick by_user(i64 number) const {
    // With three options, a pick of 5 becomes 3 and a pick of -1 becomes 1. The upper bound is at
    // least 1, because `event_choice_pick` has already turned away an event without options.
    const i64 position = std::clamp<i64>(number, 1, std::ssize(options_));
    kEventLog.info(
        "[Events] User-pick Event: [{}] | Choices: {} | Bot Chose: {} (your Events-page default)",
        name_, options_.size(), position);
    return {static_cast<size_t>(position), PickSource::Override};
  }

  void rank_by_wishes() {
    option_tags_ = event_gain_parse(options_, reward_rows_, book_.option_texts(story_));
    // Every option is a candidate here, whereas `by_table` offers just the table's favourites.
    std::vector<size_t> all(options_.size());
    std::iota(all.begin(), all.end(), size_t{0});
    ranking_ = priority_pick(wishes_, option_tags_, all);
    // Written without a ranking too, so that the record shows that the wishes were consulted and
    // left the matter open.
    record_.set("priority", priority_ranking_json(ranking_));
  }

  // Needs a ranking; both callers test for one first.
  Pick by_wishes() const {
    const size_t position = ranking_->index + 1;
    kEventLog.info("[Events] Preferred outcome: Choice {} ({})", position, ranking_->reason);
    return {position, PickSource::Priority};
  }

  // The wishes decide among options that the table holds equally good.
  Pick by_table(const DynValue& known) {
    const std::string& own_name = known["event_name"].text();
    const std::string& name = own_name.empty() ? name_ : own_name;
    record_.set("event_name", name);

    std::vector<size_t> favourites;
    // The table counts positions from 1 and the ranking counts from 0. Favourites 2 and 3 become
    // candidates 1 and 2, and if the wishes prefer candidate 2, the position is 3 again.
    for (const size_t position : outcome_table_favourites(known["outcomes"], options_)) {
      favourites.push_back(position - 1);
    }
    // With inactive wishes `option_tags_` is empty; `priority_pick` returns before it would index
    // the tags.
    const auto preferred = priority_pick(wishes_, option_tags_, favourites);
    if (preferred) record_.set("priority_tiebreak", true);
    // Without a preference the first favourite stands, which relies on the table naming at least
    // one.
    const size_t position = (preferred ? preferred->index : favourites.front()) + 1;
    log_mapped(name, position);
    return {position, PickSource::Table};
  }

  Pick by_scores() {
    if (reward_rows_.empty() || options_.size() == 1) {
      kEventLog.info(
          "[Events] Nothing to choose on: Choice 1 (unmapped, and no reward data to score)");
      return {1, PickSource::Table};
    }
    const std::vector<double> scores = event_options_score(
        options_, reward_rows_, event_state_view_build(open_.state, preset_, open_.event));
    // The first of equal maxima is taken, so a tie goes to the earlier option: scores of 0.4, 0.9
    // and 0.9 give position 2.
    const auto position =
        static_cast<size_t>(std::ranges::max_element(scores) - scores.begin()) + 1;
    kEventLog.info("[Events] Dynamic choice evaluated to: Choice {} (select_index: {})", position,
                   option_send_key(options_, position));
    record_.set("scores", scores);
    return {position, PickSource::Scorer};
  }

  void log_mapped(std::string_view name, size_t position) const {
    kEventLog.info("[Events] Mapped Event: [{}] | Choices: {} | Bot Chose: {}", name,
                   options_.size(), position);
  }

  void report_unmapped() const {
    const std::string chara = value_key_text(open_.event["chara_id"]).value_or("unknown");
    // Louder when there are no reward rows, since the scores then have nothing to go on.
    kEventLog.log(reward_rows_.empty() ? LogLevel::Warning : LogLevel::Debug,
                  fmt::format("[Events] Unmapped event encountered! [{}] chara_id: {} | event_id: "
                              "{} | story_id: {} | choices: {}",
                              name_, chara, value_key_text(open_.event["event_id"]).value_or(""),
                              story_, options_.size()));

    const std::string file_name = unmapped_report_name(chara, story_, options_.size());
    // The name is made of the character, the story and the number of options, so meeting the same
    // event again does not write a second report.
    if (recorder_.unmapped_report_exists(file_name)) return;
    try {
      const auto file = recorder_.unmapped_report_save(
          file_name, unmapped_payload_build(open_.event, options_, reward_rows_, name_, story_));
      kEventLog.info("[Events] Saved unmapped event payload to {}", file.string());
    } catch (const Error& error) {
      kEventLog.debug("[Events] Could not save the unmapped event payload ({})", error.what());
    }
  }

  std::string name_for_seen_log() const {
    // Asks the book again because `name_` already holds the placeholder when the book has no name.
    // The event's own name comes next, and the placeholder is used when that is blank too.
    if (!book_.event_name_lookup(story_).value_or("").empty()) return name_;
    const std::string& own_name = open_.event["event_name"].text();
    return str_trim(own_name).empty() ? std::string(kUnknownEventName) : own_name;
  }

  void note_in_seen_log(i64 answer, PickSource source) const {
    // The card on the event itself wins; the one in its contents is used when that is null.
    const DynValue& card = open_.event["support_card_id"];
    try {
      recorder_.note_seen(
          {.story = story_,
           .event_name = name_for_seen_log(),
           .num_choices = options_.size(),
           .picked = answer,
           .source = pick_source_name(source),
           .support_card_id =
               card.is_null() ? open_.event["event_contents_info"]["support_card_id"] : card});
    } catch (const Error& error) {
      kEventLog.debug("[Events] Could not write the seen log ({})", error.what());
    }
  }

  const EventBook& book_;
  const EventRecorder& recorder_;
  const OpenEvent& open_;
  const DynValue& preset_;
  const DynArray& options_;
  const std::string story_;
  const std::string name_;
  const EventPriorityTable wishes_;

  DynObject record_;
  DynArray reward_rows_;
  std::vector<OutcomeTags> option_tags_;  // Only while the wishes are active.
  // Set by `rank_by_wishes`, and still empty after it when the wishes see no difference.
  std::optional<EventPriorityRanking> ranking_;
};

// Goes to the choice array directly instead of through `event_choice_list`, which throws on a
// malformed event: this runs inside the handler, where a second error would reach the caller.
EventPickResult first_option_after_failure(const DynValue& event, const Error& error) {
  const DynArray& options = event["event_contents_info"]["choice_array"].items();
  // Without options there is no first choice to name, so the answer and the position are both 0.
  const i64 answer = options.empty() ? 0 : option_send_key(options, 1);
  kEventLog.error("[Events] Could not decide this event ({}) - sending choice 1 (answer {})",
                  error.what(), answer);
  return {.record = DynObject{{"story_id", story_of(event)},
                              {"source", pick_source_name(PickSource::Error)},
                              {"pick", answer},
                              {"error", error.message()}},
          .answer = answer,
          .position = options.empty() ? 0U : 1U,
          .source = PickSource::Error};
}

}  // namespace

std::string_view pick_source_name(PickSource source) {
  constexpr std::string_view kNames[] = {"", "override", "priority", "table", "scorer", "error"};
  // Indexed by the value of the enum, so the names must stay in the order of `PickSource`, and a
  // new source needs its name at the same place.
  return kNames[static_cast<size_t>(source)];
}

EventPickResult event_choice_pick(const EventBook& book, const EventRecorder& recorder,
                                  const OpenEvent& open, const DynValue& preset) {
  try {
    if (!open.event.is_object()) throw value_error("the event is not an object");
    // Not a failure: the result keeps its defaults, and nothing goes into the seen log.
    if (event_choice_list(open.event).empty()) return {};
    return Decision(book, recorder, open, preset).run();
  } catch (const Error& error) {
    return first_option_after_failure(open.event, error);
  }
}

}  // namespace velmor::career
