// Seals a built-in Grand Masters model as the program carries it: under the build's own key and
// the item's label, with a nonce drawn from the content, so that one model gives one item. A
// missing input gives an empty item, which the program opens to nothing.
//
// usage: velmor-seal-gm-model OUTPUT INPUT (model | package)

#include <fmt/core.h>

#include "core/crypto/crypto.h"
#include "core/files/files.h"
#include "core/log/log.h"
#include "engines/hooks/engine_runtime.h"
#include "engines/seal/model_seal.h"

int main(int count, char** arguments) try {
  using namespace velmor;
  if (count != 4) throw value_error("usage: velmor-seal-gm-model OUTPUT INPUT (model | package)");
  const std::string_view kind = arguments[3];
  if (kind != "model" && kind != "package") throw value_error("the item is a model or a package");
  const std::string label =
      kind == "model" ? engines::builtin_model_label() : engines::builtin_package_label();
  const Path input = arguments[2];
  std::string item;
  if (is_file(input)) {
    const std::string plain = read_file_bytes(input);
    const std::string nonce = sha256(label + plain).substr(0, engines::kSealNonceSize);
    item = engines::embedded_seal(plain, label, nonce);
  }
  write_file_atomic(arguments[1], item);
} catch (const velmor::Error& error) {
  velmor::log_error_line(error.message());
  return 1;
}
