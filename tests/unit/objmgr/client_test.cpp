// Client handles, the authentication context and the routing of requests to providers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "map.h"
#include "memmgr.h"
#include "testclasses.h"

using namespace objmgrtest;

namespace {

// Drives the object manager through two tables of function pointers, api for clients and prov for
// providers, and checks statuses, output bytes and the calls that arrive at the test providers.
// The routing tests open a handle, send a request with an object path and then read recorder,
// which lists the calls a provider received. A refused request gives 4 for a bad handle or
// argument, 5 for a class without a provider and 7 for an operation the provider lacks, and the
// order of these checks is tested too.
class Client : public ObjMgrTest {};

// Entries are compared by position, because callers reach a function through its slot: an inserted
// or swapped entry fails here. Some functions sit in both tables at different places, such as
// ObjMgrInitInstance in client slot 14 and provider slot 9.
TEST_F(Client, InterfaceSlotsInOrder) {
  const void* expected[] = {
      reinterpret_cast<void*>(ObjMgrConnect),          reinterpret_cast<void*>(ObjMgrDisconnect),
      reinterpret_cast<void*>(ObjMgrGetInstance),      reinterpret_cast<void*>(ObjMgrCreateInstance),
      reinterpret_cast<void*>(ObjMgrDeleteInstance),   reinterpret_cast<void*>(ObjMgrModifyInstance),
      reinterpret_cast<void*>(ObjMgrEnumerateInstances), reinterpret_cast<void*>(ObjMgrEnumerateInstanceNames),
      reinterpret_cast<void*>(ObjMgrGetProperty),      reinterpret_cast<void*>(ObjMgrSetProperty),
      reinterpret_cast<void*>(ObjMgrInvokeMethod),     reinterpret_cast<void*>(ObjMgrStubInvalidParameter),
      reinterpret_cast<void*>(ObjMgrGetQualifierObject), reinterpret_cast<void*>(ObjMgrGetPropertyObject),
      reinterpret_cast<void*>(ObjMgrInitInstance),     reinterpret_cast<void*>(ObjMgrInitInstanceList),
      reinterpret_cast<void*>(ObjMgrInitInstanceNameList), reinterpret_cast<void*>(ObjMgrValidateProperty),
      reinterpret_cast<void*>(ObjMgrInstanceGetPropertyValue), reinterpret_cast<void*>(ObjMgrSetAuthContext),
  };
  // Copying the raw bytes lets the loop treat the table as 20 plain pointers, whatever its members
  // are called or typed.
  std::array<void*, 20> slots;
  std::memcpy(slots.data(), api, sizeof(slots));
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], expected[i]) << "client slot " << i;

  const void* expectedProvider[] = {
      reinterpret_cast<void*>(ObjMgrRegisterProvider), reinterpret_cast<void*>(ObjMgrUnregisterProvider),
      reinterpret_cast<void*>(ObjMgrRegisterClass),    reinterpret_cast<void*>(ObjMgrUnregisterClass),
      reinterpret_cast<void*>(ObjMgrAddProperty),      reinterpret_cast<void*>(ObjMgrAddClassQualifier),
      reinterpret_cast<void*>(ObjMgrAddPropertyQualifier), reinterpret_cast<void*>(ObjMgrSetClassTables),
      reinterpret_cast<void*>(ObjMgrClassExists),      reinterpret_cast<void*>(ObjMgrInitInstance),
      reinterpret_cast<void*>(ObjMgrInstanceSetObjectPath), reinterpret_cast<void*>(ObjMgrInstanceAddProperty),
      reinterpret_cast<void*>(ObjMgrInitInstanceList), reinterpret_cast<void*>(ObjMgrInstanceListAdd),
      reinterpret_cast<void*>(ObjMgrInitInstanceNameList), reinterpret_cast<void*>(ObjMgrStubSuccess),
  };
  std::array<void*, 16> provSlots;
  std::memcpy(provSlots.data(), prov, sizeof(provSlots));
  for (size_t i = 0; i < provSlots.size(); ++i) EXPECT_EQ(provSlots[i], expectedProvider[i]) << "provider slot " << i;
  EXPECT_EQ(api->Stub(), 4u);
}

TEST_F(Client, ConnectDisconnectAndTheAuthContext) {
  EXPECT_EQ(api->Connect(nullptr), 4u);
  ObjMgrHandle* h = Connect();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->magic, 0x67826438u);
  EXPECT_EQ(h->authContext, &qorAuthContext);
  EXPECT_EQ(qorAuthContext.privilege, 0xFFFFFFFFu);

  AuthContext local = {0xFFFFFFFF, 0, 1};
  // The status cannot tell success from failure, as a good handle and a null one both give 4. The
  // handle's field has to be read to see that the context was set.
  EXPECT_EQ(api->SetAuthContext(h, &local), 4u) << "always 4";
  // The handle keeps the caller's pointer, not a copy, so the context must outlive the requests
  // made through the handle.
  EXPECT_EQ(h->authContext, &local);
  EXPECT_EQ(api->SetAuthContext(nullptr, &local), 4u);

  char buffer[32];
  EXPECT_EQ(api->GetProperty(h, "OEM_ZELKOR_System.Id=1", "UnitTag", sizeof(buffer), buffer), 0u);
  ASSERT_EQ(recorder.calls.size(), 1u);
  EXPECT_EQ(recorder.calls[0].auth, &local) << "the provider receives the handle's context";
  // The part before the dot selects the class, yet the provider receives the whole path with its
  // key.
  EXPECT_EQ(recorder.calls[0].path, "OEM_ZELKOR_System.Id=1");
  EXPECT_STREQ(buffer, "v-UnitTag");

  EXPECT_EQ(api->Disconnect(h), 0u);
  EXPECT_EQ(api->Disconnect(h), 4u) << "a disconnected handle";
  EXPECT_EQ(api->Disconnect(nullptr), 4u);
}

TEST_F(Client, ConnectGives1WhenTheBackEndCannotStart) {
  bMapInitialized = 0;  // MapInit now runs and meets the memory manager already present
  ObjMgrHandle* h = nullptr;
  // Connect starts the back end while the flag is clear. The start fails here, so the caller gets
  // 1, its handle variable stays null and the flag stays 0, which leaves a later Connect to try
  // again.
  EXPECT_EQ(api->Connect(&h), 1u);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(bMapInitialized, 0u);
}

TEST_F(Client, ConnectWithoutAFree16ByteElementGives503) {
  std::vector<void*> taken;
  while (void* element = MemMgrAlloc(16)) taken.push_back(element);
  EXPECT_EQ(taken.size(), 1336u) << "list nodes and handles share one supply";
  ObjMgrHandle* h = nullptr;
  EXPECT_EQ(api->Connect(&h), 503u);
  EXPECT_EQ(h, nullptr);
  // Giving back a single element is enough for the next Connect, so a handle costs one element.
  MemMgrFree(taken.back());
  EXPECT_EQ(api->Connect(&h), 0u);
}

TEST_F(Client, EveryRoutedSlotRefusesANullOrDisconnectedHandle) {
  ObjMgrHandle* gone = Connect();
  ASSERT_EQ(api->Disconnect(gone), 0u);
  alignas(8) uint8_t instanceBuffer[256];
  alignas(8) uint8_t listBuffer[256];
  // The instance and name list are properly initialised and the path names a served class, so the
  // handle is the one thing wrong. With bad buffers, their own magic checks could also give 4 and
  // hide a missing handle check.
  ObjMgrInstance* instance = api->InitInstance(instanceBuffer, sizeof(instanceBuffer));
  ObjMgrInstanceList* list = api->InitInstanceList(listBuffer, sizeof(listBuffer));
  ObjMgrNameList* names = api->InitNameList(listBuffer, sizeof(listBuffer));
  (void)list;
  char out[16];
  char empty[1] = "";
  uint32_t methodStatus = 0;
  const char* path = "OEM_ZELKOR_System";
  std::vector<std::function<CimStatus(ObjMgrHandle*)>> routed = {
      [&](ObjMgrHandle* h) { return api->GetInstance(h, path, nullptr, instance); },
      [&](ObjMgrHandle* h) { return api->CreateInstance(h, path); },
      [&](ObjMgrHandle* h) { return api->DeleteInstance(h, path); },
      [&](ObjMgrHandle* h) { return api->ModifyInstance(h, path, "Level=2"); },
      [&](ObjMgrHandle* h) { return api->EnumerateInstanceNames(h, path, names); },
      [&](ObjMgrHandle* h) { return api->GetProperty(h, path, "UnitTag", sizeof(out), out); },
      [&](ObjMgrHandle* h) { return api->SetProperty(h, path, "UnitTag", "x"); },
      [&](ObjMgrHandle* h) { return api->InvokeMethod(h, path, "Reset", empty, sizeof(out), out, &methodStatus); },
  };
  for (size_t i = 0; i < routed.size(); ++i) {
    EXPECT_EQ(routed[i](nullptr), 4u) << "operation " << i;
    // gone points at an element already given back, and no Connect follows that could hand it out
    // again with a live magic.
    EXPECT_EQ(routed[i](gone), 4u) << "operation " << i;
  }
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_TRUE(recorder.registrations.empty()) << "the handle is checked before anything else";
}

TEST_F(Client, UnknownClassGives5AndAMissingSlotGives7) {
  ObjMgrHandle* h = Connect();
  char out[16];
  std::memset(out, 'z', sizeof(out));
  EXPECT_EQ(api->GetProperty(h, "OEM_ZELKOR_Unknown.Id=1", "UnitTag", sizeof(out), out), 5u);
  EXPECT_EQ(out[0], 'z') << "no zero-fill without a provider";
  EXPECT_EQ(api->GetProperty(h, kDns, "MACAddress", sizeof(out), out), 5u) << "provider without the flag bit";
  EXPECT_EQ(api->GetProperty(h, std::string(70, 'A').c_str(), "P", sizeof(out), out), 5u) << "class part cut at 64";
  EXPECT_EQ(api->GetProperty(h, kSystem, "UnitTag", sizeof(out), nullptr), 4u);

  // The NIC provider serves GetProperty only; SetProperty gives 7 before the value is validated.
  EXPECT_EQ(api->SetProperty(h, kNic, "MACAddress", std::string(2000, 'x').c_str()), 7u);
  // This property does not exist either, but the answer is still 7: the missing operation is
  // noticed before the property name is looked up.
  EXPECT_EQ(api->SetProperty(h, kNic, "NoSuchProperty", "x"), 7u);
  EXPECT_EQ(api->DeleteInstance(h, kNic), 7u);
  EXPECT_EQ(api->CreateInstance(h, kNic), 7u);
  EXPECT_EQ(api->ModifyInstance(h, kNic, "MACAddress=longer-than-its-maxlen"), 7u);
  uint32_t methodStatus = 0;
  EXPECT_EQ(api->InvokeMethod(h, kNic, "Reset", nullptr, 0, nullptr, &methodStatus), 7u);
  alignas(8) uint8_t buffer[128];
  // One buffer can serve three calls in a row because each argument initialises it afresh for its
  // own type; 128 bytes exceed the smallest size each type needs.
  EXPECT_EQ(api->GetInstance(h, kNic, nullptr, api->InitInstance(buffer, sizeof(buffer))), 7u);
  EXPECT_EQ(api->EnumerateInstances(h, kNic, 0, api->InitInstanceList(buffer, sizeof(buffer))), 7u);
  EXPECT_EQ(api->EnumerateInstanceNames(h, kNic, api->InitNameList(buffer, sizeof(buffer))), 7u);
  EXPECT_TRUE(recorder.calls.empty());

  std::memset(out, 'z', sizeof(out));
  EXPECT_EQ(api->GetProperty(h, kNic, "MACAddress", 8, out), 0u);
  EXPECT_STREQ(out, "00:11:2");
  EXPECT_EQ(out[8], 'z') << "zero-fill covers the given length only";
}

TEST_F(Client, GetPropertyZeroFillsBeforeTheProvider) {
  ObjMgrHandle* h = Connect();
  char out[16];
  std::memset(out, 'z', sizeof(out));
  recorder.providerStatus = 2;  // the provider refuses without writing
  // A length of 0 clears nothing, but the request still goes to the provider and brings back its
  // 2.
  EXPECT_EQ(api->GetProperty(h, kSystem, "PowerStatus", 0, out), 2u) << "provider statuses pass through";
  EXPECT_EQ(out[0], 'z');
  EXPECT_EQ(api->GetProperty(h, kSystem, "PowerStatus", 10, out), 2u);
  // The explicit length matters: built as a C string, the text would end at the first zero and the
  // other nine bytes would go unchecked.
  EXPECT_EQ(std::string(out, 10), std::string(10, '\0'));
  EXPECT_EQ(out[10], 'z');
}

TEST_F(Client, RoutedOperationsReachTheProviderWithTheirArguments) {
  ObjMgrHandle* h = Connect();
  AuthContext readOnly = {1, 0, 0};
  api->SetAuthContext(h, &readOnly);
  uint32_t methodStatus = 0;
  char out[8];
  alignas(8) uint8_t listBuffer[128];
  alignas(8) uint8_t namesBuffer[64];

  EXPECT_EQ(api->CreateInstance(h, "OEM_ZELKOR_System.Id=2"), 0u);
  EXPECT_EQ(api->DeleteInstance(h, "OEM_ZELKOR_System.Id=2"), 0u);
  char input[] = "Force=1";
  EXPECT_EQ(api->InvokeMethod(h, "OEM_ZELKOR_System", "Reset", input, sizeof(out), out, &methodStatus), 0u);
  // Two results come back separately: the call's 0 says the request was delivered, and 9 is the
  // method's own result, returned through the pointer.
  EXPECT_EQ(methodStatus, 9u);
  // 2 to the power of 32 is the smallest value that needs more than 32 bits. Cut to 32 bits on the
  // way, it would be recorded as 0 instead of 4294967296.
  EXPECT_EQ(api->EnumerateInstances(h, kSystem, 0x100000000ull, api->InitInstanceList(listBuffer, sizeof(listBuffer))), 0u);
  EXPECT_EQ(api->EnumerateInstanceNames(h, kSystem, api->InitNameList(namesBuffer, sizeof(namesBuffer))), 0u);
  ASSERT_EQ(recorder.calls.size(), 5u);
  EXPECT_EQ(recorder.calls[0].operation, "CreateInstance");
  EXPECT_EQ(recorder.calls[1].operation, "DeleteInstance");
  EXPECT_EQ(recorder.calls[2].operation, "InvokeMethod");
  EXPECT_EQ(recorder.calls[2].argument, "Reset");
  EXPECT_EQ(recorder.calls[2].value, "Force=1");
  EXPECT_EQ(recorder.calls[3].argument, "4294967296");
  EXPECT_EQ(recorder.calls[4].path, kSystem);
  for (const Call& call : recorder.calls) EXPECT_EQ(call.auth, &readOnly) << call.operation;

  // Buffers without their magic.
  uint8_t plain[128] = {};
  // The pointers are valid and the class is served, but the zeroed bytes hold no magic, so the
  // call is refused before the header's null pointers are used.
  EXPECT_EQ(api->EnumerateInstances(h, kSystem, 0, reinterpret_cast<ObjMgrInstanceList*>(plain)), 4u);
  EXPECT_EQ(api->EnumerateInstanceNames(h, kSystem, reinterpret_cast<ObjMgrNameList*>(plain)), 4u);
  EXPECT_EQ(api->GetInstance(h, kSystem, nullptr, reinterpret_cast<ObjMgrInstance*>(plain)), 4u);
  // A null path counts as a class without a provider, hence 5 and not the 4 of a bad argument.
  EXPECT_EQ(api->EnumerateInstances(h, nullptr, 0, api->InitInstanceList(listBuffer, sizeof(listBuffer))), 5u);
}

TEST_F(Client, GetInstanceReinitialisesTheBufferAndSetsItsProvider) {
  ObjMgrHandle* h = Connect();
  alignas(8) uint8_t buffer[200];
  ObjMgrInstance* instance = api->InitInstance(buffer, sizeof(buffer));
  // Leaves a property from an earlier use in the buffer, so that the checks below can tell a fresh
  // start from an append.
  ASSERT_EQ(prov->InstanceAddProperty(instance, "Stale", "old"), 0u);
  EXPECT_EQ(api->GetInstance(h, "OEM_ZELKOR_System.Id=1", "UnitTag", instance), 0u);
  EXPECT_EQ(instance->provider, ObjMgrGetProviderObject(kSystem));
  // Had the old content been kept, the count would be 2, with Stale ahead of UnitTag.
  EXPECT_EQ(instance->propertyCount, 1u);
  EXPECT_EQ(api->InstanceGetPropertyValue(instance, "Stale"), nullptr);
  EXPECT_STREQ(api->InstanceGetPropertyValue(instance, "UnitTag"), "srv1");
  EXPECT_STREQ(instance->path, "OEM_ZELKOR_System.Id=1");
  EXPECT_EQ(recorder.calls.at(0).argument, "UnitTag") << "the filter reaches the provider";
}

}  // namespace
