// Validation of a property value against the property's type and its qualifiers.
#include <cstdlib>
#include <cstring>

#include "nvpair.h"
#include "objmgr.h"
#include "omutil.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

// The test is greater-than, so 1025 characters still pass and 1026 are refused.
constexpr size_t kMaxStringWithoutMaxLen = 1025;  // characters of a text property without "MaxLen"
constexpr uint8_t kValueMapItemBuffer = 255;      // items of up to 254 characters

enum class Compare { Unsigned, Signed, None };

// Picks how "Min" and "Max" are read. Types that fall to None, such as text, skip both bounds even
// when the qualifiers exist.
Compare CompareKind(uint32_t type) {
  switch (type) {
    case STR_TYPE_UINT8:
    case STR_TYPE_UINT16:
    case STR_TYPE_UINT32:
      return Compare::Unsigned;
    case STR_TYPE_INT8:
    case STR_TYPE_INT16:
    case STR_TYPE_INT32:
      return Compare::Signed;
    default:
      return Compare::None;
  }
}

// <0, 0 or >0 as value lies below, at or above bound, read the way the property's type reads them.
int CompareNumbers(Compare kind, const char* value, const char* bound) {
  // The type decides the order: -5 against 3 lies below when read signed, but the same bits read
  // unsigned are 4294967291 and lie above. Comparing as numbers also puts 7 below 10, which a text
  // comparison would not.
  if (kind == Compare::Unsigned) {
    uint32_t v = StrToUINT32(value), b = StrToUINT32(bound);
    // Compares instead of subtracting, since a difference can wrap or overflow and give the wrong
    // sign.
    return v < b ? -1 : v > b;
  }
  int32_t v = StrToINT32(value), b = StrToINT32(bound);
  return v < b ? -1 : v > b;
}

CimStatus Exit(CimStatus status) {
  QOR_TRACE_DEBUG("15...\n");
  return status;
}

}  // namespace

CimStatus ObjMgrValidateProperty(const char* className, const char* propertyName, const char* value) {
  if (className == nullptr || propertyName == nullptr || value == nullptr) return Exit(CIM_INVALID_PARAMETER);
  return ObjMgrValidatePropertyValue(className, propertyName, value);
}

// Takes non-null arguments: they go into a trace and strlen unchecked. The checks run in a fixed
// order and the first refusal decides the status.
CimStatus ObjMgrValidatePropertyValue(const char* className, const char* propertyName, const char* value) {
  PropertyRecord* property = ObjMgrGetPropertyObject(className, propertyName);
  QOR_TRACE_DEBUG("ObjMgrValidateProperty(): %s, %s\n", className, propertyName);
  if (property == nullptr) return Exit(CIM_NOT_FOUND);
  QOR_TRACE_DEBUG("1...\n");

  // A result of 0 is a refusal. It precedes the bounds so that CompareNumbers gets text already
  // accepted for the type.
  if (StrValidateType(value, static_cast<StrValueType>(property->type)) == 0) return Exit(CIM_INVALID_PARAMETER);
  QOR_TRACE_DEBUG("2...\n");

  // An active provider is required even when it has no validation hook.
  ProviderRecord* provider = ObjMgrGetProviderObject(className);
  if (provider == nullptr) return Exit(CIM_INVALID_CLASS);
  QOR_TRACE_DEBUG("3...\n");
  // The hook is optional and adds to the qualifier checks: its failure is returned unchanged, its
  // success lets them continue.
  if (provider->PropertyValidate != nullptr) {
    CimStatus status = provider->PropertyValidate(provider, className, propertyName, value, provider->propertyTable);
    if (status != CIM_SUCCESS) return Exit(status);
  }
  QOR_TRACE_DEBUG("4...\n");

  size_t length = std::strlen(value);
  if (QualifierRecord* maxLen = ObjMgrGetQualifierObject(className, propertyName, "MaxLen")) {
    QOR_TRACE_DEBUG("5...\n");
    long limit = std::strtol(maxLen->value, nullptr, 10);
    // Applies to each type, not just text. With a limit of 16, a value of 16 characters passes and
    // one of 17 fails.
    if (static_cast<long>(length) > limit) return Exit(CIM_INVALID_PARAMETER);
  } else if (property->type == STR_TYPE_STRING && length > kMaxStringWithoutMaxLen) {
    return Exit(CIM_INVALID_PARAMETER);
  }
  QOR_TRACE_DEBUG("6...\n");

  Compare kind = CompareKind(property->type);
  if (QualifierRecord* min = ObjMgrGetQualifierObject(className, propertyName, "Min")) {
    QOR_TRACE_DEBUG("7...\n");
    // Both bounds are inclusive: only a value below "Min", or above "Max" further down, is
    // refused.
    if (kind != Compare::None && CompareNumbers(kind, value, min->value) < 0) return Exit(CIM_INVALID_PARAMETER);
  }
  QOR_TRACE_DEBUG("8...\n");
  if (QualifierRecord* max = ObjMgrGetQualifierObject(className, propertyName, "Max")) {
    QOR_TRACE_DEBUG("9...\n");
    if (kind != Compare::None && CompareNumbers(kind, value, max->value) > 0) return Exit(CIM_INVALID_PARAMETER);
  }
  QOR_TRACE_DEBUG("10...\n");

  QualifierRecord* valueMap = ObjMgrGetQualifierObject(className, propertyName, "ValueMap");
  if (valueMap == nullptr) {
    QOR_TRACE_DEBUG("14...\n");
    return Exit(CIM_SUCCESS);
  }
  QOR_TRACE_DEBUG("11...\n");
  // The counter is wider than the 16-bit index it is cast to; a 16-bit counter would wrap to 0
  // after 0xFFFF and the loop condition would never turn false.
  for (uint32_t index = 0; index <= 0xFFFF; ++index) {
    char item[kValueMapItemBuffer];
    // The end of the list, a malformed item or one too long: the value is not among the items.
    if (NvPairListGetName(valueMap->value, static_cast<uint16_t>(index), sizeof(item), item) != 0) break;
    QOR_TRACE_DEBUG("12...\n");
    // Items are compared as text, so 01 does not match an item 1, whatever the type.
    if (std::strcmp(item, value) == 0) {
      QOR_TRACE_DEBUG("14...\n");
      return Exit(CIM_SUCCESS);
    }
  }
  QOR_TRACE_DEBUG("13...\n");
  return Exit(CIM_INVALID_PARAMETER);
}
