// Certificate-signing request settings (the CSR class's rows), the request's generation, status
// and download, and the certificate, key and keytab transfers between host files and the
// controller; the certificate template texts.
#pragma once
#include <cstdint>
#include <span>

#include "accessor.h"

#define QOR_CSR_ACCESSORS(X)                                                                         \
  X(CsrGetKeySize, CsrSetKeySize) X(CsrGetCommonName, CsrSetCommonName) X(CsrGetOrgName, CsrSetOrgName) \
  X(CsrGetOrgUnit, CsrSetOrgUnit) X(CsrGetLocality, CsrSetLocality) X(CsrGetStateName, CsrSetStateName) \
  X(CsrGetCountryCode, CsrSetCountryCode) X(CsrGetEmailAddress, CsrSetEmailAddress)
#define QOR_DECLARE_CSR_PAIR(get, set) \
  AccessorStatus get(char* out, uint16_t size); \
  AccessorStatus set(const char* value);
QOR_CSR_ACCESSORS(QOR_DECLARE_CSR_PAIR)
#undef QOR_DECLARE_CSR_PAIR
// The CSR class's rows; the certificate class has none.
std::span<const AccessorEntry> CsrAccessorEntries();
std::span<const AccessorEntry> CertAccessorEntries();

AccessorStatus CsrGenerate();
AccessorStatus CsrGetGenStatus(uint32_t* status);
// The generation status as one of five messages (an output of more than 64 bytes).
AccessorStatus CsrGetGenStatusMessage(char* out, uint32_t size);
// The generated request with its NUL (an output of at least 65535 bytes); *size: in the output's
// size, out the request's length.
AccessorStatus CsrDownload(char* out, uint32_t* size);

// Certificate type 1: the server's (or the user's own) certificate; 2: the CA certificate.
// Files up to 65530 bytes, one extended-configuration block.
AccessorStatus CertUpload(uint8_t type, const char* path, uint8_t resetRequest);
AccessorStatus CertDownload(uint8_t type, const char* path);
AccessorStatus CertView(char* out, uint32_t size, uint8_t type, uint8_t showHeaders);
AccessorStatus UserCertUpload(uint8_t type, const char* path, uint8_t user);
AccessorStatus UserCertView(char* out, uint32_t size, uint8_t type, uint8_t user);
// Secrets: never traced, their transfer buffer wiped before release.
AccessorStatus KeyUpload(uint8_t type, const char* path);
AccessorStatus KrbKeytabUpload(const char* path);

// Template texts of certificate types 1 and 2; no controller call.
#define QOR_CERT_TEMPLATES(X)                                                                 \
  X(CertGetKeySize) X(CertGetCommonName) X(CertGetOrgName) X(CertGetOrgUnit) X(CertGetLocality) \
  X(CertGetStateName) X(CertGetCountryCode) X(CertGetEmailAddress)
#define QOR_DECLARE_CERT_TEMPLATE(get) AccessorStatus get(uint8_t type, char* out, uint16_t size);
QOR_CERT_TEMPLATES(QOR_DECLARE_CERT_TEMPLATE)
#undef QOR_DECLARE_CERT_TEMPLATE
