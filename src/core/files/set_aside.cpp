#include "core/files/set_aside.h"

#include <fmt/core.h>

#include "core/files/files.h"
#include "core/text/numbers.h"

namespace velmor {

Path set_aside_damaged(const Path& path, double now) {
  for (i64 seconds = saturating_int(now);; ++seconds) {
    const Path kept = Path(path).replace_extension(fmt::format("corrupt-{}.json", seconds));
    if (path_exists(kept)) continue;
    platform::replace_file(path, kept);
    return kept;
  }
}

}  // namespace velmor
