// The maker's release feed and the code-hosting service's releases API, as the practice game
// serves them on its TLS port: a release that a test stages, its signed manifest and its files,
// each fault that a real feed or a tampered release could show, and a ledger of what was fetched.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/net/http_client.h"
#include "core/signing/release_signing.h"
#include "core/value/dyn_value.h"

namespace velmor::practice {

// Paths on the feed's port: the maker's feed, and the releases API of this repository.
inline constexpr std::string_view kMakerFeedPath = "/update/latest.json";
inline constexpr std::string_view kPracticeRepository = "velmor-practice/velmor-release";
inline constexpr std::string_view kReleaseFilesPath = "/files/";

// An answer that may break off: the headers promise the whole body, and only `cut_after` bytes
// of it are sent, then nothing for `stall_seconds`, then the connection closes.
struct FeedAnswer {
  HttpAnswer answer;
  std::optional<size_t> cut_after;
  double stall_seconds = 0;
};

class ReleaseFeed {
 public:
  explicit ReleaseFeed(u64 seed);

  // The release's manifest key and the build certificate's thumbprint, as Velmor pins them.
  const SigningKeys& keys() const { return keys_; }

  // {"tag", "notes", "version", "shape": "exe"|"zip"|"source", "program": path, "signed":
  // "release"|"second"|"none", "files": {name: text} of a source archive, "fault": name,
  // "stall_seconds"}: replaces the staged release and answers what it offers.
  // Until one is staged the feed answers 404.
  DynValue stage(const DynValue& plan);

  // `origin` is "https://127.0.0.1:<port>".
  FeedAnswer exchange(const HttpCall& call, std::string_view path, std::string_view origin);

  // Every path fetched, in order, with what it answered.
  DynValue ledger() const { return ledger_; }

 private:
  struct Staged;
  FeedAnswer answer(const Staged& staged, std::string_view path, std::string_view origin) const;

  SigningKeys keys_;
  SigningKeys second_keys_;
  std::shared_ptr<const Staged> staged_;
  DynArray ledger_;
};

}  // namespace velmor::practice
