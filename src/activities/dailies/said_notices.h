// The once-a-day notices already said to each account, kept in the data folder so that a restart
// on the same game day does not say them again.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace velmor::activities {

// The most keys kept per account and day; the oldest go first.
inline constexpr size_t kMostSaidKeys = 200;

// Records `key` for the account and `day`, and answers whether it was recorded before. The file
// keeps only the accounts of the day written; a file that is damaged is started again, one whose
// account entry is malformed is left alone (and the notice counts as new).
bool said_notice_record(const Path& data_folder, i64 viewer, const std::string& day,
                        std::string_view key);

}  // namespace velmor::activities
