/*
 * Builds the dashboard's replies about an account's veterans: which could be deleted, their
 * summaries or details, and a score for each. Every public function lets roster_not_ready answer
 * first and reads the list only after that. For culls and scores, the keep list under the chosen
 * parent rule tells who is protected, while the rank statistics of the whole roster tell who is
 * shielded by rank. Both kinds of cull end in the same reply builder and differ there in how the
 * ids were chosen and in the limit reported.
 */
#include "roster/listings/parent_views.h"

#include <algorithm>
#include <cmath>

#include "core/ranges.h"
#include "core/value/lenient.h"
#include "data/tables/rank_grades.h"
#include "roster/listings/veteran_detail.h"
#include "roster/veterans/cleanup_plan.h"
#include "roster/veterans/delete_batches.h"
#include "roster/veterans/roster_replies.h"
#include "roster/veterans/veteran_evaluation.h"

namespace velmor::roster {
namespace {

constexpr i64 kRankScoreOfA = 10'000;
constexpr double kSecondsPerHour = 3600;

// Only 0 stands for the usual score; a negative threshold is used as given.
i64 keep_threshold_of(i64 threshold) { return threshold != 0 ? threshold : kSolidParentScore; }

// Nothing when no part of the text is an integer. One beyond 64 bits is a request that names
// nobody.
std::optional<std::vector<i64>> requested_ids(std::string_view text) {
  std::optional<std::vector<i64>> ids;
  for (const std::string_view part : split(text, ",")) {
    const auto id = try_parse_int(part);
    // Parts that are not integers are skipped, so "abc,7" asks for 7 and "abc" alone gives
    // nothing. A number too long for 64 bits fails to parse but is still all digits: it creates
    // the list without adding to it, and the reply shows no veteran rather than the whole roster.
    if (!id && !py_str_isdecimal(lstrip_chars(py_strip(part), "+-"))) continue;
    if (!ids) ids.emplace();
    if (id) ids->push_back(*id);
  }
  return ids;
}

DynArray labelled_details(const DynArray& veterans, const VeteranIds& selected,
                          const std::vector<i64>& ids) {
  const RankScoreStats stats = rank_score_stats(veterans);
  const auto index = instance_index(veterans);
  const VeteranFlags kept = veteran_flags_eval(veterans, selected);
  DynArray details;
  for (const i64 id : ids) {
    // Ids that are not in the roster are left out silently. The others keep the order of the
    // request, and an id asked for twice is listed twice.
    if (!index.contains(id)) continue;
    const KeepReason* reason = find_in(kept, id);
    details.push_back(veteran_detail(*index.at(id), stats));
    details.back().set("protected", reason ? DynValue(keep_label(*reason)) : DynValue());
  }
  return details;
}

// The hours count back from now, in seconds: with now at 100000 and 2 hours, the cutoff is 92800
// and a veteran created exactly then still counts. Zero hours match nobody, and neither does a
// creation time that is missing or not positive.
bool trained_within(const DynValue& veteran, i64 hours, double now) {
  const i64 created = quiet_int(veteran["create_date"]);
  const i64 cutoff = saturating_int(std::trunc(now) - static_cast<double>(hours) * kSecondsPerHour);
  return hours != 0 && created > 0 && created >= cutoff;
}

// Exactly one star counts as weak; a veteran without a stat spark has 0 and is not caught by that
// test. A missing rank is not taken for a low one, so it does not make a veteran subpar.
bool is_subpar(const DynValue& veteran) {
  return self_stat_spark_stars(veteran) == 1 ||
         (!rank_missing(veteran) && veteran_rank_score(veteran) < kRankScoreOfA);
}

std::vector<i64> cull_ids(const DynArray& veterans, const VeteranFlags& kept,
                          const CullQuery& query, double now) {
  const RankScoreStats stats = rank_score_stats(veterans);
  std::vector<i64> ids;
  if (query.mode == "auto") {
    const auto index = instance_index(veterans);
    ids = cull_order(veterans, kept);
    // Erasing keeps the order that cull_order gave. A score equal to the threshold is kept, so
    // only lower ones are proposed.
    std::erase_if(ids, [&](i64 id) {
      return veteran_evaluate(*index.at(id), stats).score >= keep_threshold_of(query.threshold);
    });
    return ids;
  }
  for (const DynValue& veteran : veterans) {
    const i64 id = veteran_instance_id(veteran);
    // These tests come before the mode is looked at, so neither "age" nor "subpar" can propose a
    // protected veteran or one shielded by rank. Without an id a veteran could not be named in the
    // reply.
    if (id == 0 || kept.contains(id) || rank_meets_threshold(veteran, stats)) continue;
    if ((query.mode == "age" && trained_within(veteran, query.max_age_hours, now)) ||
        (query.mode == "subpar" && is_subpar(veteran))) {
      ids.push_back(id);
    }
  }
  return ids;
}

// `limit` is the figure that the choice went by.
DynValue cull_reply(const DynArray& veterans, const VeteranFlags& kept, const std::vector<i64>& ids,
                    std::string_view mode, const DynMember& limit) {
  const RankScoreStats stats = rank_score_stats(veterans);
  const auto index = instance_index(veterans);
  DynArray details;
  // The ids must come from this same roster, because at() fails for an id that the index does not
  // hold.
  for (const i64 id : ids) details.push_back(veteran_detail(*index.at(id), stats));
  // The proposal is not cut to delete_max: flagged_total can be larger, and the caller sees both
  // figures. protected_count is the size of the keep list, whatever was proposed.
  return DynObject{{"success", true},
                   {"mode", mode},
                   {"instance_ids", ids},
                   {"parents", std::move(details)},
                   {"flagged_total", ids.size()},
                   {"delete_max", kDeleteChunkSize},
                   limit,
                   {"protected_count", kept.size()},
                   {"total", veterans.size()}};
}

// Null for a veteran that nothing protects.
DynValue protect_reason(const DynValue& veteran, const VeteranFlags& kept,
                        const VeteranIds& queued_locks) {
  const i64 id = veteran_instance_id(veteran);
  // A queued lock goes before any keep reason, but only until the veteran's own record shows it as
  // locked. From then on the keep list gives the reason.
  if (queued_locks.contains(id) && !veteran["is_locked"].truthy()) {
    return "queued to protect - protected after this career";
  }
  const KeepReason* reason = find_in(kept, id);
  return reason ? DynValue(keep_label(*reason)) : DynValue();
}

DynValue score_row(const DynValue& veteran, const RankScoreStats& stats,
                   const DynValue& protection) {
  const i64 rank_score = veteran_rank_score(veteran);
  const VeteranEvaluation evaluation = veteran_evaluate(veteran, stats);
  // "shielded" goes by rank and "protected" by the keep list or a queued lock, so a row can have
  // one without the other. A missing rank is shown as "-" so that its score is not graded.
  return DynObject{
      {"instance_id", veteran_instance_id(veteran)},
      {"card_id", veteran["card_id"]},
      {"name", py_or(veteran["name"], "Unknown")},
      {"rank_score", rank_score},
      {"rank_label", rank_missing(veteran) ? "-" : data::rank_grade_of_score(rank_score)},
      {"score", evaluation.score},
      {"reason", evaluation.reason},
      {"hard", evaluation.hard},
      {"shielded", rank_meets_threshold(veteran, stats)},
      {"fav", veteran["is_saved"].truthy()},
      {"locked", veteran["is_locked"].truthy()},
      {"protected", !protection.is_null()},
      {"protect_reason", protection},
      {"create_date", py_or(veteran["create_date"], 0)}};
}

}  // namespace

DynValue cull_candidates(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                         const CullQuery& query, ParentRule rule, double now) {
  // With a positive rank_min the score threshold plays no part, and the reply carries keep_rating
  // in place of keep_threshold.
  if (query.rank_min > 0 && query.mode == "auto") {
    return auto_cull_candidates(veterans, selected, query.rank_min, rule);
  }
  if (auto refusal = roster_not_ready(veterans)) return *refusal;
  const VeteranFlags kept = veteran_keep_list(*veterans, selected, rule);
  return cull_reply(*veterans, kept, cull_ids(*veterans, kept, query, now), query.mode,
                    {"keep_threshold", keep_threshold_of(query.threshold)});
}

DynValue auto_cull_candidates(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                              i64 keep_rating, ParentRule rule) {
  if (auto refusal = roster_not_ready(veterans)) return *refusal;
  const VeteranFlags kept = veteran_keep_list(*veterans, selected, rule);
  const auto index = instance_index(*veterans);
  const auto rank_of = [&](i64 id) { return veteran_rank_score(*index.at(id)); };

  std::vector<i64> ids = cull_order(*veterans, kept);
  // A rank equal to keep_rating is kept: at 9000, a veteran of 8999 is proposed and one of 9000 is
  // not.
  std::erase_if(ids, [&](i64 id) { return rank_of(id) >= keep_rating; });
  // The sort is stable, so veterans of equal rank stay in the order of cull_order.
  std::ranges::stable_sort(ids, {}, rank_of);
  return cull_reply(*veterans, kept, ids, "auto", {"keep_rating", keep_rating});
}

DynValue parent_summaries(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                          std::string_view ids_text) {
  if (auto refusal = roster_not_ready(veterans)) return *refusal;
  DynValue reply = DynObject{{"success", true},
                             {"parents", DynArray{}},
                             {"keep_threshold", kSolidParentScore},
                             {"delete_max", kDeleteChunkSize}};
  // A text without any integer, such as an empty one, falls through to the summaries. Only that
  // reply has a "total".
  if (const auto ids = requested_ids(ids_text)) {
    reply.set("parents", labelled_details(*veterans, selected, *ids));
    return reply;
  }
  for (const DynValue& veteran : *veterans) reply.slot("parents").push(veteran_summary(veteran));
  reply.set("total", veterans->size());
  return reply;
}

DynValue roster_scores(const std::optional<DynArray>& veterans, const VeteranIds& selected,
                       const VeteranIds& queued_locks, i64 threshold, ParentRule rule) {
  if (auto refusal = roster_not_ready(veterans)) return *refusal;
  const VeteranFlags kept = veteran_keep_list(*veterans, selected, rule);
  const RankScoreStats stats = rank_score_stats(*veterans);
  DynArray rows;
  for (const DynValue& veteran : *veterans) {
    // Veterans without an id get no row, so the total below can be smaller than the roster.
    if (veteran_instance_id(veteran) == 0) continue;
    rows.push_back(score_row(veteran, stats, protect_reason(veteran, kept, queued_locks)));
  }
  // Taken before the rows are moved into the reply, since their size could not be relied on
  // afterwards.
  const size_t total = rows.size();
  // A shield_rank of 0 means that the statistics gave no threshold.
  DynObject reply{{"success", true},
                  {"roster", std::move(rows)},
                  {"keep_threshold", keep_threshold_of(threshold)},
                  {"delete_max", kDeleteChunkSize},
                  {"protected_count", kept.size()},
                  {"shield_rank", saturating_int(stats.threshold.value_or(0))},
                  {"total", total}};
  // When the counts cannot be made, the reply still goes out, without these three keys. Readers
  // must not expect parent_rule to be there in every case.
  if (const auto counts = attempt([&] { return veteran_keep_counts(*veterans, selected); })) {
    reply.update({{"parent_rule", rule == ParentRule::Strict ? "strict" : "relaxed"},
                  {"protected_strict", counts->strict},
                  {"protected_relaxed", counts->relaxed}});
  }
  return reply;
}

}  // namespace velmor::roster
