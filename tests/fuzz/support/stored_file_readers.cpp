#include "fuzz/support/stored_file_readers.h"

#include <stdexcept>

#include "activities/dailies/run_request.h"
#include "activities/schedule/schedule_config.h"
#include "activities/schedule/schedule_templates.h"
#include "core/archive/zip.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "core/net/http_client.h"
#include "core/net/http_post.h"
#include "core/signing/release_signing.h"
#include "core/value/value.h"
#include "engines/engine_data/engine_data.h"
#include "engines/models/model_manifest.h"
#include "engines/pack/refpack.h"
#include "platform/program_version.h"
#include "platform/signature_block.h"
#include "platform/system.h"
#include "services/update/executable_signature.h"
#include "services/update/release_assets.h"
#include "services/update/release_manifest.h"

namespace velmor::fuzz {
namespace {

void must(bool holds, const char* promise) {
  if (!holds) throw std::logic_error(promise);
}

// What the seeds' release and build signatures come from; nothing else signs with it.
constexpr std::string_view kSigningSeed = "fuzzing seed";

const SigningKeys& signing_keys() {
  static const SigningKeys keys = signing_keys_from_seed(kSigningSeed);
  return keys;
}

// A file of the fuzzer's own, for the readers that take a path. One per process: libFuzzer runs
// its inputs one after the other.
Path scratch_file(std::string_view bytes) {
  static const Path path = platform::temporary_folder() /
                           ("velmor-fuzz-" + std::to_string(platform::process_id()) + ".bin");
  write_file_atomic(path, bytes);
  return path;
}

std::string words(std::initializer_list<u64> values) {
  std::string bytes;
  for (const u64 word : values) {
    for (int shift = 0; shift < 64; shift += 8) bytes += static_cast<char>(word >> shift);
  }
  return bytes;
}

}  // namespace

// A model pack, and the same bytes as a tuned file's manifest: every array the index admits
// reads in each width, and a pack reads back from its own canonical form.
void read_model_pack(std::string_view bytes) {
  const engines::ParsedPack pack = engines::refpack_parse(bytes);
  if (pack.arrays) {
    for (const auto& [name, array] : *pack.arrays) {
      engines::pack_array_view(array);
      engines::refpack_array_ints(array);
      engines::refpack_f64_array(array);
      engines::refpack_f32_array(array);
    }
    const engines::ParsedPack again =
        engines::refpack_parse(engines::refpack_write_canonical(*pack.arrays));
    must(again.arrays && *again.arrays == *pack.arrays, "a pack reads back from its own form");
  } else {
    engines::refpack_error_text(pack.error);
  }
  const StrictJson manifest = strict_json_parse(bytes);
  if (manifest && manifest->is_object()) {
    const engines::ModelManifest read = engines::manifest_from_json(manifest->members());
    must(engines::manifest_from_json(engines::manifest_to_json(read)).sha256 == read.sha256,
         "a manifest reads back from its own form");
  }
}

Seeds model_pack_seeds() {
  engines::PackArrays arrays;
  arrays["t.pi.w"] = {.dtype = "f32", .shape = {2, 2}, .bytes = std::string(16, '\x3f')};
  arrays["t.pi.n"] = {.dtype = "i64", .shape = {}, .bytes = words({7})};
  arrays["flags"] = {.dtype = "bool", .shape = {3}, .bytes = std::string("\1\0\1", 3)};
  engines::ModelManifest manifest{.format = engines::kModelFileFormat,
                                  .id = "m1",
                                  .name = "Tuned",
                                  .scenario = "grand_live",
                                  .obs = 4,
                                  .actions = 2,
                                  .sha256 = std::string(64, 'a')};
  return {engines::refpack_write_canonical(arrays),
          json_dumps(engines::manifest_to_json(manifest), kJsonTight)};
}

// The blob that the build links in, and the archive inside it: every entry's name and content.
void read_engine_data(std::string_view bytes) {
  if (const auto item = engines::engine_data_item_read(bytes)) {
    must(item->sealed.size() <= bytes.size(), "the archive lies inside the blob");
  }
  attempt([&] {
    const ZipReader archive(bytes);
    for (size_t index = 0; index < archive.size(); ++index) {
      engines::is_pack_name(archive.name(index));
      attempt([&] { return archive.read(index); });
    }
    return true;
  });
  zip_read(bytes);
}

Seeds engine_data_seeds() {
  const std::string archive = zip_write({{"bundle_data/", ""},
                                         {"bundle_data/engine/settings.json", R"({"a": 1})"},
                                         {"bundle_data/engine/models.refpack", "REFPACK1"}});
  return {archive, engines::engine_data_pack(archive)};
}

// A release feed's answer and its manifest: the manifest checked against the seeds' key, and the
// asset picked by it.
void read_release(std::string_view bytes) {
  static const std::string key = release_key_hex(signing_keys());
  const auto value = try_json_loads(bytes);
  if (!value) return;
  services::release_key_parse(bytes);
  const bool verified = services::manifest_entry_verify(*value, key);
  services::manifest_entry_verify((*value)["manifest"], key);
  attempt([&] { return services::update_asset_pick(*value, nullptr); });
  attempt([&] { return services::update_asset_pick(*value, &(*value)["manifest"]); });
  if (verified) attempt([&] { return services::update_asset_pick(DynObject{}, &*value); });
  for (const DynValue& asset : services::assets_of(*value)) {
    services::url_unwrap_check(asset["browser_download_url"]);
  }
}

Seeds release_seeds() {
  const DynValue manifest =
      manifest_sign(manifest_describe("2.0.0", "Velmor", "program bytes"), signing_keys());
  const DynValue release = DynObject{
      {"tag_name", "v2.0.0"},
      {"zipball_url", "https://127.0.0.1/source.zip"},
      {"assets", DynArray{DynObject{{"name", "Velmor"},
                                    {"size", 13},
                                    {"browser_download_url", "https://127.0.0.1/Velmor"}},
                          DynObject{{"name", "Velmor.manifest.json"},
                                    {"browser_download_url", "https://127.0.0.1/m.json"}}}},
      {"manifest", manifest}};
  return {json_dumps(manifest, kJsonTight), json_dumps(release, kJsonTight)};
}

// A downloaded program file: its version, where its signature block stands, and the signature.
void read_program_file(std::string_view bytes) {
  const platform::ReadAt read = [&](u64 offset, u64 length) -> std::optional<std::string> {
    if (offset > bytes.size() || length > bytes.size() - offset) return std::nullopt;
    return std::string(bytes.substr(offset, length));
  };
  platform::pe_file_version(read);
  platform::elf_version_note_offset(read);
  platform::elf_file_version(read);
  platform::is_program_image(bytes);
  const platform::SignatureBlockPlace place = platform::signature_block_place(bytes, bytes.size());
  must(place.offset <= bytes.size() && place.size <= bytes.size() - place.offset,
       "the block lies inside the file");
  services::authenticode_verify(scratch_file(bytes), build_thumbprint(signing_keys()));
}

Seeds program_file_seeds() {
  std::string elf =
      "\x7f"
      "ELF\2\1\1";
  elf.resize(256, '\0');
  const auto note = platform::version_note("2.0.0");
  elf.append(note.data(), note.size());
  std::string pe = "MZ";
  pe.resize(512, '\0');
  return {elf, build_sign(elf, signing_keys()), build_sign(pe, signing_keys())};
}

// A 429 reply: the first line is the Retry-After header's value (none when the line is empty),
// the rest its body.
void read_retry_after(std::string_view bytes) {
  const size_t end = bytes.find('\n');
  HttpAnswer answer{.status = 429};
  if (end != 0 && end != std::string_view::npos) {
    answer.headers.emplace_back("Retry-After", std::string(bytes.substr(0, end)));
  }
  answer.body = end == std::string_view::npos ? std::string() : std::string(bytes.substr(end + 1));
  if (const auto seconds = post_retry_after(answer)) must(*seconds >= 0, "no wait below zero");
}

Seeds retry_after_seeds() {
  return {"2.5\n{\"retry_after\": 9}", "Wed, 21 Oct 2037 07:28:00 GMT\n{\"retry_after\": 1.25}",
          "\n{\"retry_after\": \"0.75\"}", "-1\n{\"retry_after\": 1e400}"};
}

// The schedule's documents: its config and a template's days normalise to a form that is
// already normal, and the guarded file read takes any bytes.
void read_schedule(std::string_view bytes) {
  const auto value = try_json_loads(bytes);
  if (value) {
    const DynValue config = schedule::load_schedule_config(*value);
    must(schedule::load_schedule_config(config) == config, "a normal config stays as it is");
    const DynValue days = schedule::schedule_days_normalise(*value);
    must(schedule::schedule_days_normalise(days) == days, "normal days stay as they are");
    for (const DynValue& item : value->items()) schedule::schedule_window_normalise(item);
    schedule::schedule_time_normalise(*value);
  }
  schedule::schedule_json_file_read(scratch_file(bytes), true, [](double) {});
}

Seeds schedule_seeds() {
  return {json_dumps(schedule::schedule_config_to_json(), kJsonIndented),
          R"({"enabled": true, "days": {"mon": [{"start": "9:5", "end": 23, "preset": "A"}],)"
          R"( "sun": [{"start": "23:30", "end": "01:00"}]}, "timezone": "America/New_York"})"};
}

// A queued dailies request as the account state keeps it, and the settings a run completes.
void read_dailies_request(std::string_view bytes) {
  const auto value = try_json_loads(bytes);
  if (!value) return;
  const activities::DailiesRunRequest request = activities::run_request_of(*value);
  const activities::DailiesRunRequest again =
      activities::run_request_of(activities::run_request_document(request));
  must(again.trained_chara_id == request.trained_chara_id &&
           again.daily_races == request.daily_races &&
           DynValue(again.settings) == DynValue(request.settings),
       "a request reads back from its own form");
  activities::dailies_settings_merge(*value, true);
  activities::dailies_settings_merge((*value)["settings"], false);
}

Seeds dailies_request_seeds() {
  return {R"({"settings": {"daily_race_focus": "moonlight", "free_pulls": true},)"
          R"( "daily_races": true, "trained_chara_id": 12, "opponent_strength": 2})"};
}

}  // namespace velmor::fuzz
