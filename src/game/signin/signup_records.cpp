#include "game/signin/signup_records.h"

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/time/clock.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("seat_signups");

constexpr std::string_view kSignupsFile = "seat_signups.json";
constexpr std::string_view kRecoveryFile = "seat_recovery.json";
constexpr int kEntryForm = 2;
constexpr size_t kSignupsKept = 16;

void change_entry(const Path& file, std::string_view steam_id,
                  const std::function<void(DynValue&)>& edit) {
  if (steam_id.empty()) return;
  const FileLockGuard lock(file);
  const DynValue before = read_json_file(file);
  DynValue records = before;
  edit(records.slot(steam_id));
  if (records != before) write_json_file(file, records);
}

}  // namespace

bool SignupHistory::heal_unproven(double now) const {
  return heal_at > opened_at && now >= *heal_at && now - *heal_at < kSignupWindowSeconds;
}

SignupRecords::SignupRecords(const GameSession& session)
    : folder_(session.services.data_folder),
      steam_id_(session.steam_key()),
      clock_(session.services.clock) {}

std::optional<SignupHistory> SignupRecords::read() const {
  try {
    const DynValue entry = DynValue(read_json_file(folder_ / kSignupsFile))[steam_id_];
    const DynValue times = DynValue(read_json_file(folder_ / kRecoveryFile))[steam_id_];
    SignupHistory history{
        .signed_up = entry["kept"].as_bool() == true || !entry["signups"].items().empty(),
        .heal_at = times["heal_at"].as_number(),
        .opened_at = times["opened_at"].as_number(),
        .recover_at = times["recover_at"].as_number()};
    if (entry["heal"].is_string()) history.heal = entry["heal"].text();
    return history;
  } catch (const Error& error) {
    kLog.warn("could not read the signup record: {}", error.what());
    return std::nullopt;
  }
}

void SignupRecords::change_signups(const std::function<void(DynValue&)>& edit) {
  try {
    change_entry(folder_ / kSignupsFile, steam_id_, [&](DynValue& entry) {
      entry.set("v", kEntryForm);
      edit(entry);
    });
  } catch (const Error& error) {
    kLog.warn("could not save the signup record: {}", error.what());
  }
}

bool SignupRecords::save_time(std::string_view key) {
  try {
    change_entry(folder_ / kRecoveryFile, steam_id_,
                 [&](DynValue& entry) { entry.set(key, clock_.now()); });
    return true;
  } catch (const Error& error) {
    kLog.warn("could not save the signup recovery record: {}", error.what());
    return false;
  }
}

void SignupRecords::note_signup(std::string_view reason, std::string_view app_ver) {
  change_signups([&](DynValue& entry) {
    entry.ensure_object().swap_remove("heal");
    DynArray& signups = entry.slot("signups").ensure_array();
    signups.push_back(DynObject{{"at", clock_.now()}, {"reason", reason}, {"app_ver", app_ver}});
    if (signups.size() > kSignupsKept) signups.erase(signups.begin(), signups.end() - kSignupsKept);
  });
  if (reason == kHealSignupReason) note_heal_sent();
}

void SignupRecords::note_device_kept() {
  change_signups([](DynValue& entry) { entry.set("kept", true); });
  save_time("opened_at");
}

void SignupRecords::note_heal_pending() {
  change_signups([](DynValue& entry) { entry.set("heal", kHealSignupReason); });
}

void signup_records_clear(const Path& data_folder) {
  for (const auto name : {kSignupsFile, kRecoveryFile}) {
    attempt([&] { platform::remove_file(data_folder / name); });
  }
}

}  // namespace velmor::game
