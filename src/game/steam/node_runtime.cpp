#include "game/steam/node_runtime.h"

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/text/regex.h"
#include "core/text/text.h"
#include "game/steam/steam_errors.h"
#include "platform/dns.h"
#include "platform/process.h"

namespace velmor::game {
namespace {

constexpr std::string_view kDownloadPage = "https://nodejs.org/";
constexpr double kInstallSeconds = 300;
constexpr size_t kInstallErrorShown = 300;

Path bundled_node(const NodeRuntimeEnv& env) { return env.program_folder / "node" / "node"; }

// The package.json in the program folder pins the release.
void steam_user_install(const NodeRuntimeEnv& env) {
  const auto npm = platform::find_program("npm", env.search_path);
  if (!npm) {
    throw steam_failure(fmt::format(
        "npm wasn't found next to Node.js. Reinstall Node.js LTS from {}, then restart Velmor.",
        kDownloadPage));
  }
  log_print("[*] Installing the Steam sign-in support files...");
  const auto run =
      platform::run_captured({.args = {npm->string(), "install", "--prefix",
                                       env.program_folder.string(), "--ignore-scripts"},
                              .cwd = env.program_folder},
                             "", kInstallSeconds);
  if (run.timed_out || run.exit_code != 0) {
    throw steam_failure(fmt::format("npm could not install the Steam sign-in support files: {}",
                                    py_str_tail(py_strip(run.err), kInstallErrorShown)));
  }
}

}  // namespace

std::optional<NodeRuntime> node_runtime_find(const NodeRuntimeEnv& env) {
  if (env.explicit_node && is_file(*env.explicit_node)) {
    return NodeRuntime{real_path(*env.explicit_node).string(), "NODE_BIN"};
  }
  if (const Path node = bundled_node(env); is_file(node) && platform::file_info(node)->size > 0) {
    return NodeRuntime{real_path(node).string(), "bundled"};
  }
  if (const auto node = platform::find_program("node", env.search_path)) {
    return NodeRuntime{node->string(), "PATH"};
  }
  return std::nullopt;
}

std::string node_missing_message(const NodeRuntimeEnv& env) {
  if (!env.ships_runtime) {
    return fmt::format(
        "Node.js is required for Steam sign-in but wasn't found. Install Node.js LTS from {} , "
        "then "
        "restart Velmor. If you just installed it, restarting Velmor is what makes it visible.",
        kDownloadPage);
  }
  return fmt::format(
      "The Node runtime that ships with Velmor is missing. It should be at {}. This usually means "
      "the zip was only partly extracted, or antivirus quarantined node.exe. Re-extract the whole "
      "Velmor folder and add it to your antivirus exclusions, then restart Velmor.",
      bundled_node(env).string());
}

std::string shipped_files_missing_text(const Path& expected_at) {
  return fmt::format(
      "The Steam sign-in support files that ship with Velmor are missing. They should be at {}. "
      "Re-extract the whole Velmor folder (keeping node_modules), and if your antivirus removed "
      "them, add the Velmor folder to its exclusions. Restart Velmor afterwards.",
      expected_at.string());
}

NodeRuntime steam_user_files_check(const NodeRuntimeEnv& env) {
  const auto node = node_runtime_find(env);
  if (!node) throw steam_failure(node_missing_message(env));

  const Path package = env.program_folder / "node_modules" / "steam-user" / "package.json";
  if (is_file(package)) return *node;
  if (env.ships_runtime) {
    throw steam_failure(shipped_files_missing_text(package));
  }
  steam_user_install(env);
  return *node;
}

std::string steam_sign_in_script(const NodeRuntimeEnv& env) {
  const Path script = env.program_folder / "node" / "sign_in.js";
  try {
    return read_file_bytes(script);
  } catch (const Error& error) {
    throw steam_failure(fmt::format("The Steam sign-in script {} could not be read: {}",
                                    script.string(), error.what()));
  }
}

std::vector<std::string> hosts_file_check() {
  static const Regex steam_line(
      R"((?i)[^#]*(steam(powered|community|server|static|content)|valvesoftware))");
  const auto text = attempt([] { return read_text_file(platform::hosts_file()); }).value_or("");
  std::vector<std::string> lines;
  for (const auto line : py_splitlines(text)) {
    if (steam_line.match(line)) lines.emplace_back(py_strip(line));
  }
  return lines;
}

}  // namespace velmor::game
