#include "services/update/update_trust.h"

#include "core/text/text.h"
#include "core/value/value.h"

// Given by the build (CMake's VELMOR_RELEASE_KEY and VELMOR_SIGNER_THUMBPRINT).
#ifndef VELMOR_RELEASE_KEY
#define VELMOR_RELEASE_KEY ""
#endif
#ifndef VELMOR_SIGNER_THUMBPRINT
#define VELMOR_SIGNER_THUMBPRINT ""
#endif

namespace velmor::services {

std::string thumbprint_normalise(std::string_view thumbprint) {
  std::string kept;
  for (const char c : thumbprint) {
    if (c != ' ') kept.push_back(c);
  }
  return ascii_upper(kept);
}

UpdateTrust update_trust_built_in() {
  return {.release_key = std::string(py_strip(VELMOR_RELEASE_KEY)),
          .signer_thumbprint = thumbprint_normalise(VELMOR_SIGNER_THUMBPRINT)};
}

UpdateTrust update_trust_from_service(const DynValue& service) {
  UpdateTrust trust = update_trust_built_in();
  const DynValue& outside = service["outside"];
  if (const DynValue* key = outside.find("release_key"); key && !key->is_null()) {
    trust.release_key = std::string(py_strip(py_str(*key)));
  }
  if (const DynValue* pin = outside.find("signer_thumbprint"); pin && !pin->is_null()) {
    trust.signer_thumbprint = thumbprint_normalise(py_str(*pin));
  }
  return trust;
}

}  // namespace velmor::services
