/*
 * Writes the practice game and its shipped tables into a temporary folder and builds the data from
 * them.
 */
#include "data/support/practice_data.h"

#include "data/files/file_names.h"
#include "practice/master/master_database.h"
#include "practice/tables/shipped_tables.h"

namespace velmor::data {

PracticeData::PracticeData() {
  const practice::World world = practice::make_world(1);
  practice::install_game(world, folder / "steam", "1.36.0");
  for (const auto& [name, content] : practice::shipped_tables(world)) {
    folder.write(data_file_path(base, name), content);
  }
  platform::create_folders(public_data_folder(base));
  // The build comes after the game and the tables are written, since it reads them.
  build = service.generate();
  service.watch().note_current();
}

}  // namespace velmor::data
