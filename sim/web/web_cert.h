// A self-signed certificate for the stand-in web server, made at start-up.
#pragma once
#include <openssl/ssl.h>

#include <string>

namespace qorsim::web {

// Makes a P-256 key and a certificate for CN=<commonName> with the alternative names san (OpenSSL's
// text form, e.g. "DNS:localhost,IP:127.0.0.1"), installs both in ctx and returns the certificate as
// PEM ("" on failure).
std::string InstallSelfSignedCertificate(SSL_CTX* ctx, const std::string& commonName, const std::string& san);

}  // namespace qorsim::web
