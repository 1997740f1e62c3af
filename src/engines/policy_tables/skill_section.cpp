// The skill tables: a score per stat value, and per skill its rating, whether it is unique, and
// up to four condition slots with the running style and distance type that they name, the rating
// scaled by the fit grades of both.
#include <fmt/core.h>

#include <array>
#include <cmath>
#include <optional>

#include "core/text/numbers.h"
#include "engines/policy_tables/section_writer.h"
#include "engines/policy_tables/skill_options.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_sections.h"

namespace velmor::engines {
namespace {

constexpr int kStatTop = 2500;
constexpr int kSlots = 4;
constexpr int kGrades = 4;
// How well a running style or distance suits the trainee, from the best grade down.
constexpr double kFitFactors[kGrades] = {1.1, 0.9, 0.8, 0.7};
constexpr i64 kFirstSharedSkill = 200000;
// The skill-option counts that the engine's tables are laid out for.
constexpr i64 kOptionCap = 4096;
constexpr i64 kGroupMax = 64;

// The score grows by these tenths per point: one step every 50 points up to 1200, every 10 up to
// 2000, and past that one more every 25.
constexpr i64 kLowIncrements[] = {5,  8,  10, 13, 16, 18, 21, 24, 26, 28, 29, 30, 31,
                                  33, 34, 35, 39, 41, 42, 43, 52, 55, 66, 68, 68};
constexpr i64 kHighIncrements[] = {
    79,  80,  81,  83,  84,  85,  86,  88,  89,  90,  92,  93,  94,  96,  97,  98,  100,
    101, 102, 103, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 119, 121, 122,
    123, 124, 126, 127, 128, 130, 131, 132, 134, 135, 136, 138, 139, 140, 141, 143, 144,
    145, 147, 148, 149, 151, 152, 153, 155, 156, 157, 159, 160, 161, 162, 164, 165, 166,
    168, 169, 170, 172, 173, 174, 176, 177, 178, 179, 181, 182, 182};

i64 nearest(double value) {
  if (std::isnan(value)) return 0;
  return saturating_int(std::nearbyint(value));  // ties to even, the default rounding
}

i64 stat_increment(int k) {
  if (k <= 1200) return kLowIncrements[k / 50];
  if (k <= 2000) return kHighIncrements[(k - 1200) / 10];
  return 183 + (k - 2001) / 25;
}

Ints stat_scores() {
  Ints scores{0};
  i64 sum = 0;
  for (int k = 1; k <= kStatTop; ++k) {
    sum += stat_increment(k);
    scores.push_back(nearest(static_cast<double>(sum) / 10.0));
  }
  return scores;
}

std::string condition_text(const SqlCell& cell) {
  if (const std::string* text = std::get_if<std::string>(&cell)) return *text;
  if (const i64* integer = std::get_if<i64>(&cell)) return std::to_string(*integer);
  return "";
}

// The digit right after the first "<key>" that is followed by one.
std::optional<i64> named_digit(std::string_view piece, std::string_view key) {
  for (size_t at = piece.find(key); at != std::string_view::npos; at = piece.find(key, at + 1)) {
    const size_t digit = at + key.size();
    if (digit < piece.size() && piece[digit] >= '0' && piece[digit] <= '9') {
      return piece[digit] - '0';
    }
  }
  return std::nullopt;
}

struct Condition {
  i64 style = 0;
  i64 distance = 0;
};

// One entry per "@"-separated piece that names a running style or a distance type.
std::vector<Condition> conditions_of(const std::string& first, const std::string& second) {
  std::vector<Condition> found;
  for (const std::string& text : {first, second}) {
    size_t start = 0;
    while (true) {
      const size_t cut = text.find('@', start);
      const std::string_view piece =
          std::string_view(text).substr(start, cut == std::string::npos ? cut : cut - start);
      const auto style = named_digit(piece, "running_style==");
      const auto distance = named_digit(piece, "distance_type==");
      if (style || distance) found.push_back({style.value_or(0), distance.value_or(0)});
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
  }
  return found;
}

i64 scaled_value(i64 grade_value, const Condition& slot, int style_grade, int distance_grade) {
  const double g = static_cast<double>(grade_value);
  if (slot.style != 0 && slot.distance != 0) {
    return nearest(static_cast<double>(nearest(g * kFitFactors[style_grade])) *
                   kFitFactors[distance_grade]);
  }
  if (slot.style != 0) return nearest(g * kFitFactors[style_grade]);
  if (slot.distance != 0) return nearest(g * kFitFactors[distance_grade]);
  return grade_value;
}

PackArrays skill_section(const MasterDbContext& handle, const SkillsSection& skills) {
  PackArrays arrays;
  SectionWriter writer{arrays, "t.sk"};
  const Ints stat = stat_scores();
  section_put_i64(writer, "stat", {stat.size()}, stat);
  const i64 tail[] = {stat[kStatTop] - stat[kStatTop - 1]};
  section_put_i64(writer, "tail", {1}, tail);

  const auto rows = take(mdb_query_rows(
      handle, "SELECT id, grade_value, condition_1, condition_2 FROM skill_data ORDER BY id"));
  const u64 count = rows.size();
  Ints style(count * kSlots, 0), distance(count * kSlots, 0), has(count * kSlots, 0);
  Ints value(count * kSlots * kGrades * kGrades, 0), plain, unique;
  for (size_t i = 0; i < rows.size(); ++i) {
    const i64 id = sql_value_to_i64(rows[i][0]);
    const i64 grade_value = sql_value_to_i64(rows[i][1]);
    const std::vector<Condition> slots =
        conditions_of(condition_text(rows[i][2]), condition_text(rows[i][3]));
    if (slots.size() > kSlots) fail_table(fmt::format("skill {}: {} conditions", id, slots.size()));
    for (size_t s = 0; s < slots.size(); ++s) {
      const size_t cell = i * kSlots + s;
      style[cell] = slots[s].style;
      distance[cell] = slots[s].distance;
      has[cell] = 1;
      for (int a = 0; a < kGrades; ++a) {
        for (int b = 0; b < kGrades; ++b) {
          value[(cell * kGrades + a) * kGrades + b] = scaled_value(grade_value, slots[s], a, b);
        }
      }
    }
    plain.push_back(grade_value);
    unique.push_back(id < kFirstSharedSkill ? 1 : 0);
  }
  section_put_i64(writer, "style", {count, kSlots}, style);
  section_put_i64(writer, "dist", {count, kSlots}, distance);
  section_put_bool(writer, "has", {count, kSlots}, has);
  section_put_i64(writer, "value", {count, kSlots, kGrades, kGrades}, value);
  section_put_i64(writer, "plain", {count}, plain);
  section_put_bool(writer, "unique", {count}, unique);
  take(skill_option_tables(handle, writer, skills));
  const i64 cap[] = {kOptionCap};
  const i64 gmax[] = {kGroupMax};
  section_put_i64(writer, "cap", {1}, cap);
  section_put_i64(writer, "gmax", {1}, gmax);
  return arrays;
}

}  // namespace

Outcome<PackArrays> refpack_skill_section(const MasterDbContext& handle,
                                          const SkillsSection& skills) {
  return table_outcome([&] { return skill_section(handle, skills); });
}

}  // namespace velmor::engines
