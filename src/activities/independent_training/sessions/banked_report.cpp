/*
 * Turns the facts of one banked career into the single object that the report carries. The summary
 * is worked out first and may be missing; the deck, rank score and session figures are then read
 * from the career and the runner's status, and the summary fills in for a card id or rank score
 * that the career lacks. Failures are handled at two levels: optional figures fall back to a
 * default where they are read, while an error in a required one reaches the outer catch and leaves
 * no report at all.
 */
#include "activities/independent_training/sessions/banked_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "career/finish/finish_summary.h"
#include "core/log/log.h"
#include "core/text/numbers.h"
#include "core/value/value.h"
#include "data/tables/rank_grades.h"

namespace velmor::activities {

namespace {

constexpr Logger kLog("independent");
// The deck holds positions 1 to 5; the borrowed card sits at 6.
constexpr i64 kBorrowedPosition = 6;
// The ceiling for scores too large for 64 bits: 9223372036854775808 is held to
// 9223372036854775807.
constexpr i64 kMaxI64 = std::numeric_limits<i64>::max();

// A member copied as found; null when the value is no object or lacks it.
DynValue as_found(const DynValue& value, std::string_view key) { return value[key]; }

// int(value) held to the signed range, for a score that may be written as a huge number.
std::optional<i64> capped_int(const DynValue& value) {
  // The number is read in 128 bits first so that the cap applies before the narrowing cast;
  // casting first would let a huge score wrap to a wrong value.
  try {
    const i128 wide = py_int_wide(value);
    return static_cast<i64>(std::min<i128>(wide, kMaxI64));
  } catch (const Error&) {
    return std::nullopt;
  }
}

// Maps target_id, written as text, to its evaluation. Entries without a target are skipped, and a
// later entry for the same target replaces the earlier one. A value that doesn't convert throws,
// which career_summary_of turns into a missing summary.
DynValue evaluations_of(const DynValue& chara) {
  DynValue evaluations = DynObject{};
  if (!chara.is_object() || !chara["evaluation_info_array"].truthy()) return evaluations;
  for (const DynValue& element : py_list(chara["evaluation_info_array"])) {
    if (!element.is_object() || !element["target_id"].truthy()) continue;
    const i64 id = py_int_or_zero(element["target_id"]);
    evaluations.set(std::to_string(id), py_int_or_zero(element["evaluation"]));
  }
  return evaluations;
}

// Catches its own errors so that a summary that can't be built costs just the summary; the report
// then carries null in its place.
std::optional<DynValue> career_summary_of(const ItBankedFacts& facts) {
  try {
    const DynValue evaluations = evaluations_of(facts.chara);
    auto summary = career::career_finish_summary(facts.finish_reply.value_or(DynValue()),
                                                 facts.summary_skill_points, evaluations);
    return summary;
  } catch (const Error& error) {
    kLog.debug("banked-career summary unavailable: {}", error.what());
    return std::nullopt;
  }
}

struct DeckCards {
  DynArray deck;
  i64 friend_card = 0;
};

// Orders the cards by position, then splits them: with ids 30, 20 and 10 at positions 6, 2 and 1,
// the deck is 10, 20 and the friend card 30. A card without a position counts as 0 and so lands at
// the front of the deck; positions above 6 are left out.
DeckCards deck_of(const DynValue& chara) {
  DynArray cards;
  if (chara.is_object() && chara["support_card_array"].truthy()) {
    cards = py_list(chara["support_card_array"]);
  }
  // Points into `cards`, so that array must stay unchanged until the last loop is done.
  std::vector<std::pair<i64, const DynValue*>> placed;
  for (const DynValue& card : cards) {
    if (!card.is_object() || !card["support_card_id"].truthy()) continue;
    placed.emplace_back(py_int_or_zero(card["position"]), &card);
  }
  // A stable sort keeps cards that share a position in the order the game listed them, which also
  // decides which of two cards at position 6 counts as the borrowed one.
  std::ranges::stable_sort(placed, {}, &std::pair<i64, const DynValue*>::first);

  DeckCards result;
  bool friend_found = false;
  for (const auto& [position, card] : placed) {
    const i64 id = py_int((*card)["support_card_id"]);
    if (position < kBorrowedPosition) {
      result.deck.push_back(id);
    } else if (position == kBorrowedPosition && !friend_found) {
      result.friend_card = id;
      friend_found = true;
    }
  }
  return result;
}

// The career's own score wins when it reads as a positive number; otherwise the summary's is used,
// raised to 0 if negative. The result is never below 0.
i64 rank_score_of(const DynValue& chara, const std::optional<DynValue>& summary) {
  if (chara["rank_score"].truthy()) {
    if (auto score = capped_int(chara["rank_score"]); score && *score > 0) return *score;
  }
  if (summary && summary->is_object() && (*summary)["rank_score"].truthy()) {
    return std::max<i64>(capped_int((*summary)["rank_score"]).value_or(0), 0);
  }
  return 0;
}

i64 whole_seconds(const DynValue& value) { return saturating_int(py_float(value)); }

// An agenda figure that doesn't convert becomes 0, so it can't cost the whole report.
i64 agenda_int(const DynValue& agenda, std::string_view key) {
  try {
    return py_int_or_zero(agenda[key]);
  } catch (const Error&) {
    return 0;
  }
}

}  // namespace

// Unreadable, zero and negative scores, and scores that the grade table has no entry for, all end
// as "?".
std::string grade_label_of(const DynValue& rank_score) {
  if (!rank_score.truthy()) return "?";
  const auto score = capped_int(rank_score);
  if (!score || *score <= 0) return "?";
  const auto grade = data::rank_grade_of_value(DynValue(*score));
  return grade && !grade->empty() ? std::string(*grade) : "?";
}

DynValue member_or_empty(const DynValue& value, std::string_view key) {
  if (value.is_object() && value[key].truthy()) return value[key];
  return "";
}

std::optional<DynValue> it_banked_report(const ItBankedFacts& facts) {
  // Anything but an object is replaced by null, so the member reads below find null instead of
  // failing on another type.
  const DynValue& chara = facts.chara.is_object() ? facts.chara : DynValue::null();
  const std::optional<DynValue> summary = career_summary_of(facts);
  try {
    const DeckCards cards = deck_of(chara);
    const DynValue summary_card =
        summary && summary->is_object() ? (*summary)["card_id"] : DynValue();
    DynValue deck_meta =
        DynObject{{"card_id", chara["card_id"].truthy() ? chara["card_id"] : summary_card},
                  {"deck", cards.deck},
                  {"friend_card_id", cards.friend_card},
                  {"scenario_id", as_found(chara, "scenario_id")}};

    const i64 rank_score = rank_score_of(chara, summary);
    const DynValue& status = facts.status.is_object() ? facts.status : DynValue::null();
    // 0 stands for an unknown end time; a value that doesn't read keeps it, and the report then
    // has no run_id.
    i64 session_ends_at = 0;
    try {
      if (!status["session_ends_at"].is_null())
        session_ends_at = whole_seconds(status["session_ends_at"]);
    } catch (const Error&) {
    }
    const DynValue agenda = status["agenda"];
    // A missing or zero length counts as 3000 seconds. Unlike the end time, an unreadable length
    // isn't caught here and gives up the report.
    const i64 session_seconds =
        status["session_seconds"].truthy() ? whole_seconds(status["session_seconds"]) : 3000;
    // The status count plus one for this career: a stored 4 is reported as 5. An unreadable count
    // leaves 1.
    i64 sessions_completed = 1;
    try {
      sessions_completed = py_int_or_zero(status["sessions_completed"]) + 1;
    } catch (const Error&) {
    }

    // Built from the account and the session's end, so the same session gives the same id again:
    // viewer 12 and end 1700 make "idle-12-1700".
    DynValue run_id = session_ends_at != 0
                          ? DynValue(fmt::format("idle-{}-{}", facts.viewer_id, session_ends_at))
                          : DynValue();
    DynValue report = DynObject{};
    report.set("career_summary", summary.value_or(DynValue()));
    report.set("deck_meta", std::move(deck_meta));
    report.set("turn", as_found(chara, "turn"));
    report.set("run_id", std::move(run_id));
    // Copied from the career alone; the fallback to the summary's card applies to deck_meta only.
    report.set("card_id", as_found(chara, "card_id"));
    report.set("grade", grade_label_of(rank_score));
    report.set("fans", py_int_or_zero(chara["fans"]));
    report.set("rank_score", rank_score);
    report.set("scenario_id", py_int_or_zero(chara["scenario_id"]));
    // Stats are copied without conversion, so an odd value is passed on as it is and doesn't stop
    // the report.
    for (const char* stat : {"speed", "stamina", "power", "guts", "wiz"}) {
      report.set(stat, as_found(chara, stat));
    }
    report.set("skills_bought", facts.skills_bought);
    report.set("skill_points", facts.report_skill_points);
    report.set("sessions_completed", sessions_completed);
    report.set("session_seconds", session_seconds);
    report.set("session_ends_at", session_ends_at);
    report.set("races_accepted", agenda_int(agenda, "races_accepted"));
    report.set("races_requested", agenda_int(agenda, "races_requested"));
    for (const char* key : {"race_source", "skill_source", "focus", "ground"}) {
      report.set(key, member_or_empty(agenda, key));
    }
    report.set("tp", agenda_int(agenda, "tp"));
    return report;
  } catch (const Error& error) {
    kLog.debug("banked-career report not built: {}", error.what());
    return std::nullopt;
  }
}

}  // namespace velmor::activities
