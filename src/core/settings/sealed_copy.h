// A marker beside config.json remembers that the file was once saved sealed, so that a plain file
// put in its place is noticed. The marker counts only for the user who wrote it. Nothing here
// fails.
#pragma once

#include "core/crypto/user_seal.h"

namespace velmor {

Path sealed_copy_path(const Path& config);

bool sealed_copy_check(const UserSeal& sealer, const Path& config);
void sealed_copy_record(const UserSeal& sealer, const Path& config);
void sealed_copy_forget(const Path& config);

}  // namespace velmor
