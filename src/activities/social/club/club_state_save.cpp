/*
 * Merges a visit's outcome into the account's state. Optional parts are written only when the
 * outcome carries them, while the queue, log and donation tries are written on every full run. Fan
 * counts are added to the club before it is first stored, and its donation and next-request notes
 * at the end, after a new request plan is in the state. A throw stops the merge midway, so the
 * order of the steps decides what is kept.
 */
#include "activities/social/club/club_state_save.h"

#include <algorithm>

#include "activities/social/common/social_values.h"
#include "activities/social/queue/social_records.h"
#include "activities/social/queue/social_visit_context.h"
#include "core/text/text.h"
#include "core/value/value.h"

namespace velmor::activities {
namespace {

// Trainees that a visit gained are recorded as the game adds them.
constexpr i64 kNewTraineeRarity = 3;
constexpr i64 kNewTraineeTalent = 1;

DynArray listed(const DynValue& value) { return value.truthy() ? py_list(value) : DynArray{}; }

DynValue circle_of(const DynValue& club) {
  if (!club.is_object()) return DynObject{{"id", 0}, {"name", ""}, {"role", ""}};
  return DynObject{{"id", value_to_i64_or_zero(club["circle_id"])},
                   {"name", value_str_or_empty(club["name"])},
                   {"role", value_str_or_empty(club["role"])}};
}

DynArray queue_saved(const DynValue& queue, const SocialVisitOutcome& outcome) {
  DynArray kept;
  for (const DynValue& entry : listed(queue)) {
    const DynValue id = entry.is_object() ? entry["id"] : DynValue();
    // Finished wins over busy: an entry on both lists is dropped, and just the busy ones that
    // remain are marked.
    if (action_id_listed(outcome.finished_actions, id)) continue;
    kept.push_back(entry);
    if (action_id_listed(outcome.busy_actions, id)) kept.back().set("busy_retry", 1);
  }
  return kept;
}

DynArray log_saved(const DynValue& log, const DynArray& entries) {
  DynArray saved = listed(log);
  saved.insert(saved.end(), entries.begin(), entries.end());
  if (saved.size() > kSocialLogKept) {
    // The newest entries are at the end, so the surplus is cut from the front.
    saved.erase(saved.begin(), saved.end() - static_cast<std::ptrdiff_t>(kSocialLogKept));
  }
  return saved;
}

DynArray trainees_saved(const DynValue& trainees, const std::vector<i64>& new_ids) {
  DynArray saved = listed(trainees);
  std::vector<i64> held;
  for (const DynValue& trainee : saved)
    held.push_back(value_to_i64_or_zero(value_get(trainee, "card_id")));
  for (i64 id : new_ids) {
    if (std::ranges::find(held, id) != held.end()) continue;
    // Recording the id here also catches repeats within new_ids: held 5 with new 5, 7, 7 adds 7
    // once.
    held.push_back(id);
    saved.push_back(DynObject{
        {"card_id", id}, {"rarity", kNewTraineeRarity}, {"talent_level", kNewTraineeTalent}});
  }
  return saved;
}

DynArray decks_saved(const DynArray& decks) {
  DynArray saved;
  for (const DynValue& deck : decks) {
    DynArray cards;
    for (const DynValue& card : listed(value_get(deck, "support_card_id_array"))) {
      // Empty slots are dropped, so 11, 0, 12 is saved as 11, 12 and slot positions are not kept.
      if (card.truthy()) cards.push_back(value_to_i64(card));
    }
    saved.push_back(DynObject{{"deck_id", value_to_i64_or_zero(value_get(deck, "deck_id"))},
                              {"support_card_ids", std::move(cards)}});
  }
  return saved;
}

void club_annotate(const DynValue& state, DynValue& club, const std::vector<i64>& tried_ids) {
  club.set("tried_today", tried_ids);
  const double open_until = float_or_zero(club["request_open_until"]);
  const DynValue& plan = state["club_request_next"];
  const DynValue& after_value = value_get(plan, "after");
  const double after = after_value.truthy() ? value_to_f64(after_value) : -1.0;
  // The plan counts only while its "after" equals the end of the club's current request. With
  // open_until 1000, a plan after 1000 at 1300 gives 1300; once open_until is 2000 it gives 0. A
  // missing "after" becomes -1, which does not match an open_until of 0.
  const double next_at = after == open_until ? float_or_zero(value_get(plan, "at")) : 0.0;
  club.set("request_next_at", next_at);
}

}  // namespace

void club_fan_counts(DynValue& state, DynValue& club, double now) {
  const std::string month(py_str_prefix(social_day_text(now), 7));
  DynValue base = state["club_fan_base"].truthy() ? state["club_fan_base"] : DynValue(DynObject{});
  // A new month starts with empty bases, so each member's count begins again at the next reading.
  if (!json_value_eq(value_get(base, "month"), DynValue(month))) {
    base = DynObject{{"month", month}, {"fans", DynObject{}}, {"since", DynObject{}}};
  }
  DynValue fans = base["fans"].is_object() ? base["fans"] : DynValue(DynObject{});
  DynValue since = base["since"].is_object() ? base["since"] : DynValue(DynObject{});
  if (club.is_object() && club["members"].is_array()) {
    for (DynValue& member : *club.slot("members").as_array()) {
      const DynValue& viewer = value_get(member, "viewer_id");
      const std::string id = viewer.truthy() ? py_str(viewer) : "0";
      const DynValue& count_value = value_get(member, "fans");
      if (!count_value.truthy()) continue;
      const i64 count = value_to_i64(count_value);
      if (count == 0 || id == "0") continue;
      // The first reading of the month becomes the base and is not moved later: 1000 first and
      // 1500 now gives 500. Members who leave stay in the map and resume from the same base if
      // they return that month.
      if (!fans.contains(id)) {
        fans.set(id, count);
        since.set(id, now);
      }
      const i64 base_count = value_to_i64(fans[id]);
      const DynValue first_seen = since.contains(id) ? since[id] : DynValue(now);
      if (member.is_object()) {
        // A count below the base, such as 900 against 1000, is shown as 0.
        member.set("month_fans", std::max<i64>(count - base_count, 0));
        member.set("month_since", first_seen);
      }
    }
  }
  state.set("club_fan_base",
            DynObject{{"month", month}, {"fans", std::move(fans)}, {"since", std::move(since)}});
}

std::optional<DynValue> club_state_save(DynValue& state, const SocialVisitOutcome& outcome) {
  state.ensure_object();
  std::optional<DynValue> club = outcome.club;
  // A club record that says the account is in no club sets "circle" to null, while an unread club
  // leaves the saved one alone.
  if (club) state.set("circle", outcome.in_club ? circle_of(*club) : DynValue());
  if (club && outcome.in_club) club_fan_counts(state, *club, outcome.now);
  // Written ahead of the steps below, so a throw there does not leave finished actions in the
  // queue.
  state.set("social_queue", queue_saved(state["social_queue"], outcome));
  state.set("social_log", log_saved(state["social_log"], outcome.new_log_entries));
  if (club) state.set("club", *club);
  if (outcome.follow_list) state.set("follow_list", *outcome.follow_list);
  if (!outcome.pauses.empty()) {
    DynValue paused =
        state["social_paused"].is_object() ? state["social_paused"] : DynValue(DynObject{});
    for (const auto& [kind, day] : outcome.pauses) paused.set(kind, day);
    state.set("social_paused", std::move(paused));
  }
  if (outcome.club_request_next && outcome.club_request_next->truthy()) {
    state.set("club_request_next", *outcome.club_request_next);
  }
  if (!outcome.new_trainee_ids.empty()) {
    state.set("trainees", trainees_saved(state["trainees"], outcome.new_trainee_ids));
  }
  if (outcome.support_cards) {
    DynArray cards;
    for (const auto& [id, card] : *outcome.support_cards) cards.push_back(card);
    state.set("support_cards", std::move(cards));
    if (outcome.decks) state.set("decks", decks_saved(*outcome.decks));
    state.set("cards_updated_at", outcome.now);
  }
  if (outcome.inventory) state.set("inventory", *outcome.inventory);
  if (outcome.join_requests) state.set("club_join_requests", *outcome.join_requests);
  state.set("club_donate_tried", DynObject{{"day", outcome.tried_day}, {"ids", outcome.tried_ids}});
  if (club && club->is_object() && outcome.in_club) club_annotate(state, *club, outcome.tried_ids);
  // Stored again so that the saved club also holds the fields from club_annotate.
  if (club) state.set("club", *club);
  return club;
}

}  // namespace velmor::activities
