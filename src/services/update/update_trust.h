// What decides whether a release may be installed: the release key that signs manifests and the
// thumbprint of the certificate that must sign the program file. Each is a build setting that
// service.json's "outside" block may replace; neither is ever a setting of the dashboard.
#pragma once

#include <string>

#include "core/value/dyn_value.h"

namespace velmor::services {

struct UpdateTrust {
  // Stripped; empty when the build names none, and then every release counts as unsigned.
  std::string release_key;
  // Spaces removed, upper case; empty when no signer is pinned.
  std::string signer_thumbprint;
};

// The build's own values.
UpdateTrust update_trust_built_in();
// From a service.json document, each member falling back to the build's value when absent.
UpdateTrust update_trust_from_service(const DynValue& service);

// The thumbprint as it is compared: spaces removed, upper case.
std::string thumbprint_normalise(std::string_view thumbprint);

}  // namespace velmor::services
