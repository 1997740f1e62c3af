/*
 * Lays out just enough of a Steam library for the game to be found: the library list, the app's
 * manifest, a version file and the master database, each written only when its bytes differ.
 */
#include <fmt/core.h>

#include "core/files/files.h"
#include "practice/master/master_database.h"

namespace velmor::practice {
namespace {

constexpr std::string_view kAppId = "3224770";
constexpr std::string_view kInstallFolder = "UmamusumePrettyDerby";

void write_if_changed(const Path& path, std::string_view bytes) {
  // The whole content is compared, so a second run with the same input leaves the file and its
  // time alone.
  if (!is_file(path) || read_file_bytes(path) != bytes) write_file_atomic(path, bytes);
}

// The installed game states its version as a text after its four-byte length.
std::string version_record(std::string_view app_version) {
  std::string bytes = "public.app-category.games";
  // The zero ends the marker text, then the length follows with its lowest byte first: "1.2.3"
  // gives 5, 0, 0, 0. Only that byte is filled, so the version must be shorter than 256 bytes.
  bytes += {'\0', static_cast<char>(app_version.size()), '\0', '\0', '\0'};
  return bytes.append(app_version) + '\0';
}

}  // namespace

Path install_game(const World& world, const Path& steam_folder, std::string_view app_version) {
  const Path apps = steam_folder / "steamapps";
  write_if_changed(
      apps / "libraryfolders.vdf",
      fmt::format("\"libraryfolders\"\n{{\n\t\"0\"\n\t{{\n\t\t\"path\"\t\"{}\"\n\t}}\n}}\n",
                  steam_folder.generic_string()));
  write_if_changed(
      apps / fmt::format("appmanifest_{}.acf", kAppId),
      fmt::format("\"AppState\"\n{{\n\t\"appid\"\t\"{}\"\n\t\"installdir\"\t\"{}\"\n}}\n", kAppId,
                  kInstallFolder));

  const Path data = apps / "common" / kInstallFolder / fmt::format("{}_Data", kInstallFolder);
  write_if_changed(data / "globalgamemanagers", version_record(app_version));
  const Path database = data / "Persistent" / "master" / "master.mdb";
  write_if_changed(database, master_database(world));
  return database;
}

}  // namespace velmor::practice
