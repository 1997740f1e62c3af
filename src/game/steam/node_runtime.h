// Finding the Node.js and the steam-user package that the Steam sign-in runs on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace velmor::game {

struct NodeRuntimeEnv {
  Path program_folder;  // Holds node_modules, node/sign_in.js and, when it ships, node/node.
  std::optional<Path> explicit_node;
  std::optional<std::string> search_path;  // By default PATH.
  bool ships_runtime = false;
};

struct NodeRuntime {
  std::string path;
  std::string origin;  // "NODE_BIN", "bundled" or "PATH".
};

std::optional<NodeRuntime> node_runtime_find(const NodeRuntimeEnv& env);
std::string node_missing_message(const NodeRuntimeEnv& env);

// The runtime, once the package is known to be there; an install that does not ship the package
// gets it from npm. Throws Error with words for the user.
NodeRuntime steam_user_files_check(const NodeRuntimeEnv& env);

// What the user is told when the support files that came with Velmor are not where they should be.
std::string shipped_files_missing_text(const Path& expected_at);

// The text of assets/steam/sign_in.js, as the payload unpacked it.
std::string steam_sign_in_script(const NodeRuntimeEnv& env);

// The lines of the hosts file that name one of Steam's domains.
std::vector<std::string> hosts_file_check();

}  // namespace velmor::game
