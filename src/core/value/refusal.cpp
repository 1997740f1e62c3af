#include "core/value/refusal.h"

namespace velmor {

DynObject refusal_reply(std::string_view detail) {
  return {{"success", false}, {"detail", detail}};
}

}  // namespace velmor
