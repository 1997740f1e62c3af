/*
 * Parses tab-separated text into a SkillBook whose skills, own skills, evolutions and conditions
 * refer to each other by index. Rows are only staged while lines are read, since a row may name a
 * skill that comes later, and Parser::finish then sorts them and resolves ids to indexes.
 * skill_book_parse stops at the first failure, so a caller gets a whole book or none. The stat
 * point table does not depend on the text and is attached at the end. builtin_skill_book runs this
 * once on the embedded table and shares the result.
 */
#include "engines/skill_book/skill_book.h"

#include <algorithm>

#include "core/error.h"
#include "engines/sim_data/embedded_tables.h"

namespace velmor::engines {
namespace {

// The two limits act differently: a fifth prop fails the line, while ability types past the sixth
// are ignored without being parsed.
constexpr std::size_t kMaxProps = 4;
constexpr std::size_t kMaxAbilityTypes = 6;

// Rank points of one stat value, in tenths of a point, by band of the value.
constexpr std::array<i64, 25> kStepBelow1200 = {5,  8,  10, 13, 16, 18, 21, 24, 26, 28, 29, 30, 31,
                                                33, 34, 35, 39, 41, 42, 43, 52, 55, 66, 68, 68};
// One entry for every ten points from 1200 on, so 1201 to 1209 read the first entry and 2000 reads
// the last, index 80.
constexpr std::array<i64, 81> kStepTo2000 = {
    79,  80,  81,  83,  84,  85,  86,  88,  89,  90,  92,  93,  94,  96,  97,  98,  100,
    101, 102, 103, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 119, 121, 122,
    123, 124, 126, 127, 128, 130, 131, 132, 134, 135, 136, 138, 139, 140, 141, 143, 144,
    145, 147, 148, 149, 151, 152, 153, 155, 156, 157, 159, 160, 161, 162, 164, 165, 166,
    168, 169, 170, 172, 173, 174, 176, 177, 178, 179, 181, 182, 182};

// The value must not be negative. Values 1 to 49 cost 5 tenths each, 1200 reads index 24 for 68,
// and past the tables the step grows by one every 25 points: 2001 to 2025 give 183 and 2026 gives
// 184.
i64 stat_step(i64 i) {
  if (i <= 1200) return kStepBelow1200[static_cast<std::size_t>(std::min<i64>(i / 50, 24))];
  if (i <= 2000) return kStepTo2000[static_cast<std::size_t>((i - 1200) / 10)];
  return 183 + (i - 2001) / 25;
}

// Only the ASCII blanks match: the space and the control characters from tab to carriage return.
bool is_unicode_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_unicode_space(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_unicode_space(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

// The parts are views into the given text and live no longer than it does. Empty fields are kept,
// so two separators in a row yield an empty part and columns keep their positions; even an empty
// text yields one part.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// One numeric field of a line: blanks around it, an optional sign, then decimal digits that fit
// a signed 64-bit number.
Outcome<i64> book_field_i64(std::string_view field, std::size_t line) {
  std::string_view t = trimmed(field);
  bool negative = false;
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  // The digits are gathered unsigned because the magnitude of the lowest signed value, 2^63, does
  // not fit a signed number.
  u64 magnitude = 0;
  bool ok = !t.empty();
  for (const char c : t) {
    // The bound is tested before multiplying, so magnitude * 10 + 9 cannot wrap around.
    if (c < '0' || c > '9' || magnitude > (~u64{0} - 9) / 10) {
      ok = false;
      break;
    }
    magnitude = magnitude * 10 + static_cast<u64>(c - '0');
  }
  const u64 limit = negative ? u64{1} << 63 : (u64{1} << 63) - 1;
  if (!ok || magnitude > limit) {
    return Failure{"skill book line " + std::to_string(line) + ": bad number " +
                   std::string(field)};
  }
  // Negating in unsigned arithmetic also handles 2^63, whose signed negation would overflow.
  return negative ? static_cast<i64>(0 - magnitude) : static_cast<i64>(magnitude);
}

// The lower skill stays an id beside the skill, because its index is not known until all skills
// are sorted.
struct StagedSkill {
  SkillBookSkill skill;
  i64 lower_id = 0;
};
struct StagedOwn {
  i64 card_id = 0, skill_id = 0, need_rank = 0;
};
struct StagedEvolution {
  i64 evolved_id = 0, card_id = 0, rank = 0, base_id = 0;
};
// description_id ties the condition to the evolved skill of an evolution; finish uses it for
// grouping and does not store it in the book.
struct StagedCondition {
  i64 description_id = 0;
  SkillBookCondition condition;
};

// Takes the lines one by one through line() and then builds the book with one call of finish().
// Rows are checked for form as they arrive, while references between them are checked only in
// finish().
class Parser {
 public:
  Outcome<Done> line(std::size_t n, std::string_view text) {
    line_ = n;
    if (text.empty()) return Done{};
    // The first such line with text after its # marks becomes the header. A bare # leaves the
    // header empty, so a later line can still fill it.
    if (text.front() == '#') {
      if (header_.empty()) {
        const auto first = text.find_first_not_of('#');
        header_ = std::string(trimmed(first == std::string_view::npos ? "" : text.substr(first)));
      }
      return Done{};
    }
    fields_ = split(text, '\t');
    const std::string_view kind = fields_[0];
    // The counts include the kind letter itself. Columns beyond the count are accepted, and an
    // unknown kind gets 0 and is refused below.
    const std::size_t need = kind == "S"   ? 11
                             : kind == "A" ? 4
                             : kind == "E" ? 5
                             : kind == "C" ? 7
                                           : 0;
    if (kind.size() != 1 || need == 0 || fields_.size() < need) return whole_line(text);
    switch (kind[0]) {
      case 'S': return skill_line();
      case 'A': return own_line();
      case 'E': return evolution_line();
      default: return condition_line();
    }
  }

  Outcome<SkillBook> finish();

 private:
  Failure whole_line(std::string_view text) const {
    return Failure{"skill book line " + std::to_string(line_) + ": " + std::string(text)};
  }

  Outcome<i64> number(std::size_t column) const { return book_field_i64(fields_[column], line_); }

  Outcome<Done> skill_line() {
    StagedSkill staged;
    SkillBookSkill& s = staged.skill;
    // The targets stand in column order, 1 to 6, so moving one here changes which column fills it.
    i64* const columns[] = {&s.id,         &s.rarity,      &s.group_id,
                            &s.group_rate, &s.grade_value, &s.need_skill_point};
    for (std::size_t c = 0; c < 6; ++c) {
      auto value = number(c + 1);
      if (!value.ok()) return value.failure();
      *columns[c] = *value;
    }
    auto race_value = number(10);
    if (!race_value.ok()) return race_value.failure();
    s.race_value = *race_value;
    if (auto done = ability_types(s); !done.ok()) return done;
    if (auto done = props(s); !done.ok()) return done;
    auto lower = number(9);
    if (!lower.ok()) return lower.failure();
    staged.lower_id = *lower;
    skills_.push_back(staged);
    return Done{};
  }

  // A lone dash means no types and leaves the skill's defaults. Either of the types 22 and 27 is
  // enough to set raises_velocity.
  Outcome<Done> ability_types(SkillBookSkill& s) {
    if (fields_[7] == "-") return Done{};
    const auto items = split(fields_[7], ';');
    for (std::size_t i = 0; i < items.size() && i < kMaxAbilityTypes; ++i) {
      auto value = book_field_i64(items[i], line_);
      if (!value.ok()) return value.failure();
      s.ability_types[i] = static_cast<std::int16_t>(*value);
      if (s.ability_types[i] == 22 || s.ability_types[i] == 27) s.raises_velocity = true;
    }
    return Done{};
  }

  // Each item is a style and a distance joined by a colon, so \"1:2,3:0\" gives two props and a
  // prop_count of 2. The count is updated with each stored item.
  Outcome<Done> props(SkillBookSkill& s) {
    if (fields_[8] == "-") return Done{};
    const auto items = split(fields_[8], ',');
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i == kMaxProps) {
        return Failure{"skill book line " + std::to_string(line_) + ": more than " +
                       std::to_string(kMaxProps) + " props"};
      }
      const auto colon = items[i].find(':');
      if (colon == std::string_view::npos) {
        return Failure{"skill book line " + std::to_string(line_) + ": props " +
                       std::string(items[i])};
      }
      auto style = book_field_i64(items[i].substr(0, colon), line_);
      auto distance = book_field_i64(items[i].substr(colon + 1), line_);
      if (!style.ok()) return style.failure();
      if (!distance.ok()) return distance.failure();
      s.props[i] = {static_cast<u8>(*style), static_cast<u8>(*distance)};
      s.prop_count = static_cast<u8>(i + 1);
    }
    return Done{};
  }

  Outcome<Done> own_line() {
    StagedOwn own;
    i64* const columns[] = {&own.card_id, &own.skill_id, &own.need_rank};
    for (std::size_t c = 0; c < 3; ++c) {
      auto value = number(c + 1);
      if (!value.ok()) return value.failure();
      *columns[c] = *value;
    }
    own_.push_back(own);
    return Done{};
  }

  Outcome<Done> evolution_line() {
    StagedEvolution e;
    i64* const columns[] = {&e.evolved_id, &e.card_id, &e.rank, &e.base_id};
    for (std::size_t c = 0; c < 4; ++c) {
      auto value = number(c + 1);
      if (!value.ok()) return value.failure();
      *columns[c] = *value;
    }
    evolutions_.push_back(e);
    return Done{};
  }

  // Conditions are staged even when no evolution names their description id; finish copies only
  // those it can match, so the others drop out silently.
  Outcome<Done> condition_line() {
    StagedCondition staged;
    SkillBookCondition& c = staged.condition;
    // The description id is checked first, as it names what the row belongs to.
    const std::pair<std::size_t, i64*> columns[] = {
        {2, &staged.description_id}, {1, &c.id},        {3, &c.num}, {4, &c.sub_num},
        {5, &c.timing_type},         {6, &c.count_type}};
    for (const auto& [column, target] : columns) {
      auto value = number(column);
      if (!value.ok()) return value.failure();
      *target = *value;
    }
    // The text column is optional. It is copied because fields_ only holds views into the line.
    if (fields_.size() > 7) c.text = std::string(fields_[7]);
    conditions_.push_back(std::move(staged));
    return Done{};
  }

  std::size_t line_ = 0;
  // Views into the current line, replaced by the next data line, so staged rows must copy whatever
  // text they keep.
  std::vector<std::string_view> fields_;
  std::string header_;
  std::vector<StagedSkill> skills_;
  std::vector<StagedOwn> own_;
  std::vector<StagedEvolution> evolutions_;
  std::vector<StagedCondition> conditions_;
};

// The order of steps matters: index_of searches book.skills by bisection, so skills are sorted and
// copied before anything is resolved. skills_ and book.skills share one order from then on, which
// lets skills_[i].lower_id belong to book.skills[i].
Outcome<SkillBook> Parser::finish() {
  SkillBook book;
  book.header = header_;
  // Stable, so skills with the same id keep their order in the text, and index_of finds the first
  // of them.
  std::stable_sort(skills_.begin(), skills_.end(), [](const StagedSkill& a, const StagedSkill& b) {
    return a.skill.id < b.skill.id;
  });
  for (const auto& staged : skills_) book.skills.push_back(staged.skill);

  // The sorted, duplicate-free pairs give each group and rarity one fixed index, which
  // hint_still_open also uses to read hint levels.
  for (const auto& s : book.skills) book.group_rarities.emplace_back(s.group_id, s.rarity);
  std::sort(book.group_rarities.begin(), book.group_rarities.end());
  book.group_rarities.erase(std::unique(book.group_rarities.begin(), book.group_rarities.end()),
                            book.group_rarities.end());
  for (std::size_t i = 0; i < book.skills.size(); ++i) {
    SkillBookSkill& s = book.skills[i];
    const auto pair = std::make_pair(s.group_id, s.rarity);
    // The pair is sure to be found, since the list was built from these same skills.
    s.group_rarity_index = static_cast<i32>(
        std::lower_bound(book.group_rarities.begin(), book.group_rarities.end(), pair) -
        book.group_rarities.begin());
    const i64 lower = skills_[i].lower_id;
    // Both a lower id of zero or less and an id the book does not hold end as -1.
    s.lower_index = lower > 0 ? book.index_of(lower) : -1;
    book.skills_by_group[s.group_id].push_back(static_cast<i32>(i));
    // One unsigned comparison checks both ends: ids from 200000 to 99999999 pass, while 199999
    // gives -1, which wraps to a huge number and fails.
    if (static_cast<u64>(s.id - 200000) < 99800000ULL && s.grade_value > 0 &&
        s.need_skill_point > 0) {
      book.buyable_groups.push_back(s.group_id);
    }
  }
  std::sort(book.buyable_groups.begin(), book.buyable_groups.end());
  book.buyable_groups.erase(std::unique(book.buyable_groups.begin(), book.buyable_groups.end()),
                            book.buyable_groups.end());

  // An own skill the book does not hold is skipped, unlike an evolution, where an unknown id fails
  // the whole parse.
  for (const auto& own : own_) {
    const i32 index = book.index_of(own.skill_id);
    if (index < 0) continue;
    book.own_skills.push_back({own.card_id, static_cast<u32>(index), own.need_rank});
  }
  // Sorting by card first makes each card's rows one unbroken run, ordered inside by needed rank.
  std::stable_sort(book.own_skills.begin(), book.own_skills.end(),
                   [](const SkillBookOwnSkill& a, const SkillBookOwnSkill& b) {
                     return std::tie(a.card_id, a.need_rank, a.skill_index) <
                            std::tie(b.card_id, b.need_rank, b.skill_index);
                   });

  // Sorting by description id puts the conditions of one evolved skill side by side, which the
  // lower_bound search below relies on.
  std::stable_sort(conditions_.begin(), conditions_.end(),
                   [](const StagedCondition& a, const StagedCondition& b) {
                     return std::tie(a.description_id, a.condition.id) <
                            std::tie(b.description_id, b.condition.id);
                   });
  book.evolution_of_base.assign(book.skills.size(), -1);
  for (const auto& e : evolutions_) {
    const i32 evolved = book.index_of(e.evolved_id);
    const i32 base = book.index_of(e.base_id);
    if (evolved < 0 || base < 0) {
      return Failure{"evolution " + std::to_string(e.evolved_id) + ": unknown skill"};
    }
    SkillBookEvolution evolution;
    // Begin and end bound a half-open range in book.conditions. An evolution without conditions
    // has both equal.
    evolution.conditions_begin = book.conditions.size();
    auto first =
        std::lower_bound(conditions_.begin(), conditions_.end(), e.evolved_id,
                         [](const StagedCondition& c, i64 id) { return c.description_id < id; });
    for (; first != conditions_.end() && first->description_id == e.evolved_id; ++first) {
      book.conditions.push_back(first->condition);
    }
    evolution.conditions_end = book.conditions.size();
    evolution.card_id = e.card_id;
    evolution.rank = e.rank;
    evolution.evolved_index = static_cast<u32>(evolved);
    evolution.base_index = static_cast<u32>(base);
    // When several evolutions share a base, the last one in the text is kept here, though all of
    // them stay in book.evolutions.
    book.evolution_of_base[static_cast<std::size_t>(base)] =
        static_cast<i32>(book.evolutions.size());
    book.evolutions.push_back(evolution);
  }
  book.stat_points = stat_points_table();
  return book;
}

}  // namespace

// Needs skills sorted by id. Callers must test for -1 before using the result as an index.
i32 SkillBook::index_of(i64 id) const {
  const auto at = std::lower_bound(skills.begin(), skills.end(), id,
                                   [](const SkillBookSkill& s, i64 key) { return s.id < key; });
  if (at == skills.end() || at->id != id) return -1;
  return static_cast<i32>(at - skills.begin());
}

// Entry n is the running sum of the steps up to n, rounded to whole points. The sum stays in
// tenths so that rounding does not pile up: values 1, 2 and 3 hold 5, 10 and 15 tenths and give 1,
// 1 and 2 points. Entry 0 stays 0.
std::vector<i64> stat_points_table() {
  std::vector<i64> points(static_cast<std::size_t>(kStatPointsTop) + 1, 0);
  i64 tenths = 0;
  for (i64 n = 1; n <= kStatPointsTop; ++n) {
    tenths += stat_step(n);
    points[static_cast<std::size_t>(n)] = (tenths + 5) / 10;
  }
  return points;
}

Outcome<SkillBook> skill_book_parse(std::string_view text) {
  Parser parser;
  // Line numbers in failures start at 0, and blank and # lines are counted too.
  std::size_t n = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    // A last line without a newline is still read, and a newline at the very end adds no empty
    // line.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto done = parser.line(n, line); !done.ok()) return done.failure();
    ++n;
    start = end + 1;
  }
  return parser.finish();
}

std::string_view builtin_skill_book_text() { return embedded_table("gm_skill_book.tsv"); }

// The static is built on the first call, and the language makes that initialization run once even
// with several threads. If parsing throws, it stays unset and the next call tries again.
std::shared_ptr<const SkillBook> builtin_skill_book() {
  static const std::shared_ptr<const SkillBook> book = [] {
    auto parsed = skill_book_parse(builtin_skill_book_text());
    if (!parsed.ok()) throw runtime_error("embedded gm_skill_book.tsv: " + parsed.error());
    return std::make_shared<const SkillBook>(std::move(parsed).value());
  }();
  return book;
}

}  // namespace velmor::engines
