#include "engines/grand_live/gl_brain.h"

namespace velmor::engines {

// This build has the Grand Live engine's frame (its packs, network and player) but not yet the
// evaluation that encodes a turn for it, so every player made for Grand Live is refused with this
// text and the career's rules play.
Outcome<std::unique_ptr<GlBrain>> refpack_features(const BrainSources&, std::optional<PackArrays>) {
  return Failure{"this build has no Grand Live policy evaluation yet (its tables and encoder)"};
}

}  // namespace velmor::engines
