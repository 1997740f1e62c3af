/*
 * Turns the game's factor ids into named sparks, and the user's settings into wishes, then scores
 * sets of sparks against those wishes. A spark's name and kind come from the factor map where it
 * has them, and otherwise from the id itself. A wish is met by kind, name and stars together, and
 * the same test serves both the scoring and the text for the log. Scores are ordered by missed
 * must-haves first and by points second. The threshold for keeping a set without a reroll is the
 * user's own or is worked out from the wishes.
 */
#include "career/finish/spark_wishes.h"

#include <algorithm>
#include <cmath>

#include "core/value/lenient.h"
#include "core/value/value.h"

namespace velmor::career {
namespace {

// A factor id is the id of the spark times this, plus its stars.
constexpr i64 kStarsBase = 100;
constexpr i64 kMaxStars = 3;
// A weight may be 0: such a wish adds no points, but as a must-have it still counts when missed.
constexpr i64 kMaxWeight = 100;

// By their colour in the game, and by what they raise.
constexpr std::pair<std::string_view, SparkKind> kKindNames[] = {
    {"blue", SparkKind::Stat},         {"stat", SparkKind::Stat},    {"pink", SparkKind::Aptitude},
    {"aptitude", SparkKind::Aptitude}, {"green", SparkKind::Unique}, {"unique", SparkKind::Unique},
    {"white", SparkKind::Skill},       {"skill", SparkKind::Skill},  {"race", SparkKind::Race},
    {"scenario", SparkKind::Scenario}};

// For when the game data lacks them.
constexpr std::pair<i64, std::string_view> kWellKnownSparks[] = {{1, "Speed"},
                                                                 {2, "Stamina"},
                                                                 {3, "Power"},
                                                                 {4, "Guts"},
                                                                 {5, "Wit"},
                                                                 {11, "Turf"},
                                                                 {12, "Dirt"},
                                                                 {21, "Front Runner"},
                                                                 {22, "Pace Chaser"},
                                                                 {23, "Late Surger"},
                                                                 {24, "End Closer"},
                                                                 {31, "Sprint"},
                                                                 {32, "Mile"},
                                                                 {33, "Medium"},
                                                                 {34, "Long"},
                                                                 {30001, "URA Finale"},
                                                                 {30002, "Unity Cup"},
                                                                 {30003, "TS Climax Scenario"},
                                                                 {30004, "Our Grand Concert"},
                                                                 {30005, "Grandmasters"}};

SparkKind spark_kind_from_text(std::string_view text) {
  // The known names are in lower case, so " Blue " has to be trimmed and lowered to match. Text
  // that matches none becomes Other, and a wish of that kind is dropped from the list.
  const std::string name = ascii_lower(str_trim(text));
  for (const auto& [known, kind] : kKindNames) {
    if (known == name) return kind;
  }
  return SparkKind::Other;
}

// The game numbers each kind in a range of its own.
SparkKind spark_kind_from_id(i64 factor_id) {
  // The tests run from the largest ids down, as each one relies on those before it. With the stars
  // still in the id, 103 is a Stat, 1103 an Aptitude, and 3000102 gives 30 when divided by
  // 100'000, a Scenario.
  if (factor_id >= 10'000'000) return SparkKind::Unique;
  if (factor_id >= 1'000'000) {
    switch (factor_id / 100'000) {
      case 10: return SparkKind::Race;
      case 20:
      case 21: return SparkKind::Skill;
      case 30: return SparkKind::Scenario;
      default: return SparkKind::Other;
    }
  }
  if (factor_id >= 1'000) return SparkKind::Aptitude;
  return factor_id >= 100 && factor_id < 600 ? SparkKind::Stat : SparkKind::Other;
}

std::string well_known_name(i64 factor_id) {
  for (const auto& [id, name] : kWellKnownSparks) {
    // The division drops the stars: 3203 / 100 is 32, "Mile". An id that is not listed gets an
    // empty name, which meets no wish.
    if (id == factor_id / kStarsBase) return std::string(name);
  }
  return {};
}

Spark spark_from_factor_id(i64 factor_id, const DynValue& factor_map) {
  // The name and the category fall back separately, so an entry with only one of them still
  // supplies that one.
  const DynValue& entry = factor_map[std::to_string(factor_id)];
  return {.name = entry["name"].is_string() ? entry["name"].text() : well_known_name(factor_id),
          .factor_id = factor_id,
          .stars = factor_id % kStarsBase,
          .kind = entry["category"].is_string() ? spark_kind_from_text(entry["category"].text())
                                                : spark_kind_from_id(factor_id)};
}

// Numbers out of range are pulled into it and unreadable ones become 1: min_stars 5 turns into 3,
// min_stars 0 into 1, and weight 250 into 100. The lower bound of 1 star matters to the scoring,
// where 0 stars stands for a wish that is not met.
SparkWish spark_wish_read(const DynValue& row) {
  return {.name = std::string(str_trim(row["name"].text())),
          .kind = spark_kind_from_text(row["kind"].text()),
          .min_stars = std::clamp<i64>(value_as_int(row["min_stars"]).value_or(1), 1, kMaxStars),
          .weight = std::clamp<i64>(value_as_int(row["weight"]).value_or(1), 0, kMaxWeight),
          .must = switch_value_on(row["must"])};
}

// The name alone is not enough: a spark of the same name but another kind doesn't count. Only the
// case of ASCII letters is ignored.
bool meets(const Spark& spark, const SparkWish& wish) {
  return spark.kind == wish.kind && spark.stars >= wish.min_stars &&
         equals_ignoring_ascii_case(spark.name, wish.name);
}

}  // namespace

bool SparkScore::beats(const SparkScore& other) const {
  // Points never make up for a must-have: 2 points with none missed beat 30 points with one
  // missed. Equal scores beat each other in neither direction.
  if (missed_musts != other.missed_musts) return missed_musts < other.missed_musts;
  return points > other.points;
}

std::optional<i64> value_as_int(const DynValue& value) {
  if (value.is_string()) return parse_plain_int(str_trim(value.text()));
  // A half is rounded away from zero, so 2.5 becomes 3.
  if (value.is_float()) return saturating_int(std::round(*value.as_number()));
  if (value.is_int()) return json_number_as_int(value);
  return try_int(value);
}

SparkSet spark_set_read(const DynValue& sets, i64 lottery_id, const DynValue& factor_map) {
  // The first row with the id is taken. A row whose lottery_id can't be read counts as 0, which
  // matches neither set 1 nor set 2.
  const auto set = std::ranges::find(sets.items(), lottery_id, [](const DynValue& row) {
    return value_as_int(row["lottery_id"]).value_or(0);
  });
  SparkSet sparks;
  if (set == sets.items().end()) return sparks;
  for (const DynValue& factor : (*set)["factor_info_array"].items()) {
    const auto id = value_as_int(factor["factor_id"]);
    // An empty optional compares as less than 1, so this skips unreadable ids as well as zero and
    // negative ones, and the dereference is sound.
    if (id >= 1) sparks.push_back(spark_from_factor_id(*id, factor_map));
  }
  return sparks;
}

SparkWishList::SparkWishList(const DynValue& settings)
    : good_enough_(std::max<i64>(value_as_int(settings["spark_good_enough"]).value_or(0), 0)) {
  for (const DynValue& row : settings["spark_wants"].items()) {
    SparkWish wish = spark_wish_read(row);
    // A wish without a known kind or a name is left out. This also keeps sparks with an empty
    // name, or of kind Other, from ever meeting a wish.
    if (wish.kind != SparkKind::Other && !wish.name.empty()) wishes_.push_back(std::move(wish));
  }
}

SparkScore SparkWishList::score(const SparkSet& set) const {
  SparkScore score;
  for (const SparkWish& wish : wishes_) {
    // Only the best matching spark counts for a wish, not the sum: Speed at 3* and at 1* with
    // weight 10 give 30 points. One spark can still score for several wishes.
    i64 stars = 0;
    for (const Spark& spark : set) {
      if (meets(spark, wish)) stars = std::max(stars, spark.stars);
    }
    score.points += stars * wish.weight;
    if (stars == 0 && wish.must) ++score.missed_musts;
  }
  return score;
}

// Unless the user names a score: with must-haves, meeting them is enough; without, meeting any
// wish.
i64 SparkWishList::threshold() const {
  if (good_enough_ > 0) return good_enough_;
  // A threshold of 0 leaves the decision to the missed must-haves, which is_good_enough tests by
  // itself.
  if (std::ranges::any_of(wishes_, &SparkWish::must)) return 0;
  std::optional<i64> least;
  for (const SparkWish& wish : wishes_) {
    const i64 points = wish.min_stars * wish.weight;
    // Wishes of weight 0 are passed over, since they would pull the threshold to 0. Wishes of 2
    // stars at weight 5 and 1 star at weight 3 give 10 and 3, so 3 points are enough. If no wish
    // has any weight, the answer is 0 and every set passes.
    if (points > 0 && (!least || points < *least)) least = points;
  }
  return least.value_or(0);
}

bool SparkWishList::is_good_enough(const SparkScore& score) const {
  // Must-haves are required even when the user named a score and the points reach it.
  return score.missed_musts == 0 && score.points >= threshold();
}

std::string SparkWishList::matches_text(const SparkSet& set) const {
  SparkSet matches = set;
  std::erase_if(matches, [&](const Spark& spark) {
    return std::ranges::none_of(wishes_, [&](const SparkWish& wish) { return meets(spark, wish); });
  });
  // Most stars come first, hence the minus sign; among equal stars the lower factor id leads.
  std::ranges::stable_sort(
      matches, {}, [](const Spark& spark) { return std::pair(-spark.stars, spark.factor_id); });
  std::vector<std::string> texts;
  for (const Spark& spark : matches)
    texts.push_back(fmt::format("{} {}*", spark.name, spark.stars));
  return texts.empty() ? "none of your list" : join(texts, ", ");
}

// The order of the arguments matters: the kept set's numbers are printed first. The branches
// follow the order of beats, so the text names what decided.
std::string spark_comparison_text(const SparkScore& kept, const SparkScore& other) {
  if (kept.missed_musts != other.missed_musts) {
    return fmt::format("must-haves missed {} vs {}, your list scores {} vs {}", kept.missed_musts,
                       other.missed_musts, kept.points, other.points);
  }
  // With equal must-haves and equal points the second set can't have won, so the kept one is set
  // 1, as the text says.
  if (kept.points == other.points) {
    return fmt::format("your list scores {} for both - a tie keeps set 1", kept.points);
  }
  return fmt::format("your list scores {} vs {}", kept.points, other.points);
}

}  // namespace velmor::career
