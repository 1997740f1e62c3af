// Whether a newer release on the feed may be offered: its assets, its signed manifest and what the
// manifest names, in a fixed order of checks, each with the text the user sees.
#pragma once

#include <string>

#include "core/value/dyn_value.h"
#include "services/update/release_source.h"

namespace velmor::services {

struct ReleaseCheckContext {
  std::string release_key;  // as UpdateTrust holds it; empty: nothing is signed
  std::string current_version;
  bool packaged = false;  // the packaged program rather than a source checkout
};

// {"verified", "verification", "verify_detail"} and, when verified, "signed_version". A refusal is
// an answer; only a release or asset of the wrong shape throws its dynamic-value error.
DynValue update_release_verify(const DynValue& release, const ReleaseSource& source,
                               const ReleaseCheckContext& context);

}  // namespace velmor::services
