// Certificate, private-key and keytab transfers: host files go to the controller as one blob (a
// user's certificates with the user's number after it), certificates and their readable reports
// come back; the certificate template texts.
#include <cstring>

#include "accessor_rows.h"
#include "cert.h"
#include "hostfile.h"
#include "qorext_records.h"
#include "tracelog.h"

namespace {
constexpr const char* kAccessorUnit = "cert";
// One extended-configuration block carries at most 65530 data bytes: a larger file is refused
// before it is opened rather than read and then turned down by the transport.
constexpr size_t kLongestFile = 65530;
constexpr uint32_t kSmallestView = QOR_BLOB_MAX;
constexpr QorIpmiStatus kCertificateAbsent = 18;

bool ValidType(uint8_t type) { return type == 1 || type == 2; }

bool ValidUser(uint8_t user) {
  if (user >= 1 && user <= 16) return true;
  ACCESSOR_TRACE_ERROR("Invalid index specified, expected 1 -16\n\n");
  return false;
}

// Steps shared by every upload once the arguments passed: the file's checks, the read into the
// blob, then `send` with the blob filled.
// `blob` is null when its buffer could not be allocated.
template <typename Send>
AccessorStatus Upload(const char* path, QorBlobBuffer* blob, Send send) {
  if (AccessorStatus rc = HostFileCheck(kAccessorUnit, path, kLongestFile, ACCESSOR_FILE_STAT)) return rc;
  if (blob == nullptr) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  size_t length = 0;
  if (AccessorStatus rc = HostFileRead(kAccessorUnit, path, blob->data, kLongestFile, &length)) return rc;
  blob->length = static_cast<uint16_t>(length);
  if (send() != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

template <auto Set>
AccessorStatus UploadBlob(const char* path, bool secret) {
  TransferBuffer<QorBlobBuffer> blob(secret);
  return Upload(path, blob.get(),
                [&] { return QorIpmiCall<Set>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, blob.get()); });
}

// The report text with its NUL, within the output.
AccessorStatus PutReport(const QorBlobBuffer& blob, char* out, uint32_t size) {
  const size_t length = strnlen(reinterpret_cast<const char*>(blob.data), blob.length > QOR_BLOB_MAX ? QOR_BLOB_MAX : blob.length);
  if (length + 1 > size) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  memcpy(out, blob.data, length);
  out[length] = '\0';
  return ACCESSOR_OK;
}

}  // namespace

std::span<const AccessorEntry> CertAccessorEntries() { return {}; }

AccessorStatus CertUpload(uint8_t type, const char* path, uint8_t) {
  if (path == nullptr || !ValidType(type)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return type == 1 ? UploadBlob<&QorIpmi::setQorServerCert>(path, false)
                   : UploadBlob<&QorIpmi::setQorCaCert>(path, false);
}

AccessorStatus KeyUpload(uint8_t, const char* path) {
  if (path == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return UploadBlob<&QorIpmi::setQorServerKey>(path, true);
}

AccessorStatus KrbKeytabUpload(const char* path) {
  if (path == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return UploadBlob<&QorIpmi::setKrbKeytab>(path, true);
}

AccessorStatus UserCertUpload(uint8_t type, const char* path, uint8_t user) {
  if (path == nullptr || !ValidType(type)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!ValidUser(user)) return ACCESSOR_INVALID;  // its own message is the trace
  TransferBuffer<QorUserCertBuffer> buffer;
  return Upload(path, buffer ? &buffer->blob : nullptr, [&] {
    buffer->user = user;
    return type == 1 ? QorIpmiCall<&QorIpmi::setQorUserCert>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, buffer.get())
                     : QorIpmiCall<&QorIpmi::setQorUserCaCert>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, buffer.get());
  });
}

// The file is created only after the controller read succeeded.
AccessorStatus CertDownload(uint8_t type, const char* path) {
  if (path == nullptr || !ValidType(type)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  TransferBuffer<QorBlobBuffer> blob;
  if (!blob) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  const QorIpmiStatus rc = type == 1 ? QorIpmiCall<&QorIpmi::getQorServerCert>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, blob.get())
                                     : QorIpmiCall<&QorIpmi::getQorCaCert>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, blob.get());
  if (rc != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  const size_t length = blob->length > QOR_BLOB_MAX ? QOR_BLOB_MAX : blob->length;
  return HostFileWrite(kAccessorUnit, path, blob->data, length);
}

AccessorStatus CertView(char* out, uint32_t size, uint8_t type, uint8_t) {
  if (out == nullptr || size < kSmallestView || !ValidType(type)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  TransferBuffer<QorBlobBuffer> blob;
  if (!blob) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  const QorIpmiStatus rc = type == 1 ? QorIpmiCall<&QorIpmi::getQorServerCertView>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, blob.get())
                                     : QorIpmiCall<&QorIpmi::getQorCaCertView>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, blob.get());
  if (rc == kCertificateAbsent) return ACCESSOR_FAIL(ACCESSOR_NO_CERTIFICATE);
  if (rc != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return PutReport(*blob.get(), out, size);
}

AccessorStatus UserCertView(char* out, uint32_t size, uint8_t type, uint8_t user) {
  if (out == nullptr || size < kSmallestView || !ValidType(type)) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!ValidUser(user)) return ACCESSOR_INVALID;  // its own message is the trace
  TransferBuffer<QorUserCertBuffer> buffer;
  if (!buffer) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  buffer->user = user;
  const QorIpmiStatus rc =
      type == 1 ? QorIpmiCall<&QorIpmi::getQorUserCertView>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, buffer.get())
                : QorIpmiCall<&QorIpmi::getQorUserCaCertView>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, buffer.get());
  if (rc != 0) return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return PutReport(buffer->blob, out, size);
}

namespace {
// Two 64-byte texts per template: type 1's, then type 2's.
struct CertTemplate {
  char text[2][64];
};
constexpr CertTemplate szCertKeySize = {{"1024", "1024"}};
constexpr CertTemplate szCertCommonName = {{"CommonName", "CommonName"}};
constexpr CertTemplate szCertOrgName = {{"Organization", "Organization"}};
constexpr CertTemplate szCertOrgUnit = {{"OrganUnit", "OrganUnit"}};
constexpr CertTemplate szCertLocality = {{"Locality", "Locality"}};
constexpr CertTemplate szCertState = {{"State", "State"}};
constexpr CertTemplate szCertCountryCode = {{"US", "US"}};
constexpr CertTemplate szCertEmailAddress = {{"webmaster@example.com", "security@example.com"}};
static_assert(sizeof(CertTemplate) == 128);

// The output must be longer than the type's text.
AccessorStatus PutTemplate(const CertTemplate& t, uint8_t type, char* out, uint16_t size) {
  if (out == nullptr || !ValidType(type) || size <= strlen(t.text[type - 1])) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorPutText(kAccessorUnit, t.text[type - 1], out, size);
}
}  // namespace

#define CERT_TEMPLATE_GETTER(get, t) \
  AccessorStatus get(uint8_t type, char* out, uint16_t size) { return PutTemplate(t, type, out, size); }
CERT_TEMPLATE_GETTER(CertGetKeySize, szCertKeySize)
CERT_TEMPLATE_GETTER(CertGetCommonName, szCertCommonName)
CERT_TEMPLATE_GETTER(CertGetOrgName, szCertOrgName)
CERT_TEMPLATE_GETTER(CertGetOrgUnit, szCertOrgUnit)
CERT_TEMPLATE_GETTER(CertGetLocality, szCertLocality)
CERT_TEMPLATE_GETTER(CertGetStateName, szCertState)
CERT_TEMPLATE_GETTER(CertGetCountryCode, szCertCountryCode)
CERT_TEMPLATE_GETTER(CertGetEmailAddress, szCertEmailAddress)
