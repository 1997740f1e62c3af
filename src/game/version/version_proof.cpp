#include "game/version/version_proof.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "game/secrets/state_file.h"
#include "game/version/version_order.h"

namespace velmor::game {
namespace {

using Texts = std::vector<std::string>;

constexpr Logger kLog("appver_io");
constexpr std::string_view kFileName = "app_versions.json";
constexpr size_t kVersionsKept = 8;
constexpr size_t kSeatsKept = 64;

Texts texts_of(const DynValue& list, bool (*wanted)(std::string_view)) {
  Texts texts;
  for (const auto& item : list.items()) {
    if (const auto text = str_trim(item.text()); wanted(text)) texts.emplace_back(text);
  }
  return texts;
}

Texts newest_first(Texts versions) {
  std::ranges::stable_sort(versions, version_newer);
  versions.erase(std::unique(versions.begin(), versions.end()), versions.end());
  versions.resize(std::min(versions.size(), kVersionsKept));
  return versions;
}

// Answers whether the edit changed the proof and that was saved.
template <class Edit>
bool change_proof(const Path& folder, Edit edit) {
  const GameVersionProof before = game_version_proof_read(folder);
  GameVersionProof proof = before;
  edit(proof);
  if (proof == before) return false;
  try {
    write_json_file(folder / kFileName, DynObject{{"good", newest_first(proof.good)},
                                                  {"bad", newest_first(proof.bad)},
                                                  {"seated", proof.seated}});
    return true;
  } catch (const Error& error) {
    kLog.debug("could not update the game-version proof: {}", error.what());
    return false;
  }
}

}  // namespace

GameVersionProof game_version_proof_read(const Path& folder) {
  const DynValue proof = json_object_file_load(folder / kFileName);
  return {.good = texts_of(proof["good"], is_three_part_version),
          .bad = texts_of(proof["bad"], is_three_part_version),
          .seated = texts_of(proof["seated"], [](std::string_view id) { return !id.empty(); })};
}

void game_version_proof_mark_good(const Path& folder, std::string_view version,
                                  std::string_view steam_id) {
  if (!is_three_part_version(version)) return;
  change_proof(folder, [&](GameVersionProof& proof) {
    push_unique(proof.good, version);
    std::erase(proof.bad, version);
    if (!steam_id.empty() && push_unique(proof.seated, steam_id) &&
        proof.seated.size() > kSeatsKept) {
      proof.seated.erase(proof.seated.begin(), proof.seated.end() - kSeatsKept);
    }
  });
}

void game_version_proof_mark_bad(const Path& folder, std::string_view version) {
  version = str_trim(version);
  if (!is_three_part_version(version)) return;
  change_proof(folder, [&](GameVersionProof& proof) {
    std::erase(proof.good, version);
    push_unique(proof.bad, version);
  });
}

void game_version_proof_update(const Path& folder, std::string_view version) {
  version = str_trim(version);
  if (change_proof(folder, [&](GameVersionProof& proof) { std::erase(proof.bad, version); })) {
    kLog.info("game version {} is no longer held back", version);
  }
}

}  // namespace velmor::game
