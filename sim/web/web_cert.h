// A self-signed certificate for the stand-in web server, made at start-up.
#pragma once
#include <openssl/ssl.h>

#include <string>

namespace qorsim::web {

// Makes a P-256 key and a certificate for CN=<commonName> (with DNS:<commonName>, IP:127.0.0.1 and
// IP:::1 as alternative names), installs both in ctx and returns the certificate as PEM ("" on failure).
std::string InstallSelfSignedCertificate(SSL_CTX* ctx, const std::string& commonName);

}  // namespace qorsim::web
