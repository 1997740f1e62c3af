/*
 * Finds a content type from the end of a file's name and adds a character set to text types. The
 * name first loses a compression suffix, is then lowered and compared with a fixed table; what the
 * table does not know is sent as plain bytes.
 */
#include "web/static_files/content_type.h"

#include "core/text/text.h"

namespace velmor::web {
namespace {

constexpr std::string_view kUnknownType = "application/octet-stream";

constexpr std::string_view kCompressionSuffixes[] = {".gz", ".bz2", ".xz", ".br", ".Z"};

// Each extension keeps its dot, so "a.mjs" does not match ".js" and the order of the rows does not
// matter.
constexpr std::pair<std::string_view, std::string_view> kTypesByExtension[] = {
    {".js", "text/javascript"},    {".mjs", "text/javascript"},
    {".md", "text/markdown"},      {".html", "text/html"},
    {".htm", "text/html"},         {".css", "text/css"},
    {".json", "application/json"}, {".png", "image/png"},
    {".jpg", "image/jpeg"},        {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},         {".webp", "image/webp"},
    {".avif", "image/avif"},       {".bmp", "image/bmp"},
    {".mp3", "audio/mpeg"},        {".mp4", "video/mp4"},
    {".wav", "audio/wav"},         {".webm", "video/webm"},
    {".xml", "text/xml"},          {".pdf", "application/pdf"},
    {".csv", "text/csv"},          {".txt", "text/plain"},
    {".map", "text/plain"},        {".zip", "application/x-zip-compressed"},
    {".tar", "application/x-tar"}, {".wasm", "application/wasm"},
    {".svg", "image/svg+xml"},     {".ico", "image/x-icon"},
};

// Takes off one suffix at most: "app.js.gz" becomes "app.js" and is typed as JavaScript. It runs
// on the name before lowering, since ".Z" is matched in upper case.
std::string_view without_compression_suffix(std::string_view name) {
  for (const std::string_view suffix : kCompressionSuffixes) {
    if (name.ends_with(suffix)) return name.substr(0, name.size() - suffix.size());
  }
  return name;
}

}  // namespace

std::string_view content_type_of(std::string_view file_name) {
  const std::string name = ascii_lower(without_compression_suffix(file_name));
  for (const auto& [extension, type] : kTypesByExtension) {
    if (name.ends_with(extension)) return type;
  }
  return kUnknownType;
}

std::string with_charset(std::string_view content_type) {
  // A character set already named is kept, whatever the case it is written in.
  const bool needs_charset =
      content_type.starts_with("text/") && !contains(ascii_lower(content_type), "charset=");
  return std::string(content_type) + (needs_charset ? "; charset=utf-8" : "");
}

}  // namespace velmor::web
