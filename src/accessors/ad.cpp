// Active Directory accessors: the AD group and the directory-server look-up group.
#include "accessor_rows.h"
#include "directory.h"
#include "qorext_records.h"

namespace {
// Publishes the directory settings of two controller records as text properties. Each property is
// a constant row naming its record, field, mask bit and limits, and the row macros turn it into a
// getter and setter that hand everything to the common row flow. Nothing here touches the
// controller directly or keeps state between calls. The table at the end ties each pair to its
// property name, so a new property needs a row, a pair and a table entry.
constexpr const char* kAccessorUnit = "ad";

// Rows store the address of this object, so it must have static storage for them to stay
// compile-time constants. A read fills the whole record, while a write passes the whole record
// with the mask of the row being set.
constexpr AccessorSource kAd = AccessorGroupSource<&QorIpmi::getQorAdCfg, &QorIpmi::setQorAdCfg, QorAdCfg>();
constexpr AccessorSource kLookUp =
    AccessorGroupSource<&QorIpmi::getQorAdSrvLookUp, &QorIpmi::setQorAdSrvLookUp, QorAdSrvLookUp>();
using A = QorAdCfg;
using L = QorAdSrvLookUp;
// A short text: fewer than 256 characters (its length travels in one byte).
#define AD_TEXT(src, R, f, m, status) ACC_TEXT(src, R, f, m, 257, 256, status)
// One number read with "%u" from a text shorter than 256; its low bits stored.
#define AD_SCAN(f, m, min) \
  {&kAd, offsetof(A, f), AccessorKind::Unsigned, sizeof(A::f), 0, 0, m, min, AccessorRule::ScanUnsigned, 0, 256, 0}
// clang-format off
constexpr AccessorRow kEnabled     = ACC_FLAG(kAd, A, Enabled, 0x1);
// The macro also picks up QorNameLen as the length field, so a record must name its two members
// that way. With the limit at 256, a text of 255 characters passes and one of 256 gives
// ACCESSOR_INVALID; the 257-byte minimum output is checked separately from that limit.
constexpr AccessorRow kQorName     = AD_TEXT(kAd, A, QorName, 0x10, ACCESSOR_INVALID);
// The maximum of 0 sets no bound here, because this rule keeps the low bits instead of testing a
// range: in a one-byte field, 300 would be stored as 44.
constexpr AccessorRow kTimeout     = AD_SCAN(Timeout, 0x2, 4);
// Same limit as the name above, but a text that is too long reports ACCESSOR_TOO_LONG, so the two
// statuses are not interchangeable.
constexpr AccessorRow kQorDomain   = AD_TEXT(kAd, A, QorDomain, 0x8, ACCESSOR_TOO_LONG);
// The minimum output of 2 holds one digit and the terminator, where Timeout's 4 holds three
// digits.
constexpr AccessorRow kType        = AD_SCAN(Type, 0x20, 2);
constexpr AccessorRow kDc1         = AD_TEXT(kAd, A, DomainController1, 0x200, ACCESSOR_INVALID);
constexpr AccessorRow kDc2         = AD_TEXT(kAd, A, DomainController2, 0x400, ACCESSOR_INVALID);
constexpr AccessorRow kDc3         = AD_TEXT(kAd, A, DomainController3, 0x800, ACCESSOR_INVALID);
constexpr AccessorRow kGc1         = AD_TEXT(kAd, A, GlobalCatalog1, 0x1000, ACCESSOR_INVALID);
constexpr AccessorRow kGc2         = AD_TEXT(kAd, A, GlobalCatalog2, 0x2000, ACCESSOR_INVALID);
constexpr AccessorRow kGc3         = AD_TEXT(kAd, A, GlobalCatalog3, 0x4000, ACCESSOR_INVALID);
// This is the highest bit a 16-bit row mask can hold. The rows over kAd leave 0x4, 0x40 and 0x80
// unused.
constexpr AccessorRow kCertValid   = ACC_FLAG(kAd, A, CertValidEnabled, 0x8000);
constexpr AccessorRow kSso         = ACC_FLAG(kAd, A, SSOEnabled, 0x100);
// Mask bits count from 0x1 again because they have meaning only within their own record; a row
// must take its source, record type and mask from the same group.
constexpr AccessorRow kLookUpOn    = ACC_FLAG(kLookUp, L, ADDSrvLookUpEnabled, 0x1);
constexpr AccessorRow kUserDomain  = ACC_FLAG(kLookUp, L, ADDSrvLookUpUserDomain, 0x2);
constexpr AccessorRow kLookUpName  = AD_TEXT(kLookUp, L, ADDSrvLookUpDomainName, 0x4, ACCESSOR_TOO_LONG);
constexpr AccessorRow kGlbLookUp   = ACC_FLAG(kLookUp, L, GSrvLookUpEnabled, 0x8);
constexpr AccessorRow kRootDomain  = AD_TEXT(kLookUp, L, GSrvRootDomainName, 0x10, ACCESSOR_TOO_LONG);
// clang-format on
}  // namespace

// These functions stand outside the unnamed namespace so other sources can link to them, while the
// rows they use stay private.
ROW_PAIR(AdEnabled, AdEnable, kEnabled)
ROW_PAIR(AdGetQorName, AdSetQorName, kQorName)
ROW_PAIR(AdGetTimeout, AdSetTimeout, kTimeout)
ROW_PAIR(AdGetQorDomain, AdSetQorDomain, kQorDomain)
ROW_PAIR(AdGetType, AdSetType, kType)
ROW_PAIR(AdGetDcFilter1, AdSetDcFilter1, kDc1)
ROW_PAIR(AdGetDcFilter2, AdSetDcFilter2, kDc2)
ROW_PAIR(AdGetDcFilter3, AdSetDcFilter3, kDc3)
ROW_PAIR(AdGetGcFilter1, AdSetGcFilter1, kGc1)
ROW_PAIR(AdGetGcFilter2, AdSetGcFilter2, kGc2)
ROW_PAIR(AdGetGcFilter3, AdSetGcFilter3, kGc3)
ROW_PAIR(AdCertValidationEnabled, AdCertValidationEnable, kCertValid)
ROW_PAIR(AdSSOEnabled, AdSSOEnable, kSso)
ROW_PAIR(AdLookUpEnabled, AdLookUpEnable, kLookUpOn)
ROW_PAIR(AdUserDomainLookUpEnabled, AdUserDomainLookUpEnable, kUserDomain)
ROW_PAIR(AdGetLookUpDomainName, AdSetLookUpDomainName, kLookUpName)
ROW_PAIR(AdGlbLookUpEnabled, AdGlbLookUpEnable, kGlbLookUp)
ROW_PAIR(AdGetRootDomainName, AdSetRootDomainName, kRootDomain)

std::span<const AccessorEntry> AdAccessorEntries() {
  // Static storage keeps the returned span valid after the call. The names follow the record's
  // fields, not the functions: DomainController1 is served by the DcFilter1 pair.
  static const AccessorEntry kEntries[] = {
      {"Enabled", AdEnabled, AdEnable},
      {"QorName", AdGetQorName, AdSetQorName},
      {"Timeout", AdGetTimeout, AdSetTimeout},
      {"QorDomain", AdGetQorDomain, AdSetQorDomain},
      {"Type", AdGetType, AdSetType},
      {"DomainController1", AdGetDcFilter1, AdSetDcFilter1},
      {"DomainController2", AdGetDcFilter2, AdSetDcFilter2},
      {"DomainController3", AdGetDcFilter3, AdSetDcFilter3},
      {"GlobalCatalog1", AdGetGcFilter1, AdSetGcFilter1},
      {"GlobalCatalog2", AdGetGcFilter2, AdSetGcFilter2},
      {"GlobalCatalog3", AdGetGcFilter3, AdSetGcFilter3},
      {"CertValidEnabled", AdCertValidationEnabled, AdCertValidationEnable},
      {"SSOEnabled", AdSSOEnabled, AdSSOEnable},
      {"ADDSrvLookUpEnabled", AdLookUpEnabled, AdLookUpEnable},
      {"ADDSrvLookUpUserDomain", AdUserDomainLookUpEnabled, AdUserDomainLookUpEnable},
      {"ADDSrvLookUpDomainName", AdGetLookUpDomainName, AdSetLookUpDomainName},
      {"GSrvLookUpEnabled", AdGlbLookUpEnabled, AdGlbLookUpEnable},
      {"GSrvRootDomainName", AdGetRootDomainName, AdSetRootDomainName},
  };
  return kEntries;
}
