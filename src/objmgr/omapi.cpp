// The client interface: handles, the authentication context and the routing of instance, property
// and method requests to the class's provider.
#include <cstdio>
#include <cstring>

#include "map.h"
#include "memmgr.h"
#include "nvpair.h"
#include "objmgr.h"
#include "omutil.h"
#include "strlib.h"
#include "tracelog.h"

// Turns client requests into provider calls. A routed call checks the handle, takes the class name
// from the path or argument, looks up the provider, copies the handle's context pointer into the
// provider record and calls the matching slot. Modify and set requests validate their values in
// between, so the provider sees nothing of a refused request. Connecting starts the back end on
// demand. Handles share the default context below until they are given their own.
AuthContext qorAuthContext = {0xFFFFFFFF, 0, 0};

namespace {

constexpr size_t kMaxClassName = 64;    // longer class parts of a path are cut
constexpr size_t kMaxSetValue = 1024;   // characters a SetProperty value may have
constexpr uint8_t kNvNameBuffer = 64;   // ModifyInstance item names of up to 63 characters
// 1024 characters and the NUL, the same limit as for SetProperty.
constexpr uint16_t kNvValueBuffer = 1025;

// Filled by position, so the order must follow ObjMgrInterface. Swapping entries of the same
// signature, such as Create and Delete, would still compile and send requests to the wrong
// operation.
const ObjMgrInterface kClientInterface = {
    ObjMgrConnect,
    ObjMgrDisconnect,
    ObjMgrGetInstance,
    ObjMgrCreateInstance,
    ObjMgrDeleteInstance,
    ObjMgrModifyInstance,
    ObjMgrEnumerateInstances,
    ObjMgrEnumerateInstanceNames,
    ObjMgrGetProperty,
    ObjMgrSetProperty,
    ObjMgrInvokeMethod,
    ObjMgrStubInvalidParameter,
    ObjMgrGetQualifierObject,
    ObjMgrGetPropertyObject,
    ObjMgrInitInstance,
    ObjMgrInitInstanceList,
    ObjMgrInitInstanceNameList,
    ObjMgrValidateProperty,
    ObjMgrInstanceGetPropertyValue,
    ObjMgrSetAuthContext,
};

// Reads the first word of whatever h points to, so a non-null h must point to readable memory.
bool HandleValid(const ObjMgrHandle* h) { return h != nullptr && h->magic == OBJMGR_MAGIC; }

// Passing a null pointer to %s is undefined, so trace calls go through this.
const char* Text(const char* text) { return text != nullptr ? text : "(null)"; }

// The class part of an object path: the characters before its first '.'.
struct ClassName {
  // Zeroed in full, with one byte beyond the longest copy, so the text is terminated without
  // further work. A null path leaves it empty.
  char text[kMaxClassName + 1] = {};
  explicit ClassName(const char* path) {
    if (path == nullptr) return;
    // "Abc.Id=1" gives length 3 and the text "Abc"; a path without '.' is taken whole.
    size_t length = std::strcspn(path, ".");
    if (length > kMaxClassName) {
      QOR_TRACE_ASSERT();
      length = kMaxClassName;
    }
    std::memcpy(text, path, length);
  }
};

// Hands the client's privileges to the provider for the call that follows.
ProviderRecord* Authorize(ProviderRecord* provider, const ObjMgrHandle* h) {
  // The provider record is shared by all handles that use the class, so this must be done anew
  // before each call; otherwise the provider would see the privileges of an earlier client.
  provider->authContext = h->authContext;
  return provider;
}

// Finds the class's provider and checks that it serves the operation: 5 without a provider,
// 7 when its slot is empty.
template <typename Slot>
CimStatus FindServingProvider(const char* className, Slot ProviderRecord::*slot, ProviderRecord** out) {
  ProviderRecord* provider = ObjMgrGetProviderObject(className);
  if (provider == nullptr) return CIM_INVALID_CLASS;
  // slot is a pointer to member, which lets one lookup serve callbacks of different signatures. On
  // failure the out pointer is left as it was.
  if (provider->*slot == nullptr) return CIM_NOT_SUPPORTED;
  *out = provider;
  return CIM_SUCCESS;
}

}  // namespace

const ObjMgrInterface* ObjMgrGetInterface() { return &kClientInterface; }

CimStatus ObjMgrConnect(ObjMgrHandle** out) {
  // Returns at once when the back end is already up, so repeated connects are cheap. It runs
  // before the check of out, so even a call with null starts the back end.
  if (MapInit() != 0) return CIM_FAILED;
  if (out == nullptr) return CIM_INVALID_PARAMETER;
  auto* h = static_cast<ObjMgrHandle*>(MemMgrAlloc(sizeof(ObjMgrHandle)));
  if (h == nullptr) return CIM_OUT_OF_MEMORY;
  h->magic = OBJMGR_MAGIC;
  // A shared pointer, not a copy: a change to qorAuthContext reaches all handles that still point
  // to it.
  h->authContext = &qorAuthContext;
  *out = h;
  return CIM_SUCCESS;
}

CimStatus ObjMgrDisconnect(ObjMgrHandle* h) {
  if (!HandleValid(h)) return CIM_INVALID_PARAMETER;
  // The pool zeroes the element, so a second Disconnect finds no magic.
  MemMgrFree(h);
  return CIM_SUCCESS;
}

CimStatus ObjMgrSetAuthContext(ObjMgrHandle* h, AuthContext* context) {
  if (HandleValid(h)) h->authContext = context;
  return CIM_INVALID_PARAMETER;  // callers ignore the result
}

CimStatus ObjMgrStubInvalidParameter() { return CIM_INVALID_PARAMETER; }

CimStatus ObjMgrGetInstance(ObjMgrHandle* h, const char* path, const char* filter, ObjMgrInstance* instance) {
  if (!HandleValid(h) || !ObjMgrInstanceValid(instance)) return CIM_INVALID_PARAMETER;
  ClassName cls(path);
  ProviderRecord* provider = ObjMgrGetProviderObject(cls.text);
  if (provider == nullptr) return CIM_INVALID_CLASS;
  // Starts the caller's buffer afresh in place. The size comes from the instance itself and is
  // worked out before the initialisation begins.
  if (ObjMgrInitInstance(instance, ObjMgrInstanceBufferSize(instance)) == nullptr) return CIM_INVALID_PARAMETER;
  ObjMgrInstanceSetProvider(instance, provider);
  // Tested after the buffer was started afresh, so a result of 7 leaves an initialised instance
  // that names its provider.
  if (provider->GetInstance == nullptr) return CIM_NOT_SUPPORTED;
  return Authorize(provider, h)->GetInstance(provider, path, filter, instance);
}

// Create and Delete take only the path.
static CimStatus RoutePathOnly(ObjMgrHandle* h, const char* path,
                               CimStatus (*ProviderRecord::*slot)(ProviderRecord*, const char*)) {
  if (!HandleValid(h)) return CIM_INVALID_PARAMETER;
  ClassName cls(path);
  ProviderRecord* provider = nullptr;
  CimStatus status = FindServingProvider(cls.text, slot, &provider);
  if (status != CIM_SUCCESS) return status;
  // The parentheses around the member access are required, because a call binds tighter than ->*.
  return (Authorize(provider, h)->*slot)(provider, path);
}

CimStatus ObjMgrCreateInstance(ObjMgrHandle* h, const char* path) {
  return RoutePathOnly(h, path, &ProviderRecord::CreateInstance);
}

CimStatus ObjMgrDeleteInstance(ObjMgrHandle* h, const char* path) {
  return RoutePathOnly(h, path, &ProviderRecord::DeleteInstance);
}

CimStatus ObjMgrModifyInstance(ObjMgrHandle* h, const char* path, const char* nvList) {
  return ObjMgrDoModifyInstance(h, path, nvList);
}

CimStatus ObjMgrDoModifyInstance(ObjMgrHandle* h, const char* path, const char* nvList) {
  if (!HandleValid(h)) return CIM_INVALID_PARAMETER;
  ClassName cls(path);
  ProviderRecord* provider = nullptr;
  CimStatus status = FindServingProvider(cls.text, &ProviderRecord::ModifyInstance, &provider);
  if (status != CIM_SUCCESS) return status;

  Authorize(provider, h);  // for the provider's own value checks
  // Items are checked until the list ends. An item that is there but cannot be read (an over-long
  // name or value, a malformed item) is refused: ending the checking there would hand the provider
  // the items behind it unchecked.
  for (uint32_t index = 0; index <= 0xFFFF; ++index) {
    char name[kNvNameBuffer];
    char value[kNvValueBuffer];
    uint32_t rc = NvPairListGetName(nvList, static_cast<uint16_t>(index), sizeof(name), name);
    // These two results are the normal end of the list; other non-zero results refuse the whole
    // request.
    if (rc == 2 || rc == NVPAIR_ITEM_EMPTY) break;
    if (rc != 0 || NvPairListGetValue(nvList, name, sizeof(value), value) != 0) {
      QOR_TRACE_ERROR("Item %u of the modify list cannot be read\n", index);
      return CIM_INVALID_PARAMETER;
    }
    status = ObjMgrValidatePropertyValue(cls.text, name, value);
    if (status != CIM_SUCCESS) return status;
  }
  // The list goes on as the client wrote it. Unlike in ObjMgrDoSetProperty, a number such as
  // "0x10" is not rewritten in decimal.
  return Authorize(provider, h)->ModifyInstance(provider, path, nvList);
}

CimStatus ObjMgrEnumerateInstances(ObjMgrHandle* h, const char* className, uint64_t flags,
                                   ObjMgrInstanceList* list) {
  if (!HandleValid(h) || !ObjMgrInstanceListValid(list)) return CIM_INVALID_PARAMETER;
  ProviderRecord* provider = nullptr;
  // className is used whole here, with no ClassName cut, so a caller must pass the bare name and
  // not a path.
  CimStatus status = FindServingProvider(className, &ProviderRecord::EnumerateInstances, &provider);
  if (status != CIM_SUCCESS) return status;
  return Authorize(provider, h)->EnumerateInstances(provider, className, flags, list);
}

CimStatus ObjMgrEnumerateInstanceNames(ObjMgrHandle* h, const char* className, ObjMgrNameList* list) {
  if (!HandleValid(h) || !ObjMgrNameListValid(list)) return CIM_INVALID_PARAMETER;
  ProviderRecord* provider = nullptr;
  CimStatus status = FindServingProvider(className, &ProviderRecord::EnumerateInstanceNames, &provider);
  if (status != CIM_SUCCESS) return status;
  return Authorize(provider, h)->EnumerateInstanceNames(provider, className, list);
}

CimStatus ObjMgrGetProperty(ObjMgrHandle* h, const char* path, const char* property, uint16_t length,
                            char* buffer) {
  if (!HandleValid(h) || buffer == nullptr) return CIM_INVALID_PARAMETER;
  ClassName cls(path);
  QOR_TRACE_DEBUG("Before get provider: 1241\n");
  ProviderRecord* provider = ObjMgrGetProviderObject(cls.text);
  QOR_TRACE_DEBUG("After get provider: 1243\n");
  if (provider == nullptr) {
    QOR_TRACE_DEBUG("Provider does not exist\n");
    return CIM_INVALID_CLASS;
  }
  QOR_TRACE_DEBUG("Provider exists\n");
  QOR_TRACE_DEBUG("ClassName: %s\n", cls.text);
  if (provider->GetProperty == nullptr) return CIM_NOT_SUPPORTED;
  // Comes after the checks, so a refused request leaves the buffer untouched. length must not
  // exceed the buffer's real size.
  std::memset(buffer, 0, length);
  QOR_TRACE_DEBUG("::%s, %s\n", Text(path), Text(property));
  return Authorize(provider, h)->GetProperty(provider, path, property, length, buffer);
}

CimStatus ObjMgrSetProperty(ObjMgrHandle* h, const char* path, const char* property, const char* value) {
  return ObjMgrDoSetProperty(h, path, property, value);
}

CimStatus ObjMgrDoSetProperty(ObjMgrHandle* h, const char* path, const char* property, const char* value) {
  if (!HandleValid(h)) return CIM_INVALID_PARAMETER;
  ClassName cls(path);
  QOR_TRACE_DEBUG("Before ObjMgrGetProviderObject()\n");
  ProviderRecord* provider = ObjMgrGetProviderObject(cls.text);
  QOR_TRACE_DEBUG("After ObjMgrGetProviderObject()\n");
  if (provider == nullptr) return CIM_INVALID_CLASS;
  if (provider->SetProperty == nullptr) return CIM_NOT_SUPPORTED;
  // The provider's own value check runs with the caller's privileges too, not a previous caller's.
  Authorize(provider, h);
  // 1024 characters pass and 1025 are refused, so the text copy into converted below cannot be
  // truncated. The null test must stand first, since strlen needs a string.
  if (value == nullptr || std::strlen(value) > kMaxSetValue) return CIM_INVALID_PARAMETER;

  QOR_TRACE_DEBUG("Validating the property to be set...\n");
  // Validation sees the client's own text, before any conversion.
  CimStatus status = ObjMgrValidateProperty(cls.text, property, value);
  QOR_TRACE_DEBUG("Validation complete\n");
  if (status != CIM_SUCCESS) {
    QOR_TRACE_DEBUG("Validation errors encountered... exiting\n");
    return status;
  }
  QOR_TRACE_DEBUG("Validation successful\n");

  // Fetched for its type, which decides the conversion below.
  PropertyRecord* record = ObjMgrGetPropertyObject(cls.text, property);
  if (record == nullptr) return CIM_NOT_FOUND;

  // Numbers reach the provider in plain decimal ("0x10" for a u8 becomes "16").
  char converted[kMaxSetValue + 1] = {};
  switch (record->type) {
    // The narrower types are parsed as 32 bits too, and nothing here cuts the result to 8 or 16
    // bits. The signed group is kept apart so that -5 prints as "-5" and not as 4294967291.
    case STR_TYPE_INT8:
    case STR_TYPE_INT16:
    case STR_TYPE_INT32:
      std::snprintf(converted, sizeof(converted), "%d", static_cast<int>(StrToINT32(value)));
      break;
    case STR_TYPE_UINT8:
    case STR_TYPE_UINT16:
    case STR_TYPE_UINT32:
      std::snprintf(converted, sizeof(converted), "%u", static_cast<unsigned>(StrToUINT32(value)));
      break;
    default:
      QOR_TRACE_DEBUG("Value does not appear to be numeric type\n");
      std::snprintf(converted, sizeof(converted), "%s", value);
      break;
  }
  if (std::strcmp(converted, value) != 0) QOR_TRACE_DEBUG("Property value converted %s->%s\n", value, converted);

  QOR_TRACE_DEBUG("Before provide->SetProperty Status: %u\n", 0u);
  // converted is a local buffer, so the provider must not keep the pointer after it returns.
  status = Authorize(provider, h)->SetProperty(provider, path, property, converted);
  QOR_TRACE_DEBUG("provide->SetProperty Status: %u\n", status);
  return status;
}

CimStatus ObjMgrInvokeMethod(ObjMgrHandle* h, const char* path, const char* method, char* input,
                             uint32_t outputLength, char* output, uint32_t* methodStatus) {
  if (!HandleValid(h)) return CIM_INVALID_PARAMETER;
  ClassName cls(path);
  ProviderRecord* provider = nullptr;
  // If this fails, output and methodStatus have not been written; a caller must look at the
  // returned status first.
  CimStatus status = FindServingProvider(cls.text, &ProviderRecord::InvokeMethod, &provider);
  if (status != CIM_SUCCESS) return status;
  // The method name and the arguments are passed on unchanged, so checking them is up to the
  // provider.
  return Authorize(provider, h)->InvokeMethod(provider, path, method, input, outputLength, output, methodStatus);
}
