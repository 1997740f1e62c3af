// The release feed: the program's only way to the outside world for self-update. The update check
// and the install hold a ReleaseSource and never speak HTTP themselves; the one below speaks HTTPS
// to the maker's own feed, then the code-hosting service's releases API, then any kept feeds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value/dyn_value.h"
#include "platform/files.h"

namespace velmor::services {

// Takes a downloaded piece; an Error it throws ends the download with that error's text.
using DownloadSink = std::function<void(std::string_view piece)>;

// Every failure throws Error whose message is the text the user is shown: "HTTP Error 503:
// Service Unavailable", "<urlopen error timed out>", or why a feed document was refused.
class ReleaseSource {
 public:
  virtual ~ReleaseSource() = default;

  // The latest release, in the code-hosting service's form (tag_name, body, html_url, assets,
  // zipball_url), kept whole.
  virtual DynValue release_feed_fetch() const = 0;
  // At most `limit` bytes of the answer.
  virtual std::string release_bytes_fetch(const std::string& url, u64 limit) const = 0;
  virtual void release_download(const std::string& url, const DownloadSink& sink) const = 0;
  // Remembers further feeds, tried when every known one fails. Never fails toward the caller.
  virtual void release_feeds_keep(const std::vector<std::string>& urls) const = 0;
};

// Where the feeds are: build settings that service.json's "outside" block may replace.
struct ReleaseFeedSettings {
  std::string api_host;    // the code-hosting service's API
  std::string feed_host;   // the maker's own feed, "/update/latest.json"
  std::string repository;  // "owner/name" of the built-in repository
  std::string ca_file;     // certificates to trust in place of the system's; empty: the system's
};

ReleaseFeedSettings release_feed_settings_built_in();
ReleaseFeedSettings release_feed_settings_from_service(const DynValue& service);

// One feed address with its request settings.
struct FeedEndpoint {
  std::optional<double> bytes_timeout;
  std::optional<double> download_timeout;
  std::string url;
  std::string user_agent = "Velmor/1.0";
  double timeout = 0;
  bool proxy_from_environment = true;
};

// 9 to 200 bytes, "https://", no white space and no control character.
bool feed_url_acceptable(std::string_view url);

class ReleaseFeedClient final : public ReleaseSource {
 public:
  // The maker's feed first, then the code-hosting one, for the built-in repository; only the
  // code-hosting one for any other.
  ReleaseFeedClient(const ReleaseFeedSettings& settings, std::string_view repository,
                    double timeout, double download_timeout, std::optional<Path> kept_feeds_path);

  DynValue release_feed_fetch() const override;
  std::string release_bytes_fetch(const std::string& url, u64 limit) const override;
  void release_download(const std::string& url, const DownloadSink& sink) const override;
  void release_feeds_keep(const std::vector<std::string>& urls) const override;

  const FeedEndpoint& primary() const { return primary_; }
  const std::vector<FeedEndpoint>& fallbacks() const { return fallbacks_; }

 private:
  std::vector<FeedEndpoint> kept_endpoints() const;

  FeedEndpoint primary_;
  std::vector<FeedEndpoint> fallbacks_;
  std::optional<Path> kept_feeds_path_;
  std::string ca_file_;
};

// A feed's answer as a document: a leading byte-order mark dropped, then refused when it is not
// UTF-8, nests more than 128 levels or is not JSON, with the text of each fault.
DynValue feed_document_read(std::string body);

// The kept-feeds file in the per-user data folder.
Path kept_feeds_path_in(const Path& user_data_folder);

}  // namespace velmor::services
