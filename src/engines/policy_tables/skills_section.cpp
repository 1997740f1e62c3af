// The skill vocabulary. Besides the pairs of skill_data it numbers the groups of six-digit skill
// ids that the event files name and master.mdb lacks, so that an event's hint always has a group.
#include <fmt/core.h>

#include <algorithm>
#include <set>

#include "core/error.h"
#include "core/files/files.h"
#include "core/text/unicode.h"
#include "engines/policy_tables/table_failure.h"
#include "engines/policy_tables/table_orderings.h"
#include "engines/policy_tables/table_sections.h"
#include "platform/files.h"

namespace velmor::engines {
namespace {

using Pair = std::pair<i64, i64>;

// The text after the last dot, when that dot is not the name's first character.
bool has_json_extension(const Path& path) {
  // The comparison is case-sensitive: "a.b.json" passes, while "a.JSON" and a bare ".json" do not.
  const std::string name = path.filename().string();
  const size_t dot = name.rfind('.');
  if (name == ".." || dot == std::string::npos || dot == 0) return false;
  return name.substr(dot + 1) == "json";
}

// A listing error is rethrown as a TableFailure because table_outcome catches that type alone.
// Sorting makes the first unreadable file, and so the failure text, independent of the folder's
// listing order.
std::vector<Path> event_files(const Path& folder) {
  std::vector<Path> files;
  try {
    for (const Path& entry : platform::list_folder(folder)) {
      if (has_json_extension(entry)) files.push_back(entry);
    }
  } catch (const Error& error) {
    fail_table(fmt::format("{}: {}", folder.string(), error.message()));
  }
  sort_paths(files);
  return files;
}

// The underscore belongs to a word, so "id_200123" is one word and yields no reference.
bool is_word_character(char32_t character) { return character == U'_' || char_is_alnum(character); }

// Six ASCII digits forming a whole word, the first 1, 2 or 9.
std::set<i64> skill_references(std::string_view text) {
  std::set<i64> references;
  size_t offset = 0;
  std::string word;
  bool ascii_digits = true;
  size_t length = 0;
  // Judges the word just ended and resets the state for the next. Reading word[0] is sound because
  // a length of 6 made of ASCII digits means that word holds six characters.
  const auto end_word = [&] {
    if (length == 6 && ascii_digits && (word[0] == '1' || word[0] == '2' || word[0] == '9')) {
      references.insert(std::stoll(word));
    }
    word.clear();
    ascii_digits = true;
    length = 0;
  };
  while (offset < text.size()) {
    const char32_t character = utf8_next(text, offset);
    if (!is_word_character(character)) {
      end_word();
      continue;
    }
    ++length;
    if (character >= U'0' && character <= U'9') {
      // Digits past the sixth are counted but not kept: a seven-digit number fails the length
      // test, and a long run of digits does not grow the buffer.
      if (length <= 6) word.push_back(static_cast<char>(character));
    } else {
      ascii_digits = false;
    }
  }
  // A word that reaches the end of the text has no separator after it to close it.
  end_word();
  return references;
}

std::string read_event_file(const Path& path) {
  try {
    std::string bytes = read_file_bytes(path);
    // Checked before skill_references decodes the text, so that bad bytes end the build with the
    // file's path in the message.
    utf8_require_valid(bytes);
    return bytes;
  } catch (const Error& error) {
    fail_table(fmt::format("{}: {}", path.string(), error.message()));
  }
}

SkillsSection skills_section(const MasterDbContext& handle) {
  SkillsSection skills;
  for (const IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT id FROM skill_data ORDER BY id"))) {
    skills.ids.push_back(row.at(0));
  }
  std::vector<Pair> pairs;
  for (const IntRow& row :
       take(mdb_query_int_rows(handle, "SELECT group_id, rarity FROM skill_data"))) {
    pairs.emplace_back(row.at(0), row.at(1));
  }
  sort_i64_pairs_stable(pairs);
  // Many skills can share a (group_id, rarity) pair; the set keeps one of each and takes in the
  // event files' pairs below.
  std::set<Pair> groups(pairs.begin(), pairs.end());

  const std::set<i64> known(skills.ids.begin(), skills.ids.end());
  for (const Path& file : event_files(handle.server_dir / "data" / "events")) {
    for (const i64 reference : skill_references(read_event_file(file))) {
      if (known.contains(reference)) continue;
      // The text gives an id but no rarity, so both are added: 210345 yields (21034, 1) and
      // (21034, 2). A pair already present stays as it is.
      groups.emplace(reference / 10, 1);
      groups.emplace(reference / 10, 2);
    }
  }
  skills.groups.assign(groups.begin(), groups.end());
  // Positions are assigned last, since a pair added from an event file shifts those sorted after
  // it.
  for (size_t i = 0; i < skills.ids.size(); ++i) {
    skills.id_index.emplace(skills.ids[i], static_cast<i64>(i));
  }
  for (size_t i = 0; i < skills.groups.size(); ++i) {
    skills.group_index.emplace(skills.groups[i], static_cast<i64>(i));
  }
  return skills;
}

}  // namespace

std::optional<i64> SkillsSection::group_position(i64 group_id, i64 rarity) const {
  const auto found = group_index.find({group_id, rarity});
  if (found == group_index.end()) return std::nullopt;
  return found->second;
}

Outcome<SkillsSection> refpack_skills_section(const MasterDbContext& handle) {
  return table_outcome([&] { return skills_section(handle); });
}

// Reports a failed query as a Failure directly, without throwing. A success holding an empty
// optional means that the skill has no row or that its pair has no position in the vocabulary.
Outcome<std::optional<i64>> skill_position_of(const MasterDbContext& handle,
                                              const SkillsSection& skills, i64 skill_id) {
  const i64 params[] = {skill_id};
  auto rows =
      mdb_query_int_rows(handle, "SELECT group_id, rarity FROM skill_data WHERE id=?", params);
  if (!rows) return rows.failure();
  if (rows->empty() || rows->front().size() < 2) return std::optional<i64>();
  return skills.group_position(rows->front()[0], rows->front()[1]);
}

}  // namespace velmor::engines
