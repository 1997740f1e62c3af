#include "game/transport/curl_engine.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <tuple>

#include "core/files/files.h"
#include "core/log/log.h"
#include "core/ranges.h"
#include "core/text/text.h"
#include "platform/shared_library.h"

namespace velmor::game {
namespace {

constexpr Logger kLog("transport");

// The entry points that we use, by default those of the system's library.
struct CurlFunctions {
  decltype(&curl_global_init) global_init = &curl_global_init;
  decltype(&curl_easy_init) init = &curl_easy_init;
  decltype(&curl_easy_setopt) setopt = &curl_easy_setopt;
  decltype(&curl_easy_perform) perform = &curl_easy_perform;
  decltype(&curl_easy_getinfo) getinfo = &curl_easy_getinfo;
  decltype(&curl_easy_cleanup) cleanup = &curl_easy_cleanup;
  decltype(&curl_easy_strerror) strerror = &curl_easy_strerror;
  decltype(&curl_slist_append) list_append = &curl_slist_append;
  decltype(&curl_slist_free_all) list_free = &curl_slist_free_all;
};

CurlFunctions curl_library_load(const Path& file) {
  const platform::SharedLibrary library(file);
  const auto bind = [&]<class Function>(Function& function, const char* name) {
    function = reinterpret_cast<Function>(library.symbol(name));
  };
  CurlFunctions curl;
  bind(curl.global_init, "curl_global_init");
  bind(curl.init, "curl_easy_init");
  bind(curl.setopt, "curl_easy_setopt");
  bind(curl.perform, "curl_easy_perform");
  bind(curl.getinfo, "curl_easy_getinfo");
  bind(curl.cleanup, "curl_easy_cleanup");
  bind(curl.strerror, "curl_easy_strerror");
  bind(curl.list_append, "curl_slist_append");
  bind(curl.list_free, "curl_slist_free_all");
  return curl;
}

struct BodySink {
  std::string& body;
  size_t limit;

  static size_t write(char* data, size_t, size_t size, void* self) {
    auto& sink = *static_cast<BodySink*>(self);
    if (sink.body.size() + size > sink.limit) return 0;
    sink.body.append(data, size);
    return size;
  }
};

class CurlEngine final : public HttpEngine {
 public:
  CurlEngine(const CurlFunctions& curl, std::string certificates, GameHostRecord& host)
      : curl_(curl),
        certificates_(std::move(certificates)),
        host_(host),
        handle_(nullptr, curl.cleanup) {
    curl_.global_init(CURL_GLOBAL_DEFAULT);
    reset();
  }

  HttpAnswer send(const HttpCall& call) override {
    HttpAnswer answer;
    BodySink sink{answer.body, call.max_body_bytes};
    std::array<char, CURL_ERROR_SIZE> detail{};
    const List headers = header_list(call.headers);
    const List pins = pin_list(call.url);

    set_transfer_options(call);
    set(CURLOPT_HTTPHEADER, headers.get());
    set(CURLOPT_RESOLVE, pins.get());
    set(CURLOPT_WRITEFUNCTION, &BodySink::write);
    set(CURLOPT_WRITEDATA, &sink);
    set(CURLOPT_ERRORBUFFER, detail.data());
    const CURLcode code = curl_.perform(handle_.get());
    set(CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));

    if (code != CURLE_OK) {
      host_.game_pin_forget(call.url);
      throw EngineError(code, fmt::format("{} ({}) - {}", curl_.strerror(code),
                                          static_cast<int>(code), detail.data()));
    }
    long status = 0;
    curl_.getinfo(handle_.get(), CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    return answer;
  }

  void reset() override {
    CURL* fresh = curl_.init();
    if (!fresh) throw EngineError(0, "curl_easy_init returned NULL");
    handle_.reset(fresh);
  }

  void force_http1() override { http_version_ = CURL_HTTP_VERSION_1_1; }

 private:
  using List = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

  template <class Value>
  void set(CURLoption option, Value value) {
    curl_.setopt(handle_.get(), option, value);
  }

  void set_transfer_options(const HttpCall& call) {
    set(CURLOPT_URL, call.url.c_str());
    set(CURLOPT_POSTFIELDSIZE, static_cast<long>(call.body.size()));
    set(CURLOPT_POSTFIELDS, call.body.data());
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(call.timeout_seconds * 1000));
    set(CURLOPT_HTTP_VERSION, http_version_);
    set(CURLOPT_ACCEPT_ENCODING, "");
    set(CURLOPT_NOSIGNAL, 1L);
    // When a kept connection dies without an answer, libcurl sends the request again by itself,
    // which could spend twice.
    set(CURLOPT_FORBID_REUSE, 1L);
    if (is_loopback_host(host_.host())) set(CURLOPT_NOPROXY, "*");
    if (!certificates_.empty()) set(CURLOPT_CAINFO, certificates_.c_str());
  }

  List list_of(const std::vector<std::string>& lines) const {
    curl_slist* list = nullptr;
    for (const auto& line : lines) list = curl_.list_append(list, line.c_str());
    return {list, curl_.list_free};
  }

  List header_list(const HttpHeaders& headers) const {
    std::vector<std::string> lines = {"Expect:"};
    for (const auto& [name, value] : headers) {
      // The versions come from replies and files; a line break in one would start a new header.
      lines.push_back(name + ": " + value.substr(0, value.find_first_of("\r\n")));
    }
    return list_of(lines);
  }

  List pin_list(const std::string& url) const {
    const std::string target = fmt::format("{}:{}", host_.host(), host_.port());
    const IpAddresses addresses = host_.pinned_addresses(url);
    return list_of({addresses.empty() ? "-" + target : target + ":" + join(addresses, ",")});
  }

  CurlFunctions curl_;
  std::string certificates_;  // Empty: the library's own.
  GameHostRecord& host_;
  std::unique_ptr<CURL, void (*)(CURL*)> handle_;
  long http_version_ = CURL_HTTP_VERSION_2TLS;
};

}  // namespace

std::optional<Path> curl_library_find(const Path& folder) {
  struct Candidate {
    i64 modified;
    std::string name;
    Path path;
  };
  // The newest file wins; among files of one age, the name that sorts last.
  const auto older = [](const Candidate& a, const Candidate& b) {
    return std::tie(a.modified, a.name) < std::tie(b.modified, b.name);
  };
  if (!is_folder(folder)) return std::nullopt;

  std::vector<Candidate> candidates;
  for (const Path& path : platform::list_folder(folder)) {
    const std::string name = to_lower(path.filename().string());
    if (!name.starts_with("libcurl") || !name.ends_with(platform::shared_library_suffix()))
      continue;
    if (const auto info = platform::file_info(path)) {
      candidates.push_back({info->modified_ns, name, path});
    }
  }
  if (candidates.empty()) return std::nullopt;
  const Path newest = std::ranges::max(candidates, older).path;
  if (candidates.size() > 1) {
    kLog.warn("{} libcurl DLLs in {}; loading the newest, {}", candidates.size(), folder.string(),
              newest.filename().string());
  }
  return newest;
}

std::unique_ptr<HttpEngine> http_engine_pick(const Path& folder, GameHostRecord& host) {
  try {
    const auto library = curl_library_find(folder);
    const Path certificates = folder / "cacert.pem";
    return std::make_unique<CurlEngine>(library ? curl_library_load(*library) : CurlFunctions{},
                                        is_file(certificates) ? certificates.string() : "", host);
  } catch (const Error& error) {
    throw runtime_error(fmt::format("http engine: {}", error.what()));
  }
}

}  // namespace velmor::game
