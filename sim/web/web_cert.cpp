/*
 * Creates a P-256 key and a matching self-signed certificate in memory, installs both in a TLS
 * context and returns the certificate as PEM text. The result is empty if creation, signing or
 * installation fails.
 */
#include "web_cert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

namespace qorsim::web {

std::string InstallSelfSignedCertificate(SSL_CTX* ctx, const std::string& commonName, const std::string& san) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  std::string pem;
  if (key != nullptr && cert != nullptr) {
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting an hour in the past lets clients with a slightly slow clock accept it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // The name is copied, so the common name must be added first for issuer and subject to match.
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, san.c_str())) {
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // Signing comes after all fields and extensions are set, since it covers them.
    if (X509_sign(cert, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(ctx, cert) == 1 &&
        SSL_CTX_use_PrivateKey(ctx, key) == 1) {
      BIO* mem = BIO_new(BIO_s_mem());
      PEM_write_bio_X509(mem, cert);
      char* data = nullptr;
      long len = BIO_get_mem_data(mem, &data);
      // The bytes belong to the BIO and must be copied before it is freed.
      pem.assign(data, static_cast<size_t>(len));
      BIO_free(mem);
    }
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return pem;
}

}  // namespace qorsim::web
