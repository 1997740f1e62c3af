/*
 * Signs and verifies through OpenSSL: plain Ed25519 over messages, and detached CMS blocks over a
 * build's content. One seed yields two keys: an Ed25519 key, which signs messages and issues the
 * certificate, and a P-256 key, which the certificate carries and which signs CMS blocks. To sign
 * a build, build_certificate comes first, and its DER goes with the same seed into
 * cms_detached_sign. cms_detached_verify picks the signer's certificate out of the block, checks
 * the signature with it and hands it back without judging whose it is.
 */
#include "core/crypto/signatures.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/x509.h>

#include <memory>

#include "core/error.h"

namespace velmor {
namespace {

// Both halves of an Ed25519 key pair, the seed and the public key, have this size.
constexpr size_t kKeySize = 32;
constexpr size_t kSignatureSize = 64;
// The certificate's validity is fixed so that a seed always makes the same bytes; nothing here
// checks it.
constexpr const char* kValidFrom = "20260101000000Z";
constexpr const char* kValidUntil = "20460101000000Z";

// Makes a deleter type out of a free function, so that a throw from require releases each OpenSSL
// object already held. The deleter has no state, and unique_ptr does not call it for null.
template <auto Free>
struct Freer {
  template <typename T>
  void operator()(T* pointer) const {
    Free(pointer);
  }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;
using CertificatePointer = std::unique_ptr<X509, Freer<X509_free>>;
using CmsPointer = std::unique_ptr<CMS_ContentInfo, Freer<CMS_ContentInfo_free>>;
using BioPointer = std::unique_ptr<BIO, Freer<BIO_free>>;
using DigestPointer = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX_free>>;

// An empty view may hold a null pointer; OpenSSL then gets a valid address with length 0 instead.
const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.empty() ? "" : text.data());
}

// Unlike an assert, the argument is evaluated in every build, so calls that do the real work may
// stand inside it.
void require(bool worked) {
  if (!worked) throw runtime_error("the cryptographic library failed");
}

// A wrong length is the caller's mistake and throws ValueError; a refusal by OpenSSL throws
// RuntimeError.
KeyPointer private_key(std::string_view seed) {
  if (seed.size() != kKeySize) throw value_error("an Ed25519 private key is 32 bytes");
  KeyPointer key(
      EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes_of(seed), seed.size()));
  require(key != nullptr);
  return key;
}

using NumberPointer = std::unique_ptr<BIGNUM, Freer<BN_free>>;

// The P-256 key whose scalar is the seed (reduced to the curve's order): this library's CMS
// signs with ECDSA, not yet with Ed25519.
KeyPointer build_signing_key(std::string_view seed) {
  const std::unique_ptr<EC_GROUP, Freer<EC_GROUP_free>> group(
      EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
  const std::unique_ptr<BN_CTX, Freer<BN_CTX_free>> numbers(BN_CTX_new());
  NumberPointer scalar(BN_bin2bn(bytes_of(seed), static_cast<int>(seed.size()), nullptr));
  // The bytes are read as one big-endian number. 32 bytes can exceed the order, which lies just
  // below 2^256; a seed equal to the order plus 5 gives the scalar 5.
  require(group && numbers && scalar &&
          BN_nnmod(scalar.get(), scalar.get(), EC_GROUP_get0_order(group.get()), numbers.get()));
  // Zero is no valid private scalar, as its public point would be the point at infinity, so a seed
  // that reduces to zero gets the scalar 1.
  if (BN_is_zero(scalar.get())) require(BN_one(scalar.get()));
  const std::unique_ptr<EC_POINT, Freer<EC_POINT_free>> point(EC_POINT_new(group.get()));
  // The public point is the scalar times the curve's generator; the two null arguments leave out a
  // second point.
  require(point && EC_POINT_mul(group.get(), point.get(), scalar.get(), nullptr, nullptr,
                                numbers.get()) == 1);
  // Uncompressed form: one prefix byte, then 32 bytes each for x and y, 1 + 32 + 32 = 65.
  unsigned char public_point[65];
  const size_t point_size =
      EC_POINT_point2oct(group.get(), point.get(), POINT_CONVERSION_UNCOMPRESSED, public_point,
                         sizeof public_point, numbers.get());
  require(point_size == sizeof public_point);

  const std::unique_ptr<OSSL_PARAM_BLD, Freer<OSSL_PARAM_BLD_free>> builder(OSSL_PARAM_BLD_new());
  // The builder keeps references to the scalar and the point bytes, so both must live until
  // OSSL_PARAM_BLD_to_param has copied them below. The length 0 after the curve name makes OpenSSL
  // measure the string itself.
  require(
      builder &&
      OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, "prime256v1", 0) &&
      OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_PRIV_KEY, scalar.get()) &&
      OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, public_point,
                                       point_size));
  const std::unique_ptr<OSSL_PARAM, Freer<OSSL_PARAM_free>> params(
      OSSL_PARAM_BLD_to_param(builder.get()));
  const std::unique_ptr<EVP_PKEY_CTX, Freer<EVP_PKEY_CTX_free>> context(
      EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  // EVP_PKEY_fromdata allocates the key because this starts as null; the returned KeyPointer then
  // owns it.
  EVP_PKEY* key = nullptr;
  require(params && context && EVP_PKEY_fromdata_init(context.get()) == 1 &&
          EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_KEYPAIR, params.get()) == 1);
  return KeyPointer(key);
}

// The BIO reads the caller's bytes in place and copies nothing, so they must outlive it.
BioPointer memory_reader(std::string_view bytes) {
  BioPointer bio(BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size())));
  require(bio != nullptr);
  return bio;
}

// Frees the list alone and leaves the certificates in it to their owners.
void free_certificate_list(STACK_OF(X509) * list) { sk_X509_free(list); }

template <typename T, auto Encode>
std::string der_of(T* object) {
  // With a null pointer the encoder allocates the buffer itself, which must go back through
  // OPENSSL_free once its bytes are copied.
  unsigned char* der = nullptr;
  const int size = Encode(object, &der);
  require(size > 0);
  std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(size));
  OPENSSL_free(der);
  return bytes;
}

// The certificate among the block's own that made its one signature.
CertificatePointer signer_certificate(CMS_ContentInfo* cms) {
  STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(cms);
  // With exactly one signer the verdict speaks for one certificate; none or several count as
  // unreadable. The list still belongs to the block and is not freed here.
  if (!signers || sk_CMS_SignerInfo_num(signers) != 1) return nullptr;
  CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);
  STACK_OF(X509)* certificates = CMS_get1_certs(cms);
  CertificatePointer found;
  for (int index = 0; certificates && index < sk_X509_num(certificates); ++index) {
    X509* certificate = sk_X509_value(certificates, index);
    // Zero means that the certificate matches the identifier by which the signer info names its
    // signer. This is only a lookup; the signature is checked later, in CMS_verify.
    if (CMS_SignerInfo_cert_cmp(signer, certificate) == 0) {
      // The list's own references are dropped below, so the certificate needs one more to outlive
      // it.
      X509_up_ref(certificate);
      found.reset(certificate);
      break;
    }
  }
  // CMS_get1_certs handed over a list with its own references, so both go; null, for a block
  // without certificates, is accepted.
  sk_X509_pop_free(certificates, X509_free);
  return found;
}

}  // namespace

bool ed25519_verify(std::string_view public_key, std::string_view message,
                    std::string_view signature) {
  // Checked first, since the 32 and 64 bytes are fixed by the scheme and other lengths can only be
  // a failed verification.
  if (public_key.size() != kKeySize || signature.size() != kSignatureSize) return false;
  const KeyPointer key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, bytes_of(public_key),
                                                   public_key.size()));
  const DigestPointer context(EVP_MD_CTX_new());
  // No digest is named, because Ed25519 does its own hashing and takes the message in one call.
  if (!key || !context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
    return false;
  }
  // The result is 1 only for a good signature; a bad one gives 0 and an error may give a negative
  // number, which would count as true without the comparison.
  return EVP_DigestVerify(context.get(), bytes_of(signature), signature.size(), bytes_of(message),
                          message.size()) == 1;
}

std::string ed25519_public_key(std::string_view private_seed) {
  const KeyPointer key = private_key(private_seed);
  std::string public_key(kKeySize, '\0');
  // Goes in as the room available and comes back as the bytes written, hence the check after the
  // call.
  size_t size = public_key.size();
  require(EVP_PKEY_get_raw_public_key(
              key.get(), reinterpret_cast<unsigned char*>(public_key.data()), &size) == 1 &&
          size == kKeySize);
  return public_key;
}

std::string ed25519_sign(std::string_view private_seed, std::string_view message) {
  const KeyPointer key = private_key(private_seed);
  const DigestPointer context(EVP_MD_CTX_new());
  require(context && EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1);
  std::string signature(kSignatureSize, '\0');
  size_t size = signature.size();
  require(EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                         bytes_of(message), message.size()) == 1 &&
          size == kSignatureSize);
  return signature;
}

std::string build_certificate(std::string_view private_seed, std::string_view common_name) {
  // Issued by the seed's Ed25519 key, whose signatures are the same bytes each time.
  const KeyPointer issuer = private_key(private_seed);
  const KeyPointer key = build_signing_key(private_seed);
  const CertificatePointer certificate(X509_new());
  // Versions count from zero, so 2 means X.509 v3.
  require(certificate && X509_set_version(certificate.get(), 2) == 1);
  // The serial number is the key's first bytes, so that two seeds make two certificates.
  const std::string public_key = ed25519_public_key(private_seed);
  const std::unique_ptr<BIGNUM, Freer<BN_free>> serial(BN_bin2bn(bytes_of(public_key), 8, nullptr));
  require(serial && BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())));
  X509_NAME* name = X509_get_subject_name(certificate.get());
  require(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, bytes_of(common_name),
                                     static_cast<int>(common_name.size()), -1, 0) == 1);
  // The issuer is the subject plus an extra OU. With equal names the certificate would look
  // self-signed, yet the P-256 key inside it cannot verify the Ed25519 signature on it.
  const std::unique_ptr<X509_NAME, Freer<X509_NAME_free>> issuer_name(X509_NAME_dup(name));
  require(issuer_name && X509_NAME_add_entry_by_txt(issuer_name.get(), "OU", MBSTRING_UTF8,
                                                    bytes_of("issuer"), -1, -1, 0) == 1);
  require(X509_set_issuer_name(certificate.get(), issuer_name.get()) == 1);
  require(ASN1_TIME_set_string(X509_getm_notBefore(certificate.get()), kValidFrom) == 1);
  require(ASN1_TIME_set_string(X509_getm_notAfter(certificate.get()), kValidUntil) == 1);
  require(X509_set_pubkey(certificate.get(), key.get()) == 1);
  // Signing comes last, because it covers the fields set above. The digest is null as Ed25519
  // takes none, and success returns the signature's size, not 1.
  require(X509_sign(certificate.get(), issuer.get(), nullptr) > 0);
  return der_of<X509, i2d_X509>(certificate.get());
}

CmsVerdict cms_detached_verify(std::string_view block, std::string_view content) {
  const unsigned char* cursor = bytes_of(block);
  const CmsPointer cms(d2i_CMS_ContentInfo(nullptr, &cursor, static_cast<long>(block.size())));
  // Parsing moves the cursor past what it read, so bytes after the block make it unreadable: 900
  // bytes of DER in a 901-byte input stop the cursor one short of the end.
  if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed ||
      cursor != bytes_of(block) + block.size()) {
    return {};
  }
  const CertificatePointer signer = signer_certificate(cms.get());
  if (!signer) return {};
  // Read through a buffer: OpenSSL 3.0 loses the copy that CMS_verify makes of memory content
  // when the block names a digest it cannot set up.
  const std::unique_ptr<BIO, Freer<BIO_free_all>> detached(BIO_new(BIO_f_buffer()));
  require(detached != nullptr);
  // The buffer takes over the reader, hence the release: BIO_free_all frees the whole chain, and a
  // second owner would free it twice.
  BIO_push(detached.get(), memory_reader(content).release());
  // CMS_NOINTERN below keeps CMS_verify from searching the block's certificates, so this list is
  // the only place it finds the signer. The list borrows the certificate, which stays owned by
  // `signer`.
  const std::unique_ptr<STACK_OF(X509), Freer<free_certificate_list>> only_signer(
      sk_X509_new_null());
  require(only_signer && sk_X509_push(only_signer.get(), signer.get()) > 0);
  // The signer's certificate is named, so that a second one inside the block cannot stand in.
  const int verified =
      CMS_verify(cms.get(), only_signer.get(), nullptr, detached.get(), nullptr,
                 CMS_DETACHED | CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY | CMS_NOINTERN);
  // Every failure of CMS_verify lands here, a digest that cannot be set up as well as changed
  // content.
  if (verified != 1) return {.outcome = CmsOutcome::BadSignature};
  return {.outcome = CmsOutcome::Intact,
          .signer_certificate = der_of<X509, i2d_X509>(signer.get())};
}

std::string cms_detached_sign(std::string_view certificate, std::string_view private_seed,
                              std::string_view content) {
  const unsigned char* cursor = bytes_of(certificate);
  const CertificatePointer signer(
      d2i_X509(nullptr, &cursor, static_cast<long>(certificate.size())));
  if (!signer) throw value_error("the signing certificate cannot be read");
  const KeyPointer key = build_signing_key(private_seed);
  const BioPointer data = memory_reader(content);
  // The certificate must come from the same seed: OpenSSL refuses a key that does not match it,
  // and the null result throws. CMS_BINARY signs the content byte for byte, without converting
  // line ends, as the verifier expects. ECDSA draws a random number for each signature, so two
  // blocks over the same content differ.
  const CmsPointer cms(CMS_sign(signer.get(), key.get(), nullptr, data.get(),
                                CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP));
  require(cms != nullptr);
  return der_of<CMS_ContentInfo, i2d_CMS_ContentInfo>(cms.get());
}

}  // namespace velmor
