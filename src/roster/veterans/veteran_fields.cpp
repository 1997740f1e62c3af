#include "roster/veterans/veteran_fields.h"

#include "core/value/lenient.h"

namespace velmor::roster {

i64 veteran_instance_id(const DynValue& veteran) {
  return quiet_int(py_dict_get(veteran, "instance_id"));
}

i64 veteran_rank_score(const DynValue& veteran) {
  return quiet_int(py_dict_get(veteran, "rank_score"));
}

bool rank_missing(const DynValue& veteran) { return veteran_rank_score(veteran) < 1; }

PyItems node_factors(const DynValue& veteran, std::string_view node) {
  return py_items(py_dict_get(veteran, "tree").get(node).get("factors"));
}

PyItems self_factors(const DynValue& veteran) { return node_factors(veteran, "self"); }

std::vector<const DynValue*> tree_nodes(const DynValue& veteran) {
  std::vector<const DynValue*> nodes;
  for (const auto& [key, node] : py_dict_or_empty(py_dict_get(veteran, "tree"), "values")) {
    if (node.is_object()) nodes.push_back(&node);
  }
  return nodes;
}

std::map<i64, const DynValue*> instance_index(const DynArray& veterans) {
  std::map<i64, const DynValue*> index;
  for (const DynValue& veteran : veterans) {
    index[py_int_or_zero(py_dict_get(veteran, "instance_id"))] = &veteran;
  }
  return index;
}

std::optional<VeteranIds> requested_veteran_ids(const DynArray& ids) {
  VeteranIds requested;
  for (const DynValue& value : ids) {
    const auto id = try_int(value);
    if (!id) return std::nullopt;
    requested.insert(*id);
  }
  return requested;
}

}  // namespace velmor::roster
