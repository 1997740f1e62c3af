#include "game/signin/seat_device.h"

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "core/text/encoding.h"
#include "core/text/text.h"
#include "game/secrets/secret_sealer.h"
#include "game/secrets/state_file.h"
#include "game/signin/signup_records.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("seat_device");
constexpr size_t kFolderNameLength = 16;

Path slot_path(const GameServices& services, std::string_view steam_id, SeatSlot slot) {
  const std::string folder = hex_encode(sha1(str_trim(steam_id))).substr(0, kFolderNameLength);
  return services.data_folder / "seat_devices" / folder /
         (slot == SeatSlot::Kept ? "seat_device.json" : "seat_device_2.json");
}

// Answers whether the slot now holds the device.
bool seat_device_save(const GameSession& session, SeatSlot slot) {
  const GameServices& services = session.services;
  const SessionIdentity& identity = session.identity;
  const SeatDevice device{session.steam_key(), identity.udid, identity.viewer_id,
                          identity.auth_key};
  if (!device.complete()) return false;
  if (seat_device_read(services, device.steam_id, slot) == device) return true;

  const SecretSealer sealer = services.sealer.with_device_entropy();
  const auto record = attempt([&] {
    return DynObject{{"steam_id", device.steam_id},
                     {"viewer_id", device.viewer_id},
                     {"udid", sealer.seal(device.udid)},
                     {"auth_key", sealer.seal(device.auth_key)},
                     {"saved_at", services.clock.now()}};
  });
  if (!record) {
    kLog.warn(
        "the signed-in device could not be protected, so it was not saved; the next start signs in "
        "from a new device");
    return false;
  }
  try {
    write_json_file(slot_path(services, device.steam_id, slot), *record,
                    {.indent = 2, .ensure_ascii = true});
    return true;
  } catch (const Error& error) {
    kLog.warn("could not save the signed-in device: {}", error.what());
    return false;
  }
}

}  // namespace

bool SeatDevice::complete() const {
  return !steam_id.empty() && !udid.empty() && viewer_id > 0 && !auth_key.empty();
}

std::optional<SeatDevice> seat_device_read(const GameServices& services, std::string_view steam_id,
                                           SeatSlot slot) {
  const DynValue record = json_object_file_load(slot_path(services, steam_id, slot));
  const SecretSealer sealer = services.sealer.with_device_entropy();
  SeatDevice device{.steam_id = record["steam_id"].text(),
                    .udid = sealer.stored_secret_open(record["udid"].text()),
                    .viewer_id = record["viewer_id"].as_int().value_or(0),
                    .auth_key = sealer.stored_secret_open(record["auth_key"].text())};
  if (!device.complete() || device.steam_id != str_trim(steam_id)) return std::nullopt;
  return device;
}

void seat_device_forget(const GameServices& services, std::string_view steam_id, SeatSlot slot) {
  attempt([&] { platform::remove_file(slot_path(services, steam_id, slot)); });
}

void seat_device_keep(const GameSession& session) {
  const std::string steam_id = session.steam_key();
  if (steam_id.empty()) return;
  SignupRecords(session).note_device_kept();
  seat_device_forget(session.services, steam_id, SeatSlot::Blank);

  const bool first = !seat_device_read(session.services, steam_id, SeatSlot::Kept);
  if (seat_device_save(session, SeatSlot::Kept) && first) {
    kLog.info(
        "[SEAT-DEVICE] kept this Steam account's signed-in device - the next sign-in reopens it "
        "without a signup");
  }
}

void blank_device_keep(const GameSession& session) { seat_device_save(session, SeatSlot::Blank); }

}  // namespace velmor::game
