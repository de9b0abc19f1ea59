// SMTP accessors: the server name in the controller's miscellaneous group.
#include "accessor_rows.h"
#include "alert.h"
#include "qorext_records.h"

namespace {
constexpr const char* kAccessorUnit = "smtp";
constexpr AccessorSource kMisc = AccessorGroupSource<&QorIpmi::getQorMisc, &QorIpmi::setQorMisc, QorMisc>();
// No form check: any text below 256 characters.
constexpr AccessorRow kServer = ACC_TEXT(kMisc, QorMisc, SmtpServer, 0x10, 257, 256, ACCESSOR_INVALID);
}  // namespace

ROW_PAIR(SmtpGetServerIpAddress, SmtpSetServerIpAddress, kServer)

std::span<const AccessorEntry> SmtpAccessorEntries() {
  static const AccessorEntry kEntries[] = {{"ServerIpAddress", SmtpGetServerIpAddress, SmtpSetServerIpAddress}};
  return kEntries;
}
