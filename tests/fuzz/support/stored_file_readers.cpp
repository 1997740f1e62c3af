#include "fuzz/support/stored_file_readers.h"

#include <stdexcept>

#include "activities/dailies/run_request.h"
#include "activities/schedule/schedule_config.h"
#include "activities/schedule/schedule_templates.h"
#include "activities/social/queue/action_dispatch.h"
#include "core/archive/zip.h"
#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/json/strict_json.h"
#include "core/net/http_client.h"
#include "core/net/http_post.h"
#include "core/signing/release_signing.h"
#include "core/value/value.h"
#include "engines/engine_data/engine_data.h"
#include "engines/models/model_file_format.h"
#include "engines/models/model_manifest.h"
#include "engines/models/model_tune.h"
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

// The built-in model that the tuned files of the model_file target are folded against.
const std::string& builtin_model() {
  static const std::string pack = [] {
    engines::PackArrays arrays;
    engines::pack_array_insert(arrays, "t.pi.weight",
                               engines::pack_array_from_f32({2, 2}, {1, 2, 3, 4}));
    engines::pack_array_insert(arrays, "t.pi.bias", engines::pack_array_from_f32({2}, {5, 6}));
    return engines::refpack_write_canonical(arrays);
  }();
  return pack;
}

engines::Outcome<std::shared_ptr<const std::string>> builtin_of(std::string_view scenario) {
  static const auto shared = std::make_shared<const std::string>(builtin_model());
  if (scenario.empty()) return engines::Failure{"no scenario"};
  return shared;
}

constexpr std::string_view kModelNonce = "twelve bytes";

// A version 2 file around this manifest text and this payload, folded when it is a tune.
std::string sealed_model(std::string_view manifest, std::string_view payload) {
  const auto folded = engines::tune_check(payload, builtin_model());
  return engines::model_bytes_write(manifest, kModelNonce, sha256(builtin_model()),
                                    folded ? *folded : std::string(payload))
      .value();
}

// The manifest with the content hash over it and the payload as its last member, as a file
// written before its hash stores it.
std::string hashed_manifest(DynObject manifest, std::string_view payload) {
  manifest.remove("sha256");
  std::string text = engines::manifest_compact_text(manifest);
  const std::string hash = sha256_hex(text + std::string(payload));
  text.pop_back();
  return text + R"(,"sha256":")" + hash + R"("})";
}

DynObject tune_manifest() {
  return {{"format", engines::kModelFileFormat},
          {"id", "t1"},
          {"name", "Tune"},
          {"scenario", "grand-live"},
          {"obs", 4},
          {"actions", 2},
          {"created", 100}};
}

std::string tune_of_builtin() {
  engines::PackArrays arrays;
  engines::pack_array_insert(arrays, "t.pi.weight",
                             engines::pack_array_from_f32({2, 2}, {1.5, 2, 3, 4}));
  engines::pack_array_insert(arrays, "t.pi.bias", engines::pack_array_from_f32({2}, {5, 6.5}));
  return engines::refpack_write_canonical(arrays);
}

// A model that reads is written again as the models folder rewrites it, and reads back the same.
void model_read_and_rewrite(std::string_view bytes) {
  const auto model = engines::model_bytes_read(bytes, builtin_of);
  if (!model) return;
  const auto folded = engines::tune_check(model->payload, builtin_model());
  if (!folded) return;
  const std::string manifest =
      model->manifest_text.empty()
          ? engines::manifest_compact_text(engines::manifest_to_json(model->manifest))
          : model->manifest_text;
  const auto again = engines::model_bytes_read(
      engines::model_bytes_write(manifest, kModelNonce, sha256(builtin_model()), *folded).value(),
      builtin_of);
  must(
      again && again->payload == model->payload && again->manifest.sha256 == model->manifest.sha256,
      "a model reads back from the file it is rewritten to");
}

}  // namespace

// A tuned model file: the bytes as a whole file, then as the manifest of a file that unlocks, and
// as the payload that a file with a good manifest unlocks to.
void read_model_file(std::string_view bytes) {
  model_read_and_rewrite(bytes);
  model_read_and_rewrite(sealed_model(bytes, tune_of_builtin()));
  model_read_and_rewrite(sealed_model(hashed_manifest(tune_manifest(), bytes), bytes));
}

Seeds model_file_seeds() {
  const std::string tune = tune_of_builtin();
  const std::string manifest = hashed_manifest(tune_manifest(), tune);
  std::string version_one(engines::kModelMagicV1);
  version_one += words({manifest.size()}) + manifest + tune;
  return {sealed_model(manifest, tune), version_one, manifest, tune};
}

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

// The actions of a POST /api/social/queue body (or the bytes as one action, or as the args of a
// few kinds), each checked as the route checks it: what it queues is rebuilt from scratch, and
// reads back as itself.
void read_social_queue(std::string_view bytes) {
  static const activities::GameCatalog catalog = [] {
    activities::GameCatalog made;
    made.item_catalog = json_loads_value(R"({"20": {"sell_price": 5}, "21": {"sell_price": 0}})");
    made.trainee_vouchers =
        json_loads_value(R"({"170": {"options": [{"exchange_id": 9101, "card_id": 100101}]}})");
    return made;
  }();
  const auto value = try_json_loads(bytes);
  if (!value) return;
  DynArray actions;
  if (const DynValue* listed = value->find("actions"); listed && listed->is_array()) {
    actions = listed->items();
  }
  actions.push_back(*value);
  for (const char* kind : {"club_kick", "deck_save", "friend_cleanup", "profile_set"}) {
    actions.push_back(DynObject{{"kind", kind}, {"args", *value}});
  }
  const auto check = [&](const DynValue& kind, const DynValue& args) {
    return attempt(
        [&] { return activities::account_actions_dispatch(kind, args, catalog, "id", 1.0); });
  };
  for (const DynValue& action : actions) {
    if (!action.is_object()) continue;
    const DynValue* args = action.find("args");
    const auto checked = check(action["kind"], args ? *args : DynValue(DynObject{}));
    if (!checked) continue;
    const auto* entry = std::get_if<DynValue>(&*checked);
    if (!entry) continue;
    // The label is cut after it is trimmed, so a second check may trim what the cut left.
    const auto again = check((*entry)["kind"], (*entry)["args"]);
    const auto* requeued = again ? std::get_if<DynValue>(&*again) : nullptr;
    must(requeued != nullptr, "what is queued is queued again when checked again");
    DynValue stored = (*entry)["args"];
    DynValue stored_again = (*requeued)["args"];
    must(stored_again["name"].text().size() <= stored["name"].text().size(),
         "a label checked again is no longer");
    if (DynObject* members = stored.as_object()) members->remove("name");
    if (DynObject* members = stored_again.as_object()) members->remove("name");
    must(stored_again == stored, "what is queued is checked again as itself, its label aside");
  }
}

Seeds social_queue_seeds() {
  return {
      R"({"slug": "main", "run_now": true, "actions": [)"
      R"({"kind": " club_kick ", "args": {"viewer_id": "123 456 789"}},)"
      R"({"kind": "club_donate", "args": {"request_id": 7, "num": 7}},)"
      R"({"kind": "item_sell", "args": {"item_id": 20, "count": "3"}},)"
      R"({"kind": "deck_save", "args": {"deck_id": " EmPty ", "cards": ["10001", 20002, 30003, 39999, 10005]}},)"
      R"({"kind": "deck_auto", "args": {"deck_id": 3, "pick": "fans", "settle": 1, "upgrade": 1}},)"
      R"({"kind": "club_edit", "args": {"club_name": " 日本語 ", "join_style": 1, "policy": 17}},)"
      R"({"kind": "voucher_redeem", "args": {"exchange_id": 9101, "name": "   "}},)"
      R"({"kind": "profile_set", "args": {"field": "main", "card_id": 100101, "name": " Amber "}},)"
      R"({"kind": "friend_cleanup", "args": {"mode": "following", "days": "7.5", "keep": [300, "12ab", " 7"]}}],)"
      R"( "social_queue": [{"id": "id", "kind": "club_refresh", "args": {}}, 5, {"id": 3}]})",
      R"({"viewer_id": 999999999999, "cards": [1, 2, 3, 4, 5], "field": "bio", "comment": "hi",)"
      R"( "mode": "followers", "limit": 250})",
  };
}

}  // namespace velmor::fuzz
