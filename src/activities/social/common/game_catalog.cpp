/*
 * Loads five JSON tables from the data folder through one tolerant reader, so a damaged file costs
 * its own table while the others still load.
 */
#include "activities/social/common/game_catalog.h"

#include "core/files/files.h"
#include "data/files/file_names.h"

namespace velmor::activities {

DynValue catalog_file_load(const Path& path) {
  auto table = attempt([&] { return read_json_file(path); });
  // Three failures end alike: the read raised an error, it gave no value, or the JSON is another
  // type such as a list.
  if (!table || !*table || !(*table)->is_object()) return DynObject{};
  return std::move(**table);
}

GameCatalog game_catalog_load(const Path& base_folder) {
  const auto table = [&](data::file::Name name) {
    return catalog_file_load(data::data_file_path(base_folder, name));
  };
  return {.item_catalog = table(data::file::kItemCatalog),
          .trainee_vouchers = table(data::file::kTraineeVouchers),
          .cards = {.growth = table(data::file::kSupportCardGrowth),
                    .charas = table(data::file::kSupportCardChara)},
          .support_card_effects = table(data::file::kSupportCardEffects)};
}

}  // namespace velmor::activities
