#include "game/version/game_version.h"

#include <algorithm>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/value/value.h"
#include "game/secrets/state_file.h"
#include "game/version/version_order.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("appver_io");
constexpr JsonFileStyle kFileStyle{.indent = 2};

// Marks a version that this generation of the probe found; earlier ones guessed too far.
constexpr i64 kProbeGeneration = 2;
constexpr double kQorvFreshSeconds = 6 * 3600;
constexpr double kClockSlackSeconds = 60;

std::string saved_app_ver(const DynValue& saved) { return py_str_stripped(saved["app_ver"]); }

bool manual_pin_valid(const DynValue& saved) {
  return saved["manual"].truthy() && is_three_part_version(saved_app_ver(saved));
}

std::optional<std::string> trusted_probed_app_ver(const DynValue& saved) {
  const bool trusted = saved["probed"].truthy() && saved["probe"].as_int() == kProbeGeneration &&
                       !saved["manual"].truthy() && is_version(saved_app_ver(saved));
  return trusted ? std::optional(saved_app_ver(saved)) : std::nullopt;
}

std::vector<i64> major_minor(std::string_view version) {
  auto key = version_key(version);
  key.resize(2);
  return key;
}

DynValue manual_version_record(std::string_view app_ver, std::string_view res_ver, double now) {
  if (!is_three_part_version(app_ver)) {
    throw value_error(fmt::format(
        "{} doesn't look like a game version - use the numbers from the game's title screen, like "
        "1.35.1",
        py_str_repr(app_ver)));
  }
  if (!res_ver.empty() && !py_str_isdigit(res_ver)) {
    throw value_error(fmt::format("{} doesn't look like a resource version", py_str_repr(res_ver)));
  }
  DynValue record = DynObject{{"app_ver", app_ver}, {"at", now}, {"manual", true}};
  if (!res_ver.empty()) record.set("res_ver", res_ver);
  return record;
}

struct Origin {
  std::string_view source;
  std::string_view label;
  bool overridden = false;
  std::string_view adopted_via = "";
};

constexpr Origin kManual{"manual", "set by you", true};
constexpr Origin kInstalled{"installed", "from the installed game"};
constexpr Origin kAdopted{"adopted", "adopted after a 204", true, "probe"};
constexpr Origin kBuiltIn{"default", "built in"};
constexpr Origin kProven{"proven", "proven by a sign-in", true};
constexpr Origin kQorv{"qorv", "from Qorv"};

struct Choice {
  std::string app_ver;
  Origin origin;
};

}  // namespace

struct GameVersion::Sources {
  const GameVersionSetup& setup;
  std::optional<InstalledGame> installed;
  GameVersionProof proof;  // The installed game's version never counts as bad.
  std::optional<QorvVersionReport> qorv;
  DynValue saved;

  // The newest candidate; of equal ones the later.
  Choice app_ver() const {
    std::optional<Choice> best;
    const auto offer = [&](const std::string& version, const Origin& origin) {
      if (best && contains(proof.bad, version)) return;
      if (!best || !version_newer(best->app_ver, version)) best = {version, origin};
    };
    const auto probed = trusted_probed_app_ver(saved);
    if (installed) {
      offer(installed->version, kInstalled);
      if (probed && version_newer(*probed, installed->version)) offer(*probed, kAdopted);
      return *best;
    }
    offer(setup.builtin_app_ver, kBuiltIn);
    if (qorv && is_three_part_version(qorv->app_ver) &&
        version_newer(qorv->app_ver, setup.builtin_app_ver)) {
      offer(qorv->app_ver, kQorv);
    }
    for (const auto& version : proof.good) offer(version, kProven);
    if (probed) offer(*probed, kAdopted);
    if (manual_pin_valid(saved)) offer(saved_app_ver(saved), kManual);
    return *best;
  }

  std::string res_ver() const {
    std::string own = py_str_stripped(saved["res_ver"]);
    if (own.empty()) own = setup.builtin_res_ver;
    if (!qorv) return own;
    const auto own_number = parse_plain_int(own);
    return !own_number || parse_plain_int(qorv->res_ver) > own_number ? qorv->res_ver : own;
  }
};

GameVersion::GameVersion(GameVersionSetup setup, Clock& clock)
    : setup_(std::move(setup)), clock_(clock) {}

Path GameVersion::saved_path() const { return setup_.folder / "declared_version.json"; }

std::optional<InstalledGame> GameVersion::installed_game() const {
  const auto game = setup_.installed ? setup_.installed() : std::nullopt;
  return game && is_version(game->version) ? game : std::nullopt;
}

std::optional<std::string> GameVersion::installed_game_version() const {
  const auto game = installed_game();
  return game ? std::optional(game->version) : std::nullopt;
}

std::optional<QorvVersionReport> GameVersion::qorv_version_cached() const {
  const auto report = qorv_.copy();
  if (!report) return std::nullopt;
  const double age = clock_.now() - report->reported_at;
  return age >= -kClockSlackSeconds && age <= kQorvFreshSeconds ? report : std::nullopt;
}

GameVersion::Sources GameVersion::gather() {
  Sources sources{.setup = setup_,
                  .installed = installed_game(),
                  .proof = game_version_proof_read(folder()),
                  .qorv = qorv_version_cached()};
  if (sources.installed) std::erase(sources.proof.bad, sources.installed->version);
  saved_version_drop_if_bad(sources.proof.bad);
  sources.saved = app_ver_saved_read();
  return sources;
}

// The saved document, without a version that an older release guessed and the game never shipped.
DynValue GameVersion::app_ver_saved_read() {
  DynValue saved = json_object_file_load(saved_path());
  const std::string version = saved_app_ver(saved);
  const bool old_guess = is_version(version) && saved["probed"].truthy() &&
                         !saved["manual"].truthy() && saved["probe"].as_int() != kProbeGeneration;
  if (!old_guess) return saved;

  std::string known = installed_game_version().value_or("");
  if (known.empty() || version_newer(setup_.builtin_app_ver, known)) known = setup_.builtin_app_ver;
  if (major_minor(version) <= major_minor(known)) return saved;

  for (const auto* key : {"app_ver", "probed", "probe", "at"}) saved.remove(key);
  if (!stale_warned_.exchange(true)) {
    kLog.warn(
        "Ignoring the saved game version {} - an older Velmor guessed it during a 204 and the game "
        "never shipped it; declaring {} instead.",
        version, known);
  }
  return saved;
}

void GameVersion::saved_version_drop_if_bad(const std::vector<std::string>& bad) {
  const std::lock_guard lock(file_mutex_);
  const DynValue saved = json_object_file_load(saved_path());
  const std::string version = saved_app_ver(saved);
  if (!contains(bad, version)) return;

  const bool dropped = attempt([&] {
    if (saved["res_ver"].truthy()) {
      write_json_file(saved_path(), DynObject{{"res_ver", saved["res_ver"]}}, kFileStyle);
    } else {
      platform::remove_file(saved_path());
    }
  });
  if (dropped && !drop_warned_.exchange(true)) {
    kLog.warn(
        "Dropped the saved game version {} - sign-ins under it opened blank accounts and the game "
        "never shipped it; the installed game's version, or the newest proven one, is used "
        "instead.",
        version);
  }
}

DynValue GameVersion::game_version_view() {
  const Sources sources = gather();
  const auto [effective, origin] = sources.app_ver();
  DynValue view = DynObject{{"effective", effective},
                            {"res_ver", sources.res_ver()},
                            {"source", origin.source},
                            {"source_label", origin.label},
                            {"adopted_via", origin.adopted_via},
                            {"manual", sources.saved["manual"].truthy()},
                            {"overridden", origin.overridden},
                            {"constant", setup_.builtin_app_ver},
                            {"constant_res_ver", setup_.builtin_res_ver},
                            {"installed", nullptr}};
  if (!sources.installed) return view;

  view.set("installed",
           DynObject{{"version", sources.installed->version}, {"path", sources.installed->path}});
  if (manual_pin_valid(sources.saved)) {
    view.set("note", fmt::format("Your saved version {} is set aside while the installed game can "
                                 "be read, so the installed game's version is used. Press Reset to "
                                 "automatic to clear it.",
                                 saved_app_ver(sources.saved)));
  }
  return view;
}

void GameVersion::set_manual(std::string_view app_ver, std::string_view res_ver) {
  app_ver = py_strip(app_ver);
  const std::lock_guard lock(file_mutex_);
  if (app_ver.empty()) {
    platform::remove_file(saved_path());
    return;
  }
  write_json_file(saved_path(), manual_version_record(app_ver, py_strip(res_ver), clock_.now()),
                  kFileStyle);
  game_version_proof_update(folder(), app_ver);
}

bool GameVersion::save_adopted(std::string_view app_ver) {
  try {
    write_json_file(saved_path(),
                    DynObject{{"app_ver", app_ver},
                              {"at", clock_.now()},
                              {"probed", true},
                              {"probe", kProbeGeneration}},
                    kFileStyle);
    return true;
  } catch (const Error& error) {
    kLog.debug("could not persist adopted app_ver: {}", error.what());
    return false;
  }
}

void GameVersion::game_version_adopt(std::string_view app_ver) {
  app_ver = py_strip(app_ver);
  if (version_held_back(app_ver)) {
    kLog.warn("not adopting game version {}: it signed in to a blank account before", app_ver);
    return;
  }
  if (!is_version(app_ver)) return;

  const std::lock_guard lock(file_mutex_);
  const DynValue saved = app_ver_saved_read();
  const std::string previous = saved_app_ver(saved);
  const bool pinned = manual_pin_valid(saved);
  if (pinned && !version_newer(app_ver, previous)) return;
  if (trusted_probed_app_ver(saved) && (app_ver == previous || version_newer(previous, app_ver))) {
    return;
  }
  if (!save_adopted(app_ver)) return;
  if (pinned) {
    kLog.warn(
        "The game refused your saved game version {} (204) and accepts {} - Settings > Game "
        "version "
        "is back to automatic.",
        previous, app_ver);
  } else {
    kLog.info("adopted game app_ver {} (server-accepted during the automatic probe)", app_ver);
  }
}

bool GameVersion::version_in_bad(std::string_view app_ver) const {
  return contains(game_version_proof_read(folder()).bad, str_trim(app_ver));
}

bool GameVersion::version_held_back(std::string_view app_ver) const {
  return version_in_bad(app_ver) && installed_game_version() != str_trim(app_ver);
}

bool GameVersion::signup_version_check(std::string_view app_ver) {
  app_ver = py_strip(app_ver);
  if (app_ver.empty()) return false;
  const Sources sources = gather();
  const auto& [good, bad, seated] = sources.proof;
  if (sources.qorv && py_strip(sources.qorv->app_ver) == app_ver && !contains(bad, app_ver)) {
    return true;
  }
  if (sources.installed && sources.installed->version == app_ver) return true;
  if (contains(good, app_ver) || trusted_probed_app_ver(sources.saved) == app_ver) return true;
  return !sources.installed && good.empty() && app_ver == setup_.builtin_app_ver;
}

}  // namespace velmor::game
