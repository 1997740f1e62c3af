#include "practice/release/release_feed.h"

#include <fmt/core.h>

#include "core/archive/zip.h"
#include "core/files/files.h"
#include "core/json/json.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "core/version.h"
#include "platform/program_version.h"

namespace velmor::practice {
namespace {

constexpr std::string_view kProgramName = "Velmor.exe";
constexpr std::string_view kManifestName = "Velmor.manifest.json";
constexpr std::string_view kSourceArchiveName = "source.zip";
// A feed document is read up to 1 MiB; this one is longer.
constexpr size_t kHugeDocumentBytes = (size_t{1} << 20) + 4096;
// What a "long_body" download carries after the file that the manifest signed for.
constexpr std::string_view kTrailingBytes = "and some bytes that nobody signed for";
// One level more than a feed document may nest.
constexpr int kTooDeep = 129;

const std::vector<std::string_view> kFaults = {
    "",  // none
    "no_manifest",
    "manifest_other_key",
    "manifest_changed",
    "manifest_missing_asset",
    "manifest_text_file",
    "manifest_not_newer",
    "digest",
    "size",
    "published_size",
    "long_body",  // the signed file with bytes after it, as listed

    "zip_two_programs",
    "zip_no_program",
    "not_zip",
    "primary_503",
    "bom",
    "garbage",
    "deep",
    "huge",
    "cut",
    "stall",
};

const std::vector<std::string_view> kBuildSignatures = {
    "release",  // the build key of the practice release
    "second",   // another build key, with a certificate of its own
    "none",
    "changed",   // signed, then a byte changed
    "trailing",  // signed, then bytes after the signature
    "foreign",   // carrying the signature of another build
};

std::string text_of(const DynValue& plan, std::string_view key, std::string_view otherwise) {
  const DynValue& value = plan[key];
  return value.is_string() ? value.text() : std::string(otherwise);
}

std::string chosen(const DynValue& plan, std::string_view key,
                   const std::vector<std::string_view>& names, std::string_view otherwise) {
  std::string name = text_of(plan, key, otherwise);
  if (!contains(names, name)) throw value_error(fmt::format("unknown {}: {}", key, name));
  return name;
}

// A made-up build, unless the test names a program file, which is stamped with the version.
std::string program_bytes(const DynValue& plan, std::string_view version) {
  const std::string path = text_of(plan, "program", "");
  if (!path.empty()) return platform::program_version_stamp(read_file_bytes(Path(path)), version);
  return fmt::format(
      "\x7f"
      "ELF practice build of Velmor {}\n",
      version);
}

std::string build_signed(std::string program, std::string_view how, const SigningKeys& keys,
                         const SigningKeys& second) {
  if (how == "none") return program;
  if (how == "second") return build_sign(std::move(program), second);
  const std::string original = program;
  if (how == "foreign") {
    const std::string other = build_sign(original + "another build", keys);
    return original + other.substr(original.size() + std::string_view("another build").size());
  }
  std::string signed_program = build_sign(std::move(program), keys);
  if (how == "changed") signed_program[original.size() / 2] ^= 0x01;
  if (how == "trailing") signed_program += "appended after the signature";
  return signed_program;
}

std::string release_zip(std::string_view fault, const std::string& program) {
  if (fault == "not_zip") return "This is not a zip archive.\n";
  ZipEntries entries{{"README.txt", "Velmor, practice release\n"}};
  if (fault != "zip_no_program") entries.emplace(std::string(kProgramName), program);
  if (fault == "zip_two_programs") entries.emplace("extra/Velmor.exe", program);
  return zip_write(entries);
}

std::string source_zip(const DynValue& files, std::string_view tag) {
  ZipEntries entries;
  const std::string root = fmt::format("velmor-{}/", tag);
  entries.emplace(root, "");
  for (const auto& [name, content] : files.members()) {
    entries.emplace(root + std::string(name), content.text());
  }
  return zip_write(entries);
}

std::string nested_too_deep() {
  return fmt::format(R"({{"tag_name":"v9.9.9","deep":{}{}}})", std::string(kTooDeep - 1, '['),
                     std::string(kTooDeep - 1, ']'));
}

}  // namespace

// A release as the feed serves it; built whole when it is staged.
struct ReleaseFeed::Staged {
  std::string tag;
  std::string notes;
  std::string fault;
  double stall_seconds = 0;
  std::string asset_name;
  std::string asset_bytes;
  i64 published_size = 0;
  std::string manifest;
  std::optional<std::string> extra_asset;  // a text file the manifest may name
  std::string source_archive;              // what the code-hosting service packs of the tag
  std::optional<std::string> program;      // a zip's program, attached beside it
};

ReleaseFeed::ReleaseFeed(u64 seed)
    : keys_(signing_keys_from_seed(fmt::format("practice-release-{}", seed))),
      second_keys_(signing_keys_from_seed(fmt::format("practice-release-{}-second", seed))) {}

DynValue ReleaseFeed::stage(const DynValue& plan) {
  auto staged = std::make_shared<Staged>();
  staged->tag = text_of(plan, "tag", "v5.7.4");
  staged->notes = text_of(plan, "notes", "");
  staged->fault = chosen(plan, "fault", kFaults, "");
  staged->stall_seconds = plan["stall_seconds"].as_number().value_or(30);
  const std::string shape = chosen(plan, "shape", {"exe", "zip", "source"}, "exe");
  const std::string version =
      text_of(plan, "version", std::string(lstrip_chars(staged->tag, "vV")));
  const std::string& fault = staged->fault;

  const std::string program =
      build_signed(program_bytes(plan, version),
                   chosen(plan, "signed", kBuildSignatures, "release"), keys_, second_keys_);
  if (shape == "exe") {
    staged->asset_name = kProgramName;
    staged->asset_bytes = program;
  } else if (shape == "zip") {
    staged->asset_name = fmt::format("Velmor-{}.zip", version);
    staged->asset_bytes = release_zip(fault, program);
    staged->program = program;
  } else {
    staged->asset_name = fmt::format("Velmor-{}-source.zip", version);
    staged->asset_bytes = source_zip(plan["files"], staged->tag);
  }
  staged->source_archive = source_zip(plan["files"], staged->tag);
  staged->published_size = static_cast<i64>(staged->asset_bytes.size());

  DynValue manifest =
      manifest_describe(fault == "manifest_not_newer" ? std::string(kProgramVersion) : version,
                        fault == "manifest_missing_asset" ? "Velmor-missing.zip"
                        : fault == "manifest_text_file"   ? "notes.txt"
                                                          : staged->asset_name,
                        staged->asset_bytes);
  if (fault == "manifest_text_file") {
    staged->extra_asset = "Notes of the practice release.\n";
    manifest.set("size", static_cast<i64>(staged->extra_asset->size()));
  }
  if (fault == "size") manifest.set("size", staged->published_size + 1);
  if (fault == "published_size") staged->published_size += 1;
  if (fault == "digest") staged->asset_bytes[staged->asset_bytes.size() / 2] ^= 0x01;
  manifest =
      manifest_sign(std::move(manifest), fault == "manifest_other_key" ? second_keys_ : keys_);
  if (fault == "manifest_changed") manifest.set("version", "9.9.9");
  staged->manifest = json_dumps(manifest);
  staged_ = std::move(staged);
  return DynObject{{"tag", staged_->tag},
                   {"asset", staged_->asset_name},
                   {"size", static_cast<i64>(staged_->asset_bytes.size())},
                   {"fault", staged_->fault},
                   {"release_key", release_key_hex(keys_)},
                   {"signer_thumbprint", build_thumbprint(keys_)},
                   {"second_thumbprint", build_thumbprint(second_keys_)}};
}

FeedAnswer ReleaseFeed::exchange(const HttpCall& call, std::string_view path,
                                 std::string_view origin) {
  FeedAnswer answer = staged_ ? this->answer(*staged_, path, origin)
                              : FeedAnswer{.answer = {.status = 404, .body = "Not Found"}};
  if (call.method != "GET") answer = {.answer = {.status = 405, .body = "Method Not Allowed"}};
  ledger_.push_back(DynObject{{"path", std::string(path)}, {"status", answer.answer.status}});
  return answer;
}

FeedAnswer ReleaseFeed::answer(const Staged& staged, std::string_view path,
                               std::string_view origin) const {
  const auto json = [](std::string body) {
    return FeedAnswer{.answer = {.status = 200,
                                 .reason = "OK",
                                 .headers = {{"Content-Type", "application/json"}},
                                 .body = std::move(body)}};
  };
  const std::string files = fmt::format("{}{}{}/", origin, kReleaseFilesPath, staged.tag);
  const std::string hosting = fmt::format("/repos/{}/releases/latest", kPracticeRepository);
  if (path == kMakerFeedPath || path == hosting) {
    if (path == kMakerFeedPath && staged.fault == "primary_503") {
      return {.answer = {.status = 503, .reason = "Service Unavailable", .body = "Busy"}};
    }
    if (staged.fault == "garbage") return json("<html><body>Back soon.</body></html>");
    if (staged.fault == "deep") return json(nested_too_deep());
    DynArray assets;
    const auto attach = [&](std::string_view name, i64 size) {
      assets.push_back(DynObject{{"name", std::string(name)},
                                 {"size", size},
                                 {"browser_download_url", files + std::string(name)}});
    };
    attach(staged.asset_name, staged.published_size);
    if (staged.program) attach(kProgramName, static_cast<i64>(staged.program->size()));
    if (staged.fault != "no_manifest") {
      attach(kManifestName, static_cast<i64>(staged.manifest.size()));
    }
    if (staged.extra_asset) attach("notes.txt", static_cast<i64>(staged.extra_asset->size()));
    DynValue document = DynObject{{"tag_name", staged.tag},
                                  {"body", staged.notes},
                                  {"html_url", fmt::format("{}/releases/{}", origin, staged.tag)},
                                  {"assets", std::move(assets)},
                                  {"zipball_url", files + std::string(kSourceArchiveName)}};
    if (staged.fault == "huge") document.set("padding", std::string(kHugeDocumentBytes, ' '));
    std::string body = json_dumps(document);
    if (staged.fault == "bom") body.insert(0, "\xEF\xBB\xBF");
    return json(std::move(body));
  }
  if (!path.starts_with(files.substr(origin.size()))) {
    return {.answer = {.status = 404, .reason = "Not Found", .body = "Not Found"}};
  }
  const std::string_view name = path.substr(files.size() - origin.size());
  const auto file = [](std::string body) {
    return FeedAnswer{.answer = {.status = 200,
                                 .reason = "OK",
                                 .headers = {{"Content-Type", "application/octet-stream"}},
                                 .body = std::move(body)}};
  };
  if (name == kManifestName && staged.fault != "no_manifest") return json(staged.manifest);
  if (name == "notes.txt" && staged.extra_asset) return file(*staged.extra_asset);
  if (name == kSourceArchiveName) return file(staged.source_archive);
  if (name == kProgramName && staged.program) return file(*staged.program);
  if (name != staged.asset_name) {
    return {.answer = {.status = 404, .reason = "Not Found", .body = "Not Found"}};
  }
  FeedAnswer download =
      file(staged.fault == "long_body" ? staged.asset_bytes + std::string(kTrailingBytes)
                                       : staged.asset_bytes);
  if (staged.fault == "cut" || staged.fault == "stall") {
    download.cut_after = staged.asset_bytes.size() / 2;
    download.stall_seconds = staged.fault == "stall" ? staged.stall_seconds : 0;
  }
  return download;
}

}  // namespace velmor::practice
