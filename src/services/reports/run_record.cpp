/*
 * Flattens one finished career into a single object with a fixed order of members. The builder
 * first settles the values that have more than one possible source (deck record, grade, factor
 * ids, sparks, card, wins) and then writes the members in one pass. The helpers prefer what the
 * caller passed in, so the deck, grade and factor hooks of the host are asked only when the input
 * has nothing to offer. Values taken over from the summary, the run and the report pass through
 * json_clean on their way into the record.
 */
#include "services/reports/run_record.h"
#include "services/notifications/career_report_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/value/value.h"
#include "data/tables/rank_grades.h"
#include "services/reports/career_embed.h"
#include "services/reports/report_catalog.h"

namespace velmor::services {
namespace {

// A copy in which no float that is not finite survives, as the JSON form would have it.
DynValue json_clean(const DynValue& value) {
  // NaN and the infinities become an empty value. Integers are no floats and fall through to the
  // end unchanged.
  if (value.is_float()) return std::isfinite(*value.as_number()) ? value : DynValue();
  if (value.is_array()) {
    DynArray items;
    for (const DynValue& item : value.items()) items.push_back(json_clean(item));
    return items;
  }
  if (value.is_object()) {
    DynObject members;
    for (const auto& [key, member] : value.members()) members.set(key, json_clean(member));
    return members;
  }
  return value;
}

// The caller's own text wins, then the summary's grade, then one worked out from the rank score. A
// score that is not truthy is not looked up at all, so it gives no grade rather than the lowest
// one.
DynValue grade_of(const RunRecordInput& input, const ReportHooks& host) {
  if (input.grade_text && !input.grade_text->empty()) return *input.grade_text;
  DynValue grade = input.career_summary["grade"];
  const DynValue& rank_score = input.career_summary["rank_score"];
  if (!grade.truthy() && rank_score.truthy()) {
    if (const auto score = attempt([&] { return py_int_wide(rank_score); })) {
      if (auto label = host.rank_label_of(*score)) {
        grade = *label;
      } else {
        // The table takes a 64-bit number, so a wider score is clamped first: 2^70 becomes the
        // largest i64 instead of wrapping round to some other value.
        const i64 held = static_cast<i64>(std::clamp<i128>(*score, std::numeric_limits<i64>::min(),
                                                           std::numeric_limits<i64>::max()));
        grade = data::rank_grade_of_value(DynValue(held));
      }
    } else {
      // A score that does not convert costs only the grade, not the whole record.
      grade = nullptr;
    }
  }
  return grade.truthy() ? grade : DynValue();
}

// Falsy ids are dropped; the others keep their order and their duplicates. A truthy value that
// py_list refuses throws on to the caller.
DynArray factor_ids_of(const DynValue& summary) {
  DynArray ids;
  if (!summary["factor_ids"].truthy()) return ids;
  for (DynValue& id : py_list(summary["factor_ids"])) {
    if (id.truthy()) ids.push_back(std::move(id));
  }
  return ids;
}

// The host is asked for details only when the caller gave none and there is at least one id. If
// the details stay missing, are falsy or cannot be fetched, each id still gets an entry that holds
// nothing but "factor_id".
DynArray spark_entries(const RunRecordInput& input, const ReportHooks& host, const DynArray& ids) {
  std::optional<DynValue> details = input.factor_info;
  if (!details && !ids.empty()) {
    const DynValue* card = input.career_summary.find("card_id");
    details = attempt([&] { return host.factor_details(ids, card ? *card : DynValue()); });
  }
  DynArray entries;
  if (details && details->truthy()) {
    for (const DynValue& item : py_list(*details)) {
      // Items that are no objects are skipped. Once the details are truthy the ids are no longer
      // used, even if no item survives and the list stays empty.
      if (!item.is_object()) continue;
      entries.push_back(DynObject{{"factor_id", json_clean(item["id"])},
                                  {"name", json_clean(item["name"])},
                                  {"stars", json_clean(item["stars"])},
                                  {"category", json_clean(item["category"])}});
    }
    return entries;
  }
  for (const DynValue& id : ids) entries.push_back(DynObject{{"factor_id", json_clean(id)}});
  return entries;
}

// Empty slots are dropped, so an index here is not a slot number: [101, null, 103] gives [101,
// 103]. A truthy card that is no integer throws.
DynArray deck_ids_of(const DynValue& deck_record) {
  DynArray ids;
  if (!deck_record["deck"].truthy()) return ids;
  for (const DynValue& card : py_list(deck_record["deck"])) {
    if (card.truthy()) ids.push_back(py_int(card));
  }
  return ids;
}

// A falsy value becomes an empty array, so the members built with this are arrays even when
// nothing was reported.
DynValue listed(const DynValue& value) {
  return value.truthy() ? json_clean(DynValue(py_list(value))) : DynValue(DynArray{});
}

}  // namespace

DynValue career_run_record_build(const RunRecordInput& input, const ReportHooks& host, double now) {
  const DynValue deck_record =
      dict_or_empty(input.deck_info ? *input.deck_info : host.run_request_snapshot());
  const DynValue grade = grade_of(input, host);
  const DynArray ids = factor_ids_of(input.career_summary);
  DynArray sparks = spark_entries(input, host, ids);
  const DynValue& summary = input.career_summary;
  const DynValue card = summary["card_id"].truthy() ? summary["card_id"] : deck_record["card_id"];
  const DynArray deck = deck_ids_of(deck_record);
  // A run that is no object counts as absent: "run_id" and "run_time" are then empty and
  // "career_seconds" is 0.
  const DynValue* run = input.run.is_object() ? &input.run : nullptr;
  const i64 career_seconds =
      run && (*run)["career_seconds"].truthy() ? py_int((*run)["career_seconds"]) : 0;

  // A tally of 0 wins still takes precedence over the summary, because the optional is tested and
  // not its number. The expression yields a temporary, which the const reference keeps alive until
  // the function ends.
  const DynValue& wins = input.counts && input.counts->wins
                             ? DynValue(static_cast<i64>(*input.counts->wins))
                             : summary["wins"];
  DynObject record;
  // The hook gets an empty value in place of a falsy card, while "card_id" below keeps what was
  // found.
  record.set("trainee", host.trainee_name(card.truthy() ? card : DynValue()));
  record.set("card_id", json_clean(card));
  record.set("scenario", json_clean(summary["scenario_id"].truthy() ? summary["scenario_id"]
                                                                    : deck_record["scenario_id"]));
  record.set("preset", input.preset);
  record.set("grade", json_clean(grade));
  record.set("rank_score", json_clean(summary["rank_score"]));
  record.set("run_id", run ? json_clean((*run)["run_id"]) : DynValue());
  record.set("finished_at", utc_iso_seconds(now));
  record.set("stats", summary["stats"].truthy() ? json_clean(summary["stats"]) : DynObject{});
  record.set("fans", json_clean(summary["fans"]));
  record.set("sparks", std::move(sparks));
  // These are the summary's ids, so they can differ from "sparks", which may come from looked-up
  // details.
  record.set("spark_ids", json_clean(DynValue(ids)));
  record.set("skills", json_clean(summary["skill_count"]));
  record.set("skill_points_left", json_clean(summary["skill_point"]));
  record.set("skills_bought", listed(input.report["skills_bought_names"]));
  record.set("skills_refused", listed(input.report["skills_refused"]));
  record.set("races", json_clean(summary["race_count"]));
  record.set("wins", json_clean(wins));
  // The summary is no fallback here, so without a tally the member is empty and not 0.
  record.set("g1_wins", input.counts && input.counts->g1_wins
                            ? DynValue(static_cast<i64>(*input.counts->g1_wins))
                            : DynValue());
  record.set("race_results", listed(summary["race_results"]));
  record.set("deck", deck);
  record.set("support_cards", deck);
  record.set("training", DynObject{{"deck_id", json_clean(deck_record["deck_id"])},
                                   {"friend_card_id", json_clean(deck_record["friend_card_id"])}});
  record.set("run_time", run ? json_clean((*run)["total_run_time"]) : DynValue());
  record.set("career_seconds", career_seconds);
  return record;
}

}  // namespace velmor::services
