// Whether a Grand Masters model fits this game's master.mdb: the master data it was trained on
// (its manifest's master_sha) against this game's table key, or against the file that the
// built-in skill book vouches for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmor::engines {

// Nothing when the model fits, or cannot be checked; otherwise the note for the load report.
// `book_header` is the first line of the built-in skill book.
std::optional<std::string> gm_master_check(std::string_view master_sha, std::string_view master_key,
                                           std::string_view file_sha256,
                                           std::string_view book_header);
// The same against the built-in skill book of this build.
std::optional<std::string> gm_master_check(std::string_view master_sha, std::string_view master_key,
                                           std::string_view file_sha256);

}  // namespace velmor::engines
