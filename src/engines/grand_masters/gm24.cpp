#include "engines/grand_masters/gm24.h"

#include <fmt/core.h>

#include "engines/grand_masters_model/gm_package.h"

namespace velmor::engines {
namespace {

// GM-24 plays from its package through the observation encoder and the decision step. This build
// reads and checks the package, but has neither of those, and says so.
class BuiltinGm24 final : public Gm24Loader {
 public:
  explicit BuiltinGm24(std::function<std::string_view()> package) : package_(std::move(package)) {}

  Outcome<std::shared_ptr<Gm24Model>> load(const Gm24Sources&) override {
    const auto package = gm_package_parse(package_());
    if (!package) return package.failure();
    return Failure{fmt::format(
        "the package {} reads, but this build has no GM-24 observation encoder or decision step "
        "to play it",
        package->manifest.id)};
  }

 private:
  std::function<std::string_view()> package_;
};

}  // namespace

std::shared_ptr<Gm24Loader> gm24_loader_builtin(std::function<std::string_view()> package) {
  return std::make_shared<BuiltinGm24>(std::move(package));
}

}  // namespace velmor::engines
