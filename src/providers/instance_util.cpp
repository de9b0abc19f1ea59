/*
 * Holds the common steps of providers that build an instance only when asked for one. A provider's
 * GetProperty first calls MeInstancePropertyStart, then MeCopyInstanceProperty, which runs that
 * provider's own GetInstance on a temporary buffer and picks one value out of it. That GetInstance
 * in turn opens with MeInstanceStart. Nothing is cached, so each property read builds the whole
 * instance again.
 */
#include "instance_util.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "provider.h"
#include "strlib.h"
#include "tracelog.h"

uint32_t MeKeyNumber(const char* text) {
  if (text == nullptr) return 0;
  // strtoull reports overflow through errno and does not clear it on success, so it is zeroed
  // first and the caller's value is put back afterwards.
  const int saved = errno;
  errno = 0;
  const unsigned long long value = strtoull(text, nullptr, StrIsHexValue(text) ? 16 : 10);
  const bool overflow = errno == ERANGE;
  errno = saved;
  // strtoull accepts a sign and negates: a negative number is no index either.
  const char* first = text + std::strspn(text, " \t\n\v\f\r");
  // Example: 4294967297 gives 0xFFFFFFFF instead of wrapping to 1. The sign test is needed too,
  // since strtoull turns "-18446744073709551615" into 1 without an error.
  if (overflow || value > 0xFFFFFFFFull || *first == '-') return 0xFFFFFFFFu;
  return static_cast<uint32_t>(value);
}

CimStatus MeCopyInstanceProperty(ProviderRecord* record,
                                 CimStatus (*getInstance)(ProviderRecord*, const char*, const char*, ObjMgrInstance*),
                                 const char* path, const char* property, uint16_t size, char* out,
                                 uint32_t bufferSize) {
  const ObjMgrProviderInterface* prov = ObjMgrGetProviderInterface();
  // This buffer backs the temporary instance and is released on return, so the value has to be
  // copied out before then.
  std::vector<unsigned char> buffer(bufferSize, 0);
  ObjMgrInstance* instance = prov->InitInstance(buffer.data(), bufferSize);
  if (instance == nullptr) return CIM_OUT_OF_MEMORY;
  if (CimStatus status = getInstance(record, path, nullptr, instance)) return status;
  const char* value = ObjMgrInstanceGetPropertyValue(instance, property);
  if (value == nullptr) return CIM_NOT_FOUND;
  const size_t length = std::strlen(value);
  // The terminator needs a byte as well: size 8 takes at most 7 characters. On this and the
  // earlier failures out is left untouched.
  if (length >= size) return CIM_BUFFER_TOO_SMALL;
  std::memcpy(out, value, length + 1);
  return CIM_SUCCESS;
}

CimStatus MeInstanceStart(ProviderRecord* record, const char* path, ObjMgrInstance* instance,
                          const ObjMgrProviderInterface** prov) {
  // The record is checked before ProviderLacks is given it, and *prov is written only once the
  // arguments and the privilege have passed.
  if (record == nullptr || record->authContext == nullptr || path == nullptr || instance == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (ProviderLacks(record, OBJMGR_PRIV_READ)) return CIM_ACCESS_DENIED;
  *prov = ObjMgrGetProviderInterface();
  if (*prov == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  return CIM_SUCCESS;
}

CimStatus MeInstancePropertyStart(ProviderRecord* record, const char* path, const char* property, uint16_t size,
                                  char* out) {
  if (record == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  if (record->authContext == nullptr || path == nullptr || property == nullptr || out == nullptr || size == 0)
    return CIM_INVALID_PARAMETER;
  return ProviderLacks(record, OBJMGR_PRIV_READ) ? CIM_ACCESS_DENIED : CIM_SUCCESS;
}
