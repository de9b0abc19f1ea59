// Certificate-signing request accessors: the request's subject settings in one group, its
// generation, status and download.
#include <cstring>

#include "accessor_rows.h"
#include "cert.h"
#include "hostfile.h"
#include "qorext_records.h"

namespace {
// Reads and writes the subject settings of a signing request, then starts its generation, reports
// how that went and copies the finished request out. The settings are rows over one SSL group
// record, served by macro-made functions. Generation and download bypass the rows and call the
// controller directly. The expected order is settings, CsrGenerate, status until it reads 0, then
// CsrDownload.
constexpr const char* kAccessorUnit = "csr";

constexpr AccessorSource kSsl = AccessorGroupSource<&QorIpmi::getQorSslCfg, &QorIpmi::setQorSslCfg, QorSslCfg>();
using S = QorSslCfg;
// A subject text: its length travels in one byte, so 256 characters or more give 9.
#define CSR_TEXT(f, m, min) ACC_TEXT(kSsl, S, f, m, min, 256, ACCESSOR_TOO_LONG)
// Used for its size only: four digits and the NUL make 5, the smallest output the key size getter
// accepts.
constexpr const char szCsrKeySize[] = "1024";
// clang-format off
constexpr AccessorRow kKeySize     = ACC_UINT(kSsl, S, KeySize, 0x1, sizeof szCsrKeySize, Number, kAccessorNoMax);
constexpr AccessorRow kCommonName  = CSR_TEXT(CommonName, 0x2, 257);
constexpr AccessorRow kOrgName     = CSR_TEXT(OrgName, 0x4, 257);
// Here the smallest output is 256 bytes, one less than for the other long subject texts; callers
// sizing a shared buffer should go by 257.
constexpr AccessorRow kOrgUnit     = CSR_TEXT(OrgUnit, 0x8, 256);
constexpr AccessorRow kLocality    = CSR_TEXT(Locality, 0x10, 257);
constexpr AccessorRow kStateName   = CSR_TEXT(StateName, 0x20, 257);
// Both limits are 5: the output needs 5 bytes, and a value of 5 or more characters is refused, so
// 4 is the longest.
constexpr AccessorRow kCountryCode = ACC_TEXT(kSsl, S, CountryCode, 0x40, 5, 5, ACCESSOR_TOO_LONG);
constexpr AccessorRow kEmail       = CSR_TEXT(Email, 0x80, 257);
// clang-format on

struct StatusMessage {
  uint32_t status;
  const char* text;
};
// Codes are matched exactly; one that is not listed here falls back to kUnknownStatus.
constexpr StatusMessage kStatusMessages[] = {
    {0, "The CSR was generated successfully"},
    {12, "CSR generate operation currently in progress"},
    {13, "An error occurred during the CSR generate operation"},
    {14, "A CSR has not yet been generated"},
};
constexpr const char* kUnknownStatus = "CSR status is unknown";

// Clamps instead of casting, because a plain cast would wrap: 70000 bytes would become 4464, while
// this gives 65535.
uint16_t Room(uint32_t size) { return size > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(size); }
}  // namespace

ROW_PAIR(CsrGetKeySize, CsrSetKeySize, kKeySize)
ROW_PAIR(CsrGetCommonName, CsrSetCommonName, kCommonName)
ROW_SETTER(CsrSetOrgName, kOrgName)
ROW_PAIR(CsrGetOrgUnit, CsrSetOrgUnit, kOrgUnit)
ROW_PAIR(CsrGetLocality, CsrSetLocality, kLocality)
ROW_PAIR(CsrGetStateName, CsrSetStateName, kStateName)
ROW_PAIR(CsrGetCountryCode, CsrSetCountryCode, kCountryCode)
ROW_PAIR(CsrGetEmailAddress, CsrSetEmailAddress, kEmail)

// An output below 257 bytes gives 10 here.
AccessorStatus CsrGetOrgName(char* out, uint16_t size) {
  // Answers a short output with its own status before the row reader sees it; a null output is
  // left to AccessorRowGet.
  if (out != nullptr && size < kOrgName.minOut) return ACCESSOR_FAIL(ACCESSOR_NO_ROOM);
  return AccessorRowGet(kOrgName, kAccessorUnit, out, size);
}

std::span<const AccessorEntry> CsrAccessorEntries() {
  static const AccessorEntry kEntries[] = {
      {"KeySize", CsrGetKeySize, CsrSetKeySize},
      {"CommonName", CsrGetCommonName, CsrSetCommonName},
      {"OrgName", CsrGetOrgName, CsrSetOrgName},
      {"OrgUnit", CsrGetOrgUnit, CsrSetOrgUnit},
      {"Locality", CsrGetLocality, CsrSetLocality},
      {"StateName", CsrGetStateName, CsrSetStateName},
      {"CountryCode", CsrGetCountryCode, CsrSetCountryCode},
      {"Email", CsrGetEmailAddress, CsrSetEmailAddress},
  };
  return kEntries;
}

AccessorStatus CsrGenerate() {
  // Success means that the call was accepted, not that a request is ready: the status table has
  // codes for work in progress and for a failed generation.
  if (QorIpmiCall<&QorIpmi::qorGenerateCsr>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

AccessorStatus CsrGetGenStatus(uint32_t* status) {
  if (status == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  return AccessorReadInto<&QorIpmi::getQorCsrStatus>(kAccessorUnit, status);
}

AccessorStatus CsrGetGenStatusMessage(char* out, uint32_t size) {
  // The smallest accepted size is 65. The longest message has 51 characters, so each of them fits
  // with its NUL.
  if (out == nullptr || size <= 64) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  uint32_t status = 0;
  // A failed read returns before the output is touched.
  if (AccessorStatus rc = AccessorReadInto<&QorIpmi::getQorCsrStatus>(kAccessorUnit, &status)) return rc;
  // Starts from the fallback text, which the loop replaces when a listed code matches.
  const char* text = kUnknownStatus;
  for (const StatusMessage& m : kStatusMessages)
    if (m.status == status) text = m.text;
  return AccessorPutText(kAccessorUnit, text, out, Room(size));
}

AccessorStatus CsrDownload(char* out, uint32_t* size) {
  if (out == nullptr || size == nullptr || *size < QOR_BLOB_MAX) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  // Holds the record on the heap and frees it on every return path below.
  TransferBuffer<QorBlobBuffer> blob;
  if (!blob) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  if (QorIpmiCall<&QorIpmi::getQorCsr>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, blob.get()) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  // Bounds the copy by the blob maximum whatever length the record reports.
  const size_t length = blob->length > QOR_BLOB_MAX ? QOR_BLOB_MAX : blob->length;
  // With *size at 65535, a 65534-byte request just fits with its NUL. Neither the output nor *size
  // has been changed when this refuses.
  if (length + 1 > *size) return ACCESSOR_FAIL(ACCESSOR_INVALID);  // a 65535-byte request needs one more
  memcpy(out, blob->data, length);
  out[length] = '\0';
  *size = static_cast<uint32_t>(length);
  return ACCESSOR_OK;
}
