/*
 * Decides whether the load report needs a note that the model was trained on other master data. A
 * direct match of the trained value with the table key settles it; otherwise the first line of the
 * built-in skill book may link the two.
 */
#include "engines/grand_masters_world/master_check.h"

#include <fmt/core.h>

#include "engines/common/hex16.h"
#include "engines/skill_book/skill_book.h"

namespace velmor::engines {
namespace {

// Without a line break the whole text is the line; a trailing carriage return is dropped too.
std::string_view first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<std::string> gm_master_check(std::string_view master_sha, std::string_view master_key,
                                           std::string_view file_sha256,
                                           std::string_view book_header) {
  if (master_sha.empty() || master_key.empty() || master_sha == master_key) return std::nullopt;
  // The built-in book vouches that a model trained on the master.mdb file it was made from fits
  // the tables it names.
  const auto book_file = header_hex16_after(book_header, "sha256");
  const auto book_key = header_hex16_after(book_header, "key");
  // Both values must match: a header naming the trained file but another key still gives the note.
  if (book_file == master_sha && book_key == master_key) return std::nullopt;
  return fmt::format("model trained on master.mdb {}, this game's GM tables are {} (file {})",
                     master_sha, master_key, file_sha256);
}

std::optional<std::string> gm_master_check(std::string_view master_sha, std::string_view master_key,
                                           std::string_view file_sha256) {
  return gm_master_check(master_sha, master_key, file_sha256,
                         first_line(builtin_skill_book_text()));
}

}  // namespace velmor::engines
