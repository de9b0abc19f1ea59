// Small helpers of the providers that build their instances on demand (event filters, logs,
// sensors): numbers of object-path keys read at full width, the object-path
// work area, and one property copied out of a temporary instance.
#pragma once
#include <cstdint>

#include "objmgr.h"
#include "objpath.h"

// A key's number: hexadecimal after "0x", else decimal, as far as digits go (none: 0); a value
// beyond 32 bits reads as 0xFFFFFFFF, so it never wraps into range.
uint32_t MeKeyNumber(const char* text);

// An object path parsed into a work area of N bytes.
template <uint16_t N>
struct MePathArea {
  alignas(ObjectPath) unsigned char bytes[N];
  ObjectPath* path() { return reinterpret_cast<ObjectPath*>(bytes); }
  uint32_t Parse(const char* text) { return ObjectPathInit(path(), N, text); }
};

// The start of a GetInstance: a null record, context, path or instance gives 4 (assertion trace),
// a caller without the read bit 2, a missing provider interface 4; else 0 with the interface.
CimStatus MeInstanceStart(ProviderRecord* record, const char* path, ObjMgrInstance* instance,
                          const ObjMgrProviderInterface** prov);
// The start of a GetProperty answered from an instance: a null record 4 (assertion trace); a null
// context, path, property or output, or size 0, 4; a caller without the read bit 2.
CimStatus MeInstancePropertyStart(ProviderRecord* record, const char* path, const char* property, uint16_t size,
                                  char* out);

// Builds the record's instance for the path in a temporary buffer of bufferSize bytes and copies
// the first property named `property` into out: the GetInstance status when not 0; 6 when absent
// or without value; 504 when its text does not fit below size.
CimStatus MeCopyInstanceProperty(ProviderRecord* record,
                                 CimStatus (*getInstance)(ProviderRecord*, const char*, const char*, ObjMgrInstance*),
                                 const char* path, const char* property, uint16_t size, char* out,
                                 uint32_t bufferSize);
