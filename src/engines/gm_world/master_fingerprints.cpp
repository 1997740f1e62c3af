/*
 * Computes two short fingerprints of a master.mdb. gm_master_key hashes a fixed list of tables in
 * a canonical text form, so the same data stored in another row order gives the same key;
 * gm_file_sha256 hashes the raw octets, so it also depends on how the data lies in the file. Both
 * cut a SHA-256 digest to 16 hexadecimal digits through short_hex, and both return an empty string
 * on failure, which a caller must not take for a fingerprint.
 */
#include "engines/gm_world/master_fingerprints.h"

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <set>

#include <fmt/ranges.h>

#include "core/crypto/crypto.h"
#include "engines/common/hex16.h"
#include "engines/policy_tables/master_db.h"

namespace velmor::engines {
namespace {

// The tables the key covers, in the order they enter it.
constexpr std::string_view kKeyTables[] = {"available_skill_set",
                                           "card_data",
                                           "card_rarity_data",
                                           "chara_data",
                                           "race",
                                           "race_course_set",
                                           "race_instance",
                                           "single_mode_chara_effect",
                                           "single_mode_chara_program",
                                           "single_mode_fan_count",
                                           "single_mode_hint_gain",
                                           "single_mode_live_live_data",
                                           "single_mode_live_master_bonus",
                                           "single_mode_live_song_list",
                                           "single_mode_live_square",
                                           "single_mode_program",
                                           "single_mode_race_group",
                                           "single_mode_race_restrict_turn",
                                           "single_mode_rival",
                                           "single_mode_route",
                                           "single_mode_route_race",
                                           "single_mode_scenario",
                                           "single_mode_skill_need_point",
                                           "single_mode_story_data",
                                           "single_mode_training",
                                           "single_mode_training_effect",
                                           "single_mode_turn",
                                           "single_mode_venus_crystal_group",
                                           "single_mode_venus_spirit_effect",
                                           "single_mode_venus_spirit_group",
                                           "single_mode_venus_sprace_data",
                                           "single_mode_wins_saddle",
                                           "skill_data",
                                           "skill_set",
                                           "skill_upgrade_condition",
                                           "skill_upgrade_description",
                                           "succession_factor",
                                           "succession_factor_effect",
                                           "succession_relation",
                                           "succession_relation_member",
                                           "support_card_data",
                                           "support_card_effect_table",
                                           "support_card_group",
                                           "support_card_level",
                                           "support_card_limit",
                                           "support_card_unique_effect",
                                           "text_data"};
constexpr std::size_t kFingerprintOctets = 8;
constexpr std::size_t kReadSize = 1 << 20;

// The first eight octets of a digest in lower-case hexadecimal.
std::string short_hex(const std::string& digest) {
  std::array<unsigned char, kFingerprintOctets> head{};
  std::copy_n(digest.begin(), std::min(digest.size(), head.size()), head.begin());
  return hex16_of_bytes(head);
}

// Each value carries a type letter, and text and blobs also their length in octets, so values that
// look alike stay apart: integer 1 is i1, text 1 is t1:1 and real 1.0 is r3ff0000000000000. The
// length also keeps a separator or newline inside a text from passing for the end of a cell.
std::string cell_form(const SqlCell& cell) {
  struct Form {
    std::string operator()(std::monostate) const { return "n"; }
    std::string operator()(i64 v) const { return "i" + std::to_string(v); }
    std::string operator()(double v) const {
      // The bit pattern is exact and needs no rounding rule; 0.0 and -0.0 come out different.
      return fmt::format("r{:016x}", std::bit_cast<u64>(v));
    }
    std::string operator()(const std::string& t) const {
      return "t" + std::to_string(t.size()) + ":" + t;
    }
    std::string operator()(const SqlBlob& b) const {
      return "b" + std::to_string(b.bytes.size()) + ":" + b.bytes;
    }
  };
  return std::visit(Form{}, cell);
}

// Writes one table as text: a T line with its name, a C line with its columns in table order, then
// one line per row. A row of 3 and ab gives i3, the octet 1f and t2:ab. There is no value if
// either query fails.
std::optional<std::string> table_feed(const MasterDb& db, std::string_view table) {
  const std::string name(table);
  auto columns =
      mdb_query_rows(db, "SELECT name FROM pragma_table_info('" + name + "') ORDER BY cid");
  auto rows = mdb_query_rows(db, "SELECT * FROM \"" + name + "\"");
  if (!columns.ok() || !rows.ok()) return std::nullopt;
  std::vector<std::string> names;
  for (const SqlRow& c : *columns) names.push_back(c.empty() ? "" : sql_value_to_text(c[0]));
  std::vector<std::string> lines;
  for (const SqlRow& row : *rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += '\x1f';
      line += cell_form(row[i]);
    }
    lines.push_back(std::move(line));
  }
  // A SELECT without ORDER BY promises no row order, so sorting is what makes the feed repeatable.
  // Equal rows all stay, so their number counts too.
  std::sort(lines.begin(), lines.end());  // octet order: std::string compares as unsigned chars
  std::string feed = fmt::format("T {}\nC {}\n", name, fmt::join(names, ","));
  for (const std::string& line : lines) feed += line + "\n";
  return feed;
}

}  // namespace

std::string gm_master_key(const Path& mdb_path) {
  auto db = master_mdb_open(mdb_path, {}, {});
  if (!db.ok()) return {};
  auto listed = mdb_query_rows(*db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  if (!listed.ok()) return {};
  std::set<std::string> present;
  for (const SqlRow& row : *listed) {
    if (!row.empty()) present.insert(sql_value_to_text(row[0]));
  }
  Sha256Stream digest;
  // The order of kKeyTables is part of the key: moving, adding or removing a name changes the keys
  // of databases that have not changed themselves.
  for (const std::string_view table : kKeyTables) {
    if (!present.contains(std::string(table))) {
      // An absent table leaves an M line, which differs from the T and C lines of a table that is
      // present but has no rows.
      digest.update(fmt::format("M {}\n", table));
      continue;
    }
    auto feed = table_feed(*db, table);
    // One unreadable table voids the whole key, since a key over the rest would look like a
    // complete one.
    if (!feed) return {};
    digest.update(*feed);
  }
  return short_hex(digest.finish());
}

std::string gm_file_sha256(const Path& mdb_path) {
  std::ifstream in(mdb_path, std::ios::binary);
  if (!in) return {};
  Sha256Stream digest;
  std::string buffer(kReadSize, '\0');
  // The last read usually comes up short and ends the stream, but gcount still tells how many
  // octets arrived, so they are hashed before the loop tests the stream again. A file of 2.5 MiB
  // is taken as 1, 1 and 0.5 MiB.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // Reaching the end of the file does not set bad(); a real read error does, and gives the empty
    // result.
    if (in.bad()) return {};
    digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  return short_hex(digest.finish());
}

}  // namespace velmor::engines
