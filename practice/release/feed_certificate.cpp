#include "practice/release/feed_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

#include "core/crypto/crypto.h"
#include "core/error.h"

namespace velmor::practice {
namespace {

template <auto Free>
struct Freer {
  template <class T>
  void operator()(T* pointer) const {
    Free(pointer);
  }
};

using KeyPointer = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using CertificatePointer = std::unique_ptr<X509, Freer<X509_free>>;
using BioPointer = std::unique_ptr<BIO, Freer<BIO_free>>;

constexpr long kValidDays = 3650;
constexpr long kSecondsPerDay = 86400;

void require(bool holds) {
  if (!holds) throw Error("CryptoError", "the release feed's certificate could not be made");
}

void extension_add(X509* certificate, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  require(extension != nullptr);
  const int added = X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
  require(added == 1);
}

template <class Write>
std::string pem_of(Write write) {
  const BioPointer out(BIO_new(BIO_s_mem()));
  require(out && write(out.get()));
  char* bytes = nullptr;
  const long size = BIO_get_mem_data(out.get(), &bytes);
  return {bytes, static_cast<size_t>(size)};
}

}  // namespace

FeedIdentity feed_identity_make(std::string_view seed_text) {
  const std::string seed = sha256("release feed identity\n" + std::string(seed_text));
  const KeyPointer key(EVP_PKEY_new_raw_private_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(seed.data()), seed.size()));
  require(key != nullptr);
  const CertificatePointer certificate(X509_new());
  require(certificate && X509_set_version(certificate.get(), 2) == 1);
  require(ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1) == 1);
  X509_NAME* name = X509_get_subject_name(certificate.get());
  require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                                     0) == 1);
  require(X509_set_issuer_name(certificate.get(), name) == 1);
  // From a day ago, so that a clock a little behind still accepts it.
  require(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -kSecondsPerDay) != nullptr);
  require(X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidDays * kSecondsPerDay) !=
          nullptr);
  require(X509_set_pubkey(certificate.get(), key.get()) == 1);
  extension_add(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
  extension_add(certificate.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
  extension_add(certificate.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
  require(X509_sign(certificate.get(), key.get(), nullptr) > 0);
  return {.certificate_pem =
              pem_of([&](BIO* out) { return PEM_write_bio_X509(out, certificate.get()) == 1; }),
          .private_key_pem = pem_of([&](BIO* out) {
            return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr) == 1;
          })};
}

}  // namespace velmor::practice
