// The dashboard and support files as the program carries them: one sealed archive, and a table of
// the files that it must yield.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive/zip.h"
#include "core/error.h"

namespace velmor::app {

struct PayloadFile {
  std::string name;  // Relative, with "/".
  std::string sha256;
  u64 size = 0;

  bool matches(std::string_view content) const;
};

struct PayloadDescriptor {
  std::vector<PayloadFile> files;
  std::string id;  // Sixteen hexadecimal digits that stand for the table.
  std::array<std::string, 3> key_masks;
  std::string nonce;
  std::string_view archive;  // Inside the blob.
};

// The blob that the build links into the program.
std::string payload_pack(const ZipEntries& files);

// These throw the error of payload_damaged.
PayloadDescriptor payload_table_unveil(std::string_view blob);
// Every file of the table, checked against its row.
ZipEntries payload_open(const PayloadDescriptor& payload);

Error payload_damaged(std::string_view what);

}  // namespace velmor::app
