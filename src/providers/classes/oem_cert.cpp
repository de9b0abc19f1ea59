// OEM_ZELKOR_Certificate and OEM_ZELKOR_PKSSH: method-only classes, registered without tables; their
// providers offer InvokeMethod alone and their property tables hold the end row only.
#include "cert.h"
#include "cert/cert_provider.h"
#include "oem_classes.h"
#include "provider.h"

namespace {

// The SSH keys have no accessor rows at all.
const PropertyTableEntry* EndRowOnly() {
  static const PropertyTableEntry kTable[] = {PropertyTableEntry()};
  return kTable;
}

constexpr ProviderRecord InvokeOnly(decltype(ProviderRecord::InvokeMethod) invoke) {
  ProviderRecord r{};
  r.InvokeMethod = invoke;
  return r;
}

constexpr OemClassDef kCertClass = {"OEM_ZELKOR_Certificate", nullptr, nullptr};
constexpr MeProviderDef kCertProvider = {"OEM_ZELKOR_Certificate", ProviderPropertyTable<CertAccessorEntries>,
                                         InvokeOnly(MeCertInvokeMethod)};
constexpr OemClassDef kPkSshClass = {"OEM_ZELKOR_PKSSH", nullptr, nullptr};
constexpr MeProviderDef kPkSshProvider = {"OEM_ZELKOR_PKSSH", EndRowOnly, InvokeOnly(MePKSSHInvokeMethod)};

}  // namespace

QOR_CLASS_FUNCTIONS(Cert, Cert, kCertClass, kCertProvider)
QOR_CLASS_FUNCTIONS(PKSSH, PKSSH, kPkSshClass, kPkSshProvider)
