// The keyed-instance family: providers of classes whose instances are numbered (role groups, user
// domains, IPsec and IKE policies, alert and trap destinations, ...). An instance is named by a path
// with exactly one key, Class.Key=N; the provider turns N into the index that its indexed accessors
// take first. Every member is one constexpr KeyedMember; the operations below are shared, and a
// member's named functions are one-line bindings of them (QOR_KEYED_MEMBER).
#pragma once
#include <cstddef>
#include <cstdint>

#include "base_provider.h"
#include "objmgr.h"
#include "provider.h"

// How a setter's failure reaches the client.
enum class KeyedSetRule : uint8_t {
  Fold,           // any failure gives 1
  InvalidIsFour,  // 2 gives 4, any other failure is passed on as it is
};

struct KeyedMember {
  const char* keyName;  // compared exactly
  uint32_t first;       // range of the index
  uint32_t last;
  // Debug trace of an index outside the range, the path appended (null: none).
  const char* rangeTrace;
  // The provider table: the key row first (getter only), then the member's properties.
  const PropertyTableEntry* (*table)();
  uint16_t pathArea = 256;  // work area of the object-path parse
  // ModifyInstance reads a value into 255 bytes; a long-value member takes everything up to the next
  // item into 1024 bytes, so values of up to 1023 characters pass.
  bool longValues = false;
  KeyedSetRule setRule = KeyedSetRule::Fold;
  // Debug traces on entry (null: none): GetProperty with the path, SetProperty with the value, and the
  // key parser's success with the index.
  const char* getTrace = nullptr;
  const char* setTrace = nullptr;
  const char* keyTrace = nullptr;
  // A value rewritten before its setter (null: none); returns the text to hand on.
  const char* (*adjustValue)(const char* property, const char* value, char* buffer, size_t size) = nullptr;
  // A member with a key parser of its own (it then also keeps paths out of the trace).
  CimStatus (*parseKey)(const char* path, uint8_t* index) = nullptr;
  uint32_t readBit = OBJMGR_PRIV_READ;
  uint32_t writeBit = OBJMGR_PRIV_CONFIGURE;
  CimStatus modifyRefusal = CIM_FAILED;  // a null record or path, an empty table, a list naming no row
};

// GetInstance reads every row into a buffer of this size: the largest getter minimum (a long text
// with its terminator), so that no row fails for want of room.
constexpr uint16_t kKeyedRowArea = 1026;

// The leading decimal digits of a key value at full width (a text without them reads 0; a number
// past 32 bits reads 0xFFFFFFFF), so that a range check sees the number the client wrote.
uint32_t KeyedLeadingNumber(const char* text);

CimStatus KeyedGetIndex(const KeyedMember& m, const char* path, uint8_t* index);
CimStatus KeyedGetInstance(const KeyedMember& m, ProviderRecord* record, const char* path, const char* filter,
                           ObjMgrInstance* instance);
CimStatus KeyedGetProperty(const KeyedMember& m, ProviderRecord* record, const char* path, const char* property,
                           uint16_t size, char* out);
CimStatus KeyedSetProperty(const KeyedMember& m, ProviderRecord* record, const char* path, const char* property,
                           const char* value);
CimStatus KeyedModifyInstance(const KeyedMember& m, ProviderRecord* record, const char* path, const char* list);

// The named functions of a member over its descriptor M.
#define QOR_KEYED_GET_INDEX(fn, M) \
  CimStatus fn(const char* path, uint8_t* index) { return KeyedGetIndex(M, path, index); }
#define QOR_KEYED_GET_INSTANCE(fn, M)                                                               \
  CimStatus fn(ProviderRecord* r, const char* path, const char* filter, ObjMgrInstance* instance) { \
    return KeyedGetInstance(M, r, path, filter, instance);                                          \
  }
#define QOR_KEYED_GET_PROPERTY(fn, M)                                                                 \
  CimStatus fn(ProviderRecord* r, const char* path, const char* property, uint16_t size, char* out) { \
    return KeyedGetProperty(M, r, path, property, size, out);                                         \
  }
#define QOR_KEYED_SET_PROPERTY(fn, M)                                                          \
  CimStatus fn(ProviderRecord* r, const char* path, const char* property, const char* value) { \
    return KeyedSetProperty(M, r, path, property, value);                                      \
  }
#define QOR_KEYED_MODIFY_INSTANCE(fn, M) \
  CimStatus fn(ProviderRecord* r, const char* path, const char* list) { return KeyedModifyInstance(M, r, path, list); }
// A member with all five.
#define QOR_KEYED_MEMBER(M, getIndex, getInstance, getProperty, setProperty, modifyInstance) \
  QOR_KEYED_GET_INDEX(getIndex, M)                                                           \
  QOR_KEYED_GET_INSTANCE(getInstance, M)                                                     \
  QOR_KEYED_GET_PROPERTY(getProperty, M)                                                     \
  QOR_KEYED_SET_PROPERTY(setProperty, M)                                                     \
  QOR_KEYED_MODIFY_INSTANCE(modifyInstance, M)

// A member's record slots: its own four operations (a null one leaves the slot empty) and the base
// provider's InvokeMethod unless the member names another (or none).
constexpr ProviderRecord KeyedSlots(decltype(ProviderRecord::GetInstance) getInstance,
                                    decltype(ProviderRecord::GetProperty) getProperty,
                                    decltype(ProviderRecord::SetProperty) setProperty,
                                    decltype(ProviderRecord::ModifyInstance) modifyInstance,
                                    decltype(ProviderRecord::InvokeMethod) invokeMethod = MeInvokeMethod) {
  ProviderRecord r{};
  r.GetInstance = getInstance;
  r.GetProperty = getProperty;
  r.SetProperty = setProperty;
  r.ModifyInstance = modifyInstance;
  r.InvokeMethod = invokeMethod;
  return r;
}
