// Data files, the game and users do not spell skill names alike, so names are compared by key. A
// graded skill carries a mark after its name; every mark is also known in the form that it takes
// when its bytes were once read in the wrong code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/value/dyn_value.h"

namespace velmor::roster {

enum class SkillGradeMark { Circle, DoubleCircle, Cross };

// The mark that the name ends with, trailing white space aside.
std::optional<SkillGradeMark> skill_name_grade_mark(std::string_view name);
// The mark at the very end of the name.
std::optional<SkillGradeMark> skill_name_last_mark(std::string_view name);
// Whether the mark stands anywhere in the name.
bool skill_name_holds_mark(std::string_view name, SkillGradeMark mark);
bool is_double_circle_name(std::string_view name);
std::string strip_skill_marks(std::string_view name);

// The name's letters and digits of any script, normalised and in lower case. All grades of a skill
// share this key.
std::string skill_name_key(std::string_view name);
// The key that only the double-circle grade of the skill has.
std::string skill_name_double_key(std::string_view name);
// The double key for a double-circle name, else the plain one.
std::string skill_name_key_keep_double(std::string_view name);
// The name's ASCII letters and digits in lower case: the key of skill traits and trainee profiles.
std::string profile_name_key(std::string_view name);

// A plain key in the set stands for every grade of its skill, a double key for that grade alone.
using SkillNameSet = std::unordered_set<std::string>;
bool skill_name_in_set(std::string_view name, const SkillNameSet& keys);

// The name in a list entry that is a name itself or an object with a "name".
std::string skill_entry_name(const DynValue& entry);

}  // namespace velmor::roster
