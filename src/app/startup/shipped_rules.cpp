#include "app/startup/shipped_rules.h"

#include "accounts/store/game_account_store.h"
#include "core/files/path_text.h"
#include "core/log/log.h"
#include "core/settings/shipped_checks.h"
#include "core/value/value.h"
#include "game/pacing/delay_table.h"

namespace velmor::app {
namespace {

constexpr Logger kLog("velmor.system");
constexpr size_t kMostDifferencesShown = 4;
constexpr double kBankHoldFloorMinutes = 2.0;

AssetDigests asset_digests(const PayloadDescriptor& payload) {
  constexpr std::string_view kPublic = "public/";
  AssetDigests digests;
  for (const PayloadFile& file : payload.files) {
    if (file.name.starts_with(kPublic) && is_web_asset_path(file.name)) {
      digests.emplace(file.name.substr(kPublic.size()), file.sha256);
    }
  }
  return digests;
}

bool violates_floor(const DynValue& value, double floor) {
  if (value.is_null() || (value.is_string() && py_strip(value.text()).empty())) return false;
  return value.is_bool() || !(try_float(value) >= floor);
}

}  // namespace

std::optional<std::string> changed_build_refusal(const Path& program_folder,
                                                 const PayloadDescriptor& payload) {
  auto differences = dashboard_files_check(program_folder, asset_digests(payload));
  if (!differences.empty()) {
    differences.resize(std::min(differences.size(), kMostDifferencesShown));
    return fmt::format(
        "This Velmor build has been changed since it was built ({}). It will not start - download "
        "Velmor again from the official releases page.",
        join(differences, "; "));
  }
  const auto problems = delay_seal_check(game::pacing_constants(), game::kShippedDelaySeal);
  if (!problems.empty()) return fmt::format("Velmor will not start: {}.", join(problems, "; "));
  return std::nullopt;
}

void shipped_rules_check(const LoadedSettings& loaded, const accounts::GameAccountStore& accounts) {
  if (!loaded.seal_warning.empty()) {
    const std::string notice = fmt::format(
        "config.json was changed outside Velmor ({}) - the shipped rules apply (its pauses and any "
        "accounts past the cap are ignored), and it is sealed again. Settings change from the "
        "dashboard.",
        loaded.seal_warning);
    log_print("[!] " + notice);
    kLog.log(LogLevel::Warning, notice);
  }
  if (const DynValue& hold = loaded.settings["it_bank_hold_min"];
      violates_floor(hold, kBankHoldFloorMinutes)) {
    log_print(
        "[!] config.json asks for shorter pauses than this build ships - ignored, the shipped ones "
        "apply: it_bank_hold_min {} -> {} min",
        py_repr(hold), py_float_repr(kBankHoldFloorMinutes));
  }
  const size_t cap = accounts.account_store_capacity();
  if (const size_t count = accounts.stored_account_count(); count > cap) {
    log_print(
        "[!] {0} accounts are saved and Velmor runs at most {1} - the first {1} run; the other {2} "
        "are kept but not run (delete some on the Accounts page to choose which).",
        count, cap, count - cap);
  }
}

void config_seal_at_start(const LoadedSettings& loaded, SettingsStore& store) {
  if (!loaded.plain_on_disk && loaded.seal_warning.empty()) return;
  if (store.save())
    log_print("[+] config.json sealed - settings now change from the dashboard only.");
}

}  // namespace velmor::app
