#include "engines/grand_masters/gm24.h"

namespace velmor::engines {
namespace {

// GM-24 is loaded from the built-in model package, whose reader this build does not have.
class MissingGm24 final : public Gm24Loader {
 public:
  Outcome<std::shared_ptr<Gm24Model>> load() override {
    return Failure{"this build has no GM-24 yet (its model package reader, encoder and decisions)"};
  }
};

}  // namespace

std::shared_ptr<Gm24Loader> gm24_loader_builtin() { return std::make_shared<MissingGm24>(); }

}  // namespace velmor::engines
