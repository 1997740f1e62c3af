#include "game/steam/install_location.h"

#include <fmt/core.h>

#include <algorithm>
#include <vector>

#include "core/files/files.h"
#include "core/text/text.h"
#include "data/discovery/master_mdb_search.h"

namespace velmor::game {
namespace {

constexpr size_t kLongestSafePath = 200;

using Texts = std::vector<std::string>;

bool is_writable(const Path& folder) {
  return attempt([&] {
    const Path probe = folder / ".write_probe";
    platform::create_folders(folder);
    platform::File(probe, platform::File::Mode::Replace).write_all("x");
    platform::remove_file(probe);
  });
}

Texts location_warnings(const std::string& folder, const EnvLookup& variable) {
  const std::string lowered = to_lower(folder);
  const auto lies_under = [&](std::string_view name) {
    const auto value = variable(name);
    return value && lowered.starts_with(to_lower(*value));
  };
  Texts warnings;
  if (lies_under(variable("TEMP") ? "TEMP" : "TMP")) {
    warnings.emplace_back(
        "Velmor is running from a temporary folder, which usually means it was opened directly "
        "from inside the .zip. Windows deletes that folder, so your Steam login will not be "
        "remembered. Extract the Velmor folder somewhere permanent (for example your Documents "
        "folder) and run it from there.");
  }
  if (lies_under("ProgramFiles") || lies_under("ProgramFiles(x86)") || lies_under("ProgramW6432")) {
    warnings.emplace_back(
        "Velmor is installed under Program Files, where Windows blocks programs from writing. It "
        "cannot save your Steam session there. Move the Velmor folder to somewhere like your "
        "Documents folder.");
  }
  if (contains(lowered, "onedrive")) {
    warnings.emplace_back(
        "Velmor is inside a OneDrive folder. OneDrive can move files out from under a running "
        "program, which shows up as a Steam sign-in that keeps asking for a Guard code. Move the "
        "Velmor folder outside OneDrive.");
  }
  if (const size_t length = char_count(folder); length > kLongestSafePath) {
    warnings.push_back(fmt::format(
        "The Velmor folder path is very long ({} characters). Windows limits paths to 260, and the "
        "Steam support files are nested deeply enough to exceed it. Move Velmor closer to the "
        "drive root, for example C:\\Velmor.",
        length));
  }
  return warnings;
}

std::optional<std::string> shipped_node_damage(const NodeRuntimeEnv& env) {
  const Path node = env.program_folder / "node" / "node";
  const auto info = data::path_probe(node).info;
  if (!info || info->kind == platform::FileKind::Folder) {
    return env.ships_runtime ? std::optional(node_missing_message(env)) : std::nullopt;
  }
  if (info->size > 0) return std::nullopt;
  return fmt::format(
      "The Node runtime that ships with Velmor ({}) is an empty file. Antivirus does this when it "
      "quarantines a program instead of deleting it. Add the Velmor folder to your antivirus "
      "exclusions and re-extract the download.",
      node.string());
}

std::optional<std::string> support_files_damage(const Path& modules, bool shipped) {
  const Path package = modules / "steam-user";
  if (is_file(package / "package.json")) return std::nullopt;
  if (is_folder(package)) {
    return fmt::format(
        "The Steam sign-in support files at {} are incomplete. Re-extract the whole Velmor folder, "
        "keeping node_modules, and add it to your antivirus exclusions.",
        package.string());
  }
  if (is_folder(modules)) {
    return fmt::format(
        "The Steam sign-in support files are missing from {}, although the folder around them "
        "survived. That pattern is antivirus removing them individually. Add the Velmor folder to "
        "your antivirus exclusions and re-extract.",
        modules.string());
  }
  if (!shipped) return std::nullopt;
  return shipped_files_missing_text(modules);
}

Texts damage_warnings(const NodeRuntimeEnv& env, const Path& modules) {
  Texts warnings;
  for (const auto& damage :
       {shipped_node_damage(env), support_files_damage(modules, env.ships_runtime)}) {
    if (damage) warnings.push_back(*damage);
  }
  return warnings;
}

bool mentions_node(std::string_view text) {
  return contains(text, "Node runtime") || contains(text, "Node.js");
}

}  // namespace

DynObject install_location_check(const NodeRuntimeEnv& env, const Path& runtime_root,
                                 const EnvLookup& variable) {
  const Path modules = env.program_folder / "node_modules";
  const auto node = node_runtime_find(env);
  const bool writable = is_writable(runtime_root);
  const Texts location = location_warnings(env.program_folder.string(), variable);
  const Texts damage = damage_warnings(env, modules);

  Texts problems;
  Texts advice = damage;
  if (!node) {
    problems.emplace_back("no Node runtime found");
    if (std::ranges::none_of(advice, mentions_node)) advice.push_back(node_missing_message(env));
  }
  if (!is_folder(modules / "steam-user")) problems.emplace_back("steam-user support files missing");
  if (!writable) {
    problems.push_back("cannot write to " + runtime_root.string());
    advice.push_back(fmt::format(
        "Velmor cannot write to {}, so it has nowhere to keep your Steam session and will ask you "
        "to sign in every time. Move the Velmor folder somewhere your account owns, such as your "
        "Documents folder.",
        runtime_root.string()));
  }
  advice.insert(advice.end(), location.begin(), location.end());

  return {{"ok", problems.empty()},
          {"problems", problems},
          {"location_warnings", location},
          {"damage_warnings", damage},
          {"advice", advice},
          {"node", node ? DynValue(node->path) : DynValue()},
          {"node_origin", node ? DynValue(node->origin) : DynValue()},
          {"node_modules", modules.string()},
          {"runtime_root", runtime_root.string()},
          {"runtime_writable", writable},
          {"frozen", env.ships_runtime},
          {"app_dir", env.program_folder.string()}};
}

}  // namespace velmor::game
