/*
 * Makes a P-256 key and a certificate signed with that same key, and returns both as PEM text. The
 * fields and extensions are filled in first, then the certificate is signed, then both are written
 * to memory buffers and copied out. Smart pointers own the key, the certificate and the buffers,
 * so a thrown failure still frees them.
 */
#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "server/test_server.hpp"

namespace velmoran::test {
namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

std::string bio_text(BIO* bio) {
  BUF_MEM* memory = nullptr;
  BIO_get_mem_ptr(bio, &memory);
  // Copies the bytes, since the buffer still belongs to the BIO and goes with it.
  return memory == nullptr ? std::string{} : std::string(memory->data, memory->length);
}

}  // namespace

CertificatePair make_self_signed_certificate(const std::string& host_name) {
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  const std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  if (!key || !cert) throw std::runtime_error("cannot make a key or certificate");
  // A fresh serial keeps two certificates of one test run apart for any session cache.
  long serial = 0;
  RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
  // The field counts from zero, so 2 means X.509 v3, the version that may carry extensions.
  X509_set_version(cert.get(), 2);
  // The mask keeps 31 bits, so the serial is never negative.
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial & 0x7fffffffL);
  // Valid from an hour ago, which tolerates a clock slightly behind, until a day from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(host_name.c_str()), -1, -1, 0);
  // Issuer and subject are the same name, as a self-signed certificate needs.
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  const std::string alt_names =
      host_name == "localhost" ? std::string("DNS:localhost,IP:127.0.0.1") : "DNS:" + host_name;
  const std::pair<int, const char*> extensions[] = {{NID_basic_constraints, "critical,CA:TRUE"},
                                                    {NID_subject_alt_name, alt_names.c_str()}};
  for (const auto& [nid, value] : extensions) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) throw std::runtime_error("cannot make a certificate extension");
    // X509_add_ext stores a copy, so the extension made here must still be freed.
    X509_add_ext(cert.get(), extension, -1);
    X509_EXTENSION_free(extension);
  }
  // The signature covers the fields and extensions, so nothing in them may change after it.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
    throw std::runtime_error("cannot sign the certificate");

  Bio cert_out(BIO_new(BIO_s_mem()), BIO_free);
  Bio key_out(BIO_new(BIO_s_mem()), BIO_free);
  if (!cert_out || !key_out || PEM_write_bio_X509(cert_out.get(), cert.get()) != 1 ||
      PEM_write_bio_PrivateKey(key_out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    throw std::runtime_error("cannot write the certificate or key as PEM");
  }
  return CertificatePair{bio_text(cert_out.get()), bio_text(key_out.get())};
}

}  // namespace velmoran::test
