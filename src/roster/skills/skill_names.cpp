/*
 * Reads the grade mark of a skill name and reduces names to keys for comparison. All mark handling
 * goes through the kMarks table, which pairs each mark with its misread form. The keys drop the
 * mark, and only a double-circle name can get it back, as a prefix, when a caller has to tell that
 * grade from the others.
 */
#include "roster/skills/skill_names.h"

#include <algorithm>

#include "core/text/unicode.h"
#include "core/value/value.h"

namespace velmor::roster {
namespace {

struct MarkForms {
  SkillGradeMark mark;
  std::string_view proper;
  std::string_view misread;  // Its UTF-8 bytes taken for Windows-1252.
};

// Circle has two entries because two different characters are in use for it; both give the same
// mark.
constexpr MarkForms kMarks[] = {{SkillGradeMark::Circle, "○", "â—‹"},
                                {SkillGradeMark::DoubleCircle, "◎", "â—Ž"},
                                {SkillGradeMark::Cross, "×", "Ã—"},
                                {SkillGradeMark::Circle, "◯", "â—¯"}};

std::string without_misread_marks(std::string name) {
  for (const MarkForms& forms : kMarks) name = replace_all(name, forms.misread, "");
  return name;
}

}  // namespace

std::optional<SkillGradeMark> skill_name_last_mark(std::string_view name) {
  for (const MarkForms& forms : kMarks) {
    if (name.ends_with(forms.proper) || name.ends_with(forms.misread)) return forms.mark;
  }
  return std::nullopt;
}

std::optional<SkillGradeMark> skill_name_grade_mark(std::string_view name) {
  return skill_name_last_mark(py_rstrip(name));
}

bool skill_name_holds_mark(std::string_view name, SkillGradeMark mark) {
  return std::ranges::any_of(kMarks, [&](const MarkForms& forms) {
    return forms.mark == mark && (contains(name, forms.proper) || contains(name, forms.misread));
  });
}

bool is_double_circle_name(std::string_view name) {
  return skill_name_grade_mark(name) == SkillGradeMark::DoubleCircle;
}

std::string strip_skill_marks(std::string_view name) {
  std::string bare(name);
  for (const MarkForms& forms : kMarks) bare = replace_all(bare, forms.proper, "");
  // White space is stripped last, since removing a mark leaves the space before it: "Corner ◎"
  // becomes "Corner".
  return std::string(py_strip(without_misread_marks(std::move(bare))));
}

std::string skill_name_key(std::string_view name) {
  // An ASCII name can hold no mark and normalising would not change it, so the cheaper key gives
  // the same result.
  if (is_ascii(name)) return profile_name_key(name);
  // A misread mark holds letters, so it has to go first; a proper one is a symbol and drops out.
  const std::string normal =
      unicode_normalize(without_misread_marks(std::string(name)), UnicodeForm::Nfkc);
  std::string key;
  for (const char32_t character : utf8_decode(to_lower(normal))) {
    if (char_is_alnum(character)) utf8_append(character, key);
  }
  return key;
}

// A plain key holds only letters and digits, so the leading symbol keeps the two sorts of key from
// ever colliding in one set.
std::string skill_name_double_key(std::string_view name) { return "◎" + skill_name_key(name); }

std::string skill_name_key_keep_double(std::string_view name) {
  return is_double_circle_name(name) ? skill_name_double_key(name) : skill_name_key(name);
}

std::string profile_name_key(std::string_view name) {
  std::string key = to_lower(name);
  // Works byte by byte, so every non-ASCII character drops out. A name written wholly in Japanese
  // script gives an empty key.
  std::erase_if(key, [](char c) { return (c < 'a' || c > 'z') && (c < '0' || c > '9'); });
  return key;
}

bool skill_name_in_set(std::string_view name, const SkillNameSet& keys) {
  if (keys.empty()) return false;
  // With "cornera" in the set, every grade of that skill matches. With only "◎cornera", the
  // double-circle name matches and the single-circle one does not.
  return keys.contains(skill_name_key(name)) ||
         (is_double_circle_name(name) && keys.contains(skill_name_double_key(name)));
}

std::string skill_entry_name(const DynValue& entry) {
  return py_str_or_empty(entry.is_object() ? entry["name"] : entry);
}

}  // namespace velmor::roster
