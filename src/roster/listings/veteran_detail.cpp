/*
 * Turns a veteran's sparks, its own and those of its family tree, into the summary and the detail
 * that the roster views show. The summary picks the best own spark of three categories. The detail
 * starts from that summary and adds the sparks grouped by generation, totalled by category and
 * merged by name, together with the evaluation and whether to keep the veteran. The totals and the
 * merged list are made from one reading of the tree, so they cover the same sparks.
 */
#include "roster/listings/veteran_detail.h"

#include <algorithm>

#include "core/value/lenient.h"
#include "core/value/lookups.h"
#include "data/lookup/family_positions.h"
#include "roster/veterans/veteran_evaluation.h"
#include "roster/veterans/veteran_fields.h"

namespace velmor::roster {
namespace {

// Label and category keep the type that the record gives them, which need not be text. Code that
// sorts or keys by them has to convert them first.
struct Spark {
  DynValue label;
  DynValue category;
  i64 stars = 0;
};

Spark spark_of(const DynValue& factor) {
  return {.label = py_or(py_dict_get(factor, "name"), ""),
          .category = py_or(factor["category"], "other"),
          .stars = py_int_or_zero(factor["stars"])};
}

DynArray spark_entries(const DynValue& veteran, std::string_view node) {
  DynArray entries;
  for (const DynValue& factor : node_factors(veteran, node)) {
    const auto [label, category, stars] = spark_of(factor);
    entries.push_back(DynObject{{"label", label}, {"stars", stars}, {"cat", category}});
  }
  return entries;
}

// The veteran itself, and each forebear that has sparks.
DynArray generations(const DynValue& veteran) {
  const auto generation = [&](std::string_view node, std::string_view who) {
    return DynObject{{"who", who},
                     {"name", py_or(veteran["tree"][node]["name"], "")},
                     {"sparks", spark_entries(veteran, node)}};
  };
  // The veteran comes first and is listed even without sparks, while a forebear without any is
  // dropped.
  DynArray listed{generation("self", "Self")};
  for (const data::FamilyPosition& position : data::kAncestorPositions) {
    DynObject entry = generation(position.key, position.label);
    if (entry["sparks"].truthy()) listed.emplace_back(std::move(entry));
  }
  return listed;
}

std::vector<Spark> lineage_sparks(const DynValue& veteran) {
  std::vector<Spark> sparks;
  for (const DynValue* node : tree_nodes(veteran)) {
    for (const DynValue& factor : py_items((*node)["factors"])) {
      sparks.push_back(spark_of(factor));
      // The category becomes a key of the totals, so a list or an object is refused here, before
      // anything is summed. The label is held to the same rule.
      py_require_hashable(sparks.back().category);
      py_require_hashable(sparks.back().label);
    }
  }
  return sparks;
}

DynObject stars_by_category(const std::vector<Spark>& sparks) {
  DynObject totals;
  for (const Spark& spark : sparks) {
    // The first spark of a category starts its total at 0, and the reference then updates it in
    // place: 2 and 3 stars give 5. Sums stop at the integer limit instead of wrapping.
    DynValue& total = totals.set_default(py_dict_key_text(spark.category, false), 0);
    total = saturating_add(py_int(total), spark.stars);
  }
  return totals;
}

// Each named spark once, with the stars of all its carriers; the most stars first.
DynArray merged_sparks(const std::vector<Spark>& sparks) {
  std::vector<Spark> merged;
  for (const Spark& spark : sparks) {
    // A spark without a name is left out here but still counts in the totals by category.
    if (!spark.label.truthy()) continue;
    const auto same = std::ranges::find_if(merged, [&](const Spark& other) {
      // Both must match, so one name under two categories stays two entries.
      return other.label == spark.label && other.category == spark.category;
    });
    if (same == merged.end()) {
      merged.push_back(spark);
    } else {
      same->stars = saturating_add(same->stars, spark.stars);
    }
  }
  std::ranges::stable_sort(merged, [](const Spark& a, const Spark& b) {
    // Equal stars are ordered by label, as text. The stable sort leaves entries with the same
    // label in the order in which they were first met.
    return a.stars != b.stars ? a.stars > b.stars : py_str(a.label) < py_str(b.label);
  });
  DynArray entries;
  for (const auto& [label, category, stars] : merged) {
    entries.push_back(DynObject{{"label", label}, {"cat", category}, {"stars", stars}});
  }
  return entries;
}

}  // namespace

DynValue best_self_spark(const DynValue& veteran, std::string_view category) {
  DynValue best;
  for (const DynValue& factor : self_factors(veteran)) {
    if (py_dict_get(factor, "category").text() != category) continue;
    const i64 stars = quiet_int(factor["stars"]);
    // The first match is taken even with 0 stars, and a later one must have strictly more to
    // replace it. The result is null only when no factor has the category.
    if (best.is_null() || stars > py_int(best["stars"])) {
      best = DynObject{{"name", py_or(factor["name"], "")}, {"stars", stars}};
    }
  }
  return best;
}

i64 self_stat_spark_stars(const DynValue& veteran) {
  // Without a stat spark the lookup yields null, which reads as 0; a negative count is raised to 0
  // as well.
  return std::max<i64>(quiet_int(best_self_spark(veteran, "stat")["stars"]), 0);
}

DynValue veteran_summary(const DynValue& veteran) {
  return DynObject{{"instance_id", veteran_instance_id(veteran)},
                   {"card_id", veteran["card_id"]},
                   {"name", py_or(veteran["name"], "Unknown")},
                   {"rank_score", veteran_rank_score(veteran)},
                   {"blue", best_self_spark(veteran, "stat")},
                   {"pink", best_self_spark(veteran, "aptitude")},
                   {"green", best_self_spark(veteran, "unique")},
                   {"lineage_stars", lineage_star_total(veteran)}};
}

DynValue veteran_detail(const DynValue& veteran, const RankScoreStats& stats) {
  const std::vector<Spark> sparks = lineage_sparks(veteran);
  const auto [reason, score, hard] = veteran_evaluate(veteran, stats);
  const bool shielded = rank_meets_threshold(veteran, stats);
  DynValue detail = veteran_summary(veteran);
  // Any one of three grounds sets "keep": a score of at least kSolidParentScore, a shielding rank,
  // or a missing rank, which is thus not held against the veteran. The score limit here is fixed
  // and does not follow the threshold that a cull may ask for.
  detail.ensure_object().update(
      {{"ownSparks", spark_entries(veteran, "self")},
       {"gens", generations(veteran)},
       {"lineageByCat", stars_by_category(sparks)},
       {"lineageSparks", merged_sparks(sparks)},
       {"score", score},
       {"reason", reason},
       {"hard", hard},
       {"shielded", shielded},
       {"keep", score >= kSolidParentScore || shielded || rank_missing(veteran)}});
  return detail;
}

}  // namespace velmor::roster
