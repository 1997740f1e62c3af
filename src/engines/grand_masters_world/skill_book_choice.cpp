/*
 * Gives a world model without a skill book its skill data, and words the outcome as a note. The
 * built-in book is compared with master.mdb first; if they differ, or cannot be compared, a book
 * is built from master.mdb and parsed, and the built-in one is used when either step fails. The
 * trait flags and style groups are then read, and only when both succeed are the book, the race
 * tracks and those two put into the world.
 */
#include "engines/grand_masters_world/skill_book_choice.h"

#include <fmt/core.h>
#include <fmt/format.h>

#include <algorithm>

#include "engines/gm_world/skill_traits.h"
#include "engines/skill_book/skill_book_build.h"

namespace velmor::engines {
namespace {

constexpr size_t kListedIds = 8;

// The book to install and what the note says of it so far.
struct Choice {
  SkillBook book;
  std::string note;
};

// A successful comparison must hold at least one difference, since `front()` is read; choose_book
// has already returned for an empty one.
std::string comparison_text(const Outcome<std::vector<std::string>>& differences) {
  if (!differences) return fmt::format("it could not be compared: {}", differences.error());
  const size_t count = differences->size();
  return fmt::format("{} difference{}, first: {}", count, count == 1 ? "" : "s",
                     differences->front());
}

// `lower_index` is a position within its own book, so it is turned into an id that means the same
// in both books. An index outside the book gives 0.
i64 lower_tier_id(const SkillBook& book, const SkillBookSkill& skill) {
  const i32 lower = skill.lower_index;
  return lower >= 0 && static_cast<size_t>(lower) < book.skills.size()
             ? book.skills[static_cast<size_t>(lower)].id
             : 0;
}

// Comparing `lower_index` directly would report false changes: the same lower skill may stand at 3
// in one book and at 5 in the other.
bool skill_changed(const SkillBook& built, const SkillBookSkill& a, const SkillBook& builtin,
                   const SkillBookSkill& b) {
  return a.rarity != b.rarity || a.group_id != b.group_id || a.group_rate != b.group_rate ||
         a.grade_value != b.grade_value || a.need_skill_point != b.need_skill_point ||
         a.props != b.props || a.prop_count != b.prop_count || a.ability_types != b.ability_types ||
         lower_tier_id(built, a) != lower_tier_id(builtin, b);
}

// The skills of the built book that the built-in book has with other values, in book order.
std::vector<i64> changed_skills(const SkillBook& built, const SkillBook& builtin) {
  std::vector<i64> changed;
  for (const SkillBookSkill& skill : built.skills) {
    // The binary search needs the built-in skills in ascending id order. An id found only in the
    // built book is not a change and is passed over.
    const auto found = std::ranges::lower_bound(builtin.skills, skill.id, {}, &SkillBookSkill::id);
    if (found == builtin.skills.end() || found->id != skill.id) continue;
    if (skill_changed(built, skill, builtin, *found)) changed.push_back(skill.id);
  }
  return changed;
}

// The counts are of the full lists, while the bracketed ids stop at eight; an empty list leaves
// its brackets out.
std::string built_note(const std::string& comparison, const SkillBookBuild& build,
                       const std::vector<i64>& changed) {
  const std::string new_ids = build.not_in_builtin.empty()
                                  ? std::string()
                                  : fmt::format(" [{}]", id_list_text_capped(build.not_in_builtin));
  const std::string left_out =
      build.evolutions_left_out.empty()
          ? std::string()
          : fmt::format("; {} evolution(s) left out [{}]", build.evolutions_left_out.size(),
                        id_list_text_capped(build.evolutions_left_out));
  return fmt::format(
      "skills: this game's master.mdb differs from the built-in skill book ({}); the skill book "
      "was built from this game's master.mdb: {} skills, {} not in the built-in book{} (race value "
      "0), {} changed, {} no longer in the game{}",
      comparison, build.skill_rows, build.not_in_builtin.size(), new_ids, changed.size(),
      build.builtin_not_in_game, left_out);
}

Choice choose_book(const MasterDb& db, const SkillBook& builtin) {
  const auto differences = skill_book_compare(db, builtin);
  // A comparison that failed does not stop here: it goes on to the build, and its error text
  // becomes part of the note.
  if (differences && differences->empty()) {
    return {builtin, "skills: the built-in skill book matches this game's master.mdb"};
  }
  const std::string comparison = comparison_text(differences);
  const auto fall_back = [&](const std::string& why) {
    return Choice{builtin,
                  fmt::format("skills: this game's master.mdb differs from the built-in skill book "
                              "({}) and a book could not be built from it ({}); the built-in book "
                              "plays as it is",
                              comparison, why)};
  };
  auto build = skill_book_build(db, builtin.skills);
  if (!build) return fall_back(build.error());
  // The build yields text, which becomes a usable book only through the parser; text the parser
  // refuses leads to the built-in book as well.
  auto parsed = skill_book_parse(build->text);
  if (!parsed) return fall_back(parsed.error());
  // Worked out before the return below, which moves the parsed book away.
  const std::vector<i64> changed =
      builtin.skills.empty() ? std::vector<i64>{} : changed_skills(*parsed, builtin);
  return {std::move(parsed).value(), built_note(comparison, *build, changed)};
}

}  // namespace

std::string id_list_text_capped(std::span<const i64> ids) {
  // Eight ids are listed in full; with nine, the first eight are followed by the dots. No ids give
  // an empty text.
  const std::string listed =
      fmt::format("{}", fmt::join(ids.first(std::min(ids.size(), kListedIds)), ", "));
  return ids.size() > kListedIds ? listed + ", ..." : listed;
}

std::optional<std::string> gm_skill_book_complete(const MasterDb& db, GmWorldModel& world) {
  if (world.skill_book || !gm_global_edition(db)) return std::nullopt;
  Choice choice = choose_book(db, *builtin_skill_book());

  auto traits = skill_trait_flags_read(db);
  // The style groups are not read when the traits failed; that failure is carried over so both
  // results can be tested together.
  auto styles = traits ? style_skill_groups_read(db) : Outcome<StyleSkillGroups>(traits.failure());
  // Returns before anything is assigned, so the world keeps the skill parts it came with.
  if (!traits || !styles) {
    return fmt::format(
        "{}; but the skill tables could not be read ({}): no skills are bought by the model",
        choice.note, traits ? styles.error() : traits.error());
  }
  auto book = std::make_shared<const SkillBook>(std::move(choice.book));
  std::vector<i64> book_skills;
  for (const SkillBookSkill& skill : book->skills) book_skills.push_back(skill.id);
  // The track rows are asked for by the ids of the chosen book, so the book has to be settled
  // first.
  world.race_tracks = std::make_shared<const RaceTrackIndex>(race_track_rows(db, book_skills));
  world.skill_traits =
      std::make_shared<const std::unordered_map<i64, u16>>(std::move(traits).value());
  world.style_skill_groups = std::make_shared<const StyleSkillGroups>(std::move(styles).value());
  // Set after the other three parts, because a present book is what makes a later call return at
  // once.
  world.skill_book = std::move(book);
  return std::move(choice.note);
}

}  // namespace velmor::engines
