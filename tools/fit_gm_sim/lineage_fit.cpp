#include "fit_gm_sim/lineage_fit.h"

#include <algorithm>

namespace velmor::fit {
namespace {

// Parent, its two parents, parent, its two parents; a practice veteran of the account's first
// careers has no parents on record, so a lineage can be shorter.
constexpr std::size_t kLineageMembers = 6;

}  // namespace

DynValue lineages_document(const std::vector<WatchedCareer>& careers, const DynObject& provenance) {
  std::vector<std::vector<std::vector<i64>>> seen;
  for (const WatchedCareer& career : careers) {
    if (career.lineage.empty() || career.lineage.size() > kLineageMembers) continue;
    if (std::ranges::find(seen, career.lineage) == seen.end()) seen.push_back(career.lineage);
  }
  DynArray lineages;
  for (const auto& lineage : seen) {
    DynArray members;
    for (const auto& member : lineage) {
      DynArray ids;
      for (const i64 id : member) ids.push_back(id);
      members.push_back(std::move(ids));
    }
    lineages.push_back(std::move(members));
  }
  DynObject document = provenance;
  document.set("fit_careers", static_cast<i64>(careers.size()));
  document.set("lineages", std::move(lineages));
  return document;
}

}  // namespace velmor::fit
