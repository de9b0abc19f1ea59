/*
 * Supplies the object-manager tests with a table of fake classes and providers and with the
 * fixture that starts and stops the back end around each test. The back end reaches the init
 * functions through kTestTable, and these register classes, property tables and provider records.
 * Provider calls then land in functions that log what they received in the global recorder and
 * answer with the status a test has put there. SetUp clears the recorder and starts the memory
 * manager before the object manager; TearDown runs in the opposite order.
 */
#include "testclasses.h"

#include <cstdio>

#include "map.h"
#include "memmgr.h"
#include "strlib.h"

namespace objmgrtest {

// Shared by all fake providers and init functions, which are plain functions without access to the
// fixture. Tests set providerStatus or validateStatus here before a call and read the logs after
// it.
Recorder recorder;

namespace {

const ObjMgrProviderInterface* Prov() { return ObjMgrGetProviderInterface(); }

const QualifierTableEntry kSystemClassQualifiers[] = {
    {"Description", 0, "Test system class", 0, 1},
    {"Version", 0, "1.0.00000", 1, 1},
    {nullptr, 0, nullptr, 0, 0},
};
// The empty last row has a null name and ends the table. Each table in this group needs one.
const QualifierTableEntry kUnitTagQ[] = {{"Read", 10, "1", 0, 0}, {"MaxLen", 6, "10", 0, 0}, {}};
const QualifierTableEntry kLevelQ[] = {{"Min", 6, "1", 0, 0}, {"Max", 6, "5", 0, 0}, {}};
const QualifierTableEntry kOffsetQ[] = {{"Min", 6, "-10", 0, 0}, {}};
const QualifierTableEntry kLimitQ[] = {{"Max", 6, "10", 0, 0}, {}};
const QualifierTableEntry kModeQ[] = {{"ValueMap", 0, "0,1,2", 0, 0}, {"Values", 0, "Off,On,Auto", 0, 0}, {}};
const QualifierTableEntry kABQ[] = {{"Min", 6, "2", 0, 0}, {}};

// The names A, AB and B overlap on purpose of lookup by whole name: only AB has a "Min" qualifier,
// so a match on a prefix would show. Count and Name have no qualifier table at all.
const ClassPropertyTableEntry kSystemProperties[] = {
    {"UnitTag", "", STR_TYPE_STRING, kUnitTagQ},  {"Level", "1", STR_TYPE_UINT8, kLevelQ},
    {"Offset", "0", STR_TYPE_INT32, kOffsetQ},    {"Limit", "0", STR_TYPE_UINT32, kLimitQ},
    {"Mode", "0", STR_TYPE_STRING, kModeQ},       {"Count", "0", STR_TYPE_UINT16, nullptr},
    {"Name", "", STR_TYPE_STRING, nullptr},       {"A", "0", STR_TYPE_UINT8, nullptr},
    {"AB", "0", STR_TYPE_UINT8, kABQ},            {"B", "0", STR_TYPE_UINT8, nullptr},
    {"PowerStatus", "", STR_TYPE_UINT8, nullptr}, {nullptr, nullptr, 0, nullptr},
};

const QualifierTableEntry kNicClassQualifiers[] = {{"Description", 0, "Test NIC class", 0, 1}, {}};
const QualifierTableEntry kMacQ[] = {{"MaxLen", 6, "17", 0, 0}, {}};
const ClassPropertyTableEntry kNicProperties[] = {{"MACAddress", "", STR_TYPE_STRING, kMacQ}, {}};

// Null strings are logged as "(null)", since building a std::string from null is undefined and a
// test can then tell null from empty. The authContext pointer is kept as it is, so it can be
// compared with the caller's but should not be followed after the call.
void Record(const char* operation, const ProviderRecord* p, const char* path, const char* argument = "",
            const char* value = "") {
  recorder.calls.push_back({operation, path != nullptr ? path : "(null)", argument != nullptr ? argument : "(null)",
                            value != nullptr ? value : "(null)", p->authContext});
}

// ---- the provider with every slot ----
CimStatus FullValidate(ProviderRecord*, const char*, const char*, const char*, const PropertyTableEntry*) {
  // Validation is counted apart from the recorder's calls, so a test can tell a value refused by
  // validation from one that reached SetProperty.
  ++recorder.validateCalls;
  return recorder.validateStatus;
}
// Fills the instance before returning, even when providerStatus is a failure, so a test can see
// what the caller does with a filled instance and an error.
CimStatus FullGetInstance(ProviderRecord* p, const char* path, const char* filter, ObjMgrInstance* instance) {
  Record("GetInstance", p, path, filter);
  Prov()->InstanceSetObjectPath(instance, path);
  Prov()->InstanceAddProperty(instance, "UnitTag", "srv1");
  return recorder.providerStatus;
}
CimStatus FullCreate(ProviderRecord* p, const char* path) {
  Record("CreateInstance", p, path);
  return recorder.providerStatus;
}
CimStatus FullDelete(ProviderRecord* p, const char* path) {
  Record("DeleteInstance", p, path);
  return recorder.providerStatus;
}
CimStatus FullModify(ProviderRecord* p, const char* path, const char* list) {
  Record("ModifyInstance", p, path, list);
  return recorder.providerStatus;
}
CimStatus FullEnumerate(ProviderRecord* p, const char* className, uint64_t flags, ObjMgrInstanceList*) {
  // The flags go into the log's argument field as decimal text. The instance list is left as it
  // was passed in.
  Record("EnumerateInstances", p, className, std::to_string(flags).c_str());
  return recorder.providerStatus;
}
CimStatus FullEnumerateNames(ProviderRecord* p, const char* className, ObjMgrNameList*) {
  Record("EnumerateInstanceNames", p, className);
  return recorder.providerStatus;
}
CimStatus FullGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t length,
                          char* buffer) {
  // The value field has no other use for a read, so it holds the buffer length the caller offered.
  Record("GetProperty", p, path, property, std::to_string(length).c_str());
  // The buffer is written on success only. For "Level" the answer is "v-Level", cut to fit if
  // length is under 8 with the terminator.
  if (recorder.providerStatus == 0) std::snprintf(buffer, length, "v-%s", property);
  return recorder.providerStatus;
}
CimStatus FullSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value) {
  Record("SetProperty", p, path, property, value);
  return recorder.providerStatus;
}
// Sets the method status to 9 whatever providerStatus is, which keeps the method's own result
// distinguishable from the status of the call. The output buffer is not touched.
CimStatus FullInvoke(ProviderRecord* p, const char* path, const char* method, char* input, uint32_t,
                     char*, uint32_t* methodStatus) {
  Record("InvokeMethod", p, path, method, input);
  *methodStatus = 9;
  return recorder.providerStatus;
}

// Answers every property with the same text, also when it returns an error. The text has 17
// characters, just the "MaxLen" of MACAddress, and needs a buffer of 18 bytes to arrive whole.
CimStatus NicGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t length,
                         char* buffer) {
  Record("NicGetProperty", p, path, property);
  std::snprintf(buffer, length, "00:11:22:33:44:55");
  return recorder.providerStatus;
}

// Logs before registering, so a refused attempt still leaves an entry. On a second run
// RegisterClass gives 11 and the tables are not loaded again.
CimStatus SystemClassInit() {
  recorder.registrations.push_back(std::string("class:") + kSystem);
  CimStatus status = Prov()->RegisterClass(kSystem, nullptr);
  return status != 0 ? status : Prov()->SetClassTables(kSystem, kSystemClassQualifiers, kSystemProperties);
}
CimStatus SystemProviderInit() {
  recorder.registrations.push_back(std::string("provider:") + kSystem);
  // A local record is enough, because RegisterProvider stores a copy.
  ProviderRecord record{};
  record.flags = 14;
  record.PropertyValidate = FullValidate;
  record.GetInstance = FullGetInstance;
  record.CreateInstance = FullCreate;
  record.DeleteInstance = FullDelete;
  record.ModifyInstance = FullModify;
  record.EnumerateInstances = FullEnumerate;
  record.EnumerateInstanceNames = FullEnumerateNames;
  record.GetProperty = FullGetProperty;
  record.SetProperty = FullSetProperty;
  record.InvokeMethod = FullInvoke;
  return Prov()->RegisterProvider(kSystem, &record);
}
CimStatus SystemClassUninit() {
  recorder.registrations.push_back(std::string("uninit-class:") + kSystem);
  return Prov()->UnregisterClass(kSystem);
}
CimStatus SystemProviderUninit() {
  recorder.registrations.push_back(std::string("uninit-provider:") + kSystem);
  return Prov()->UnregisterProvider(kSystem);
}

CimStatus NicClassInit() {
  recorder.registrations.push_back(std::string("class:") + kNic);
  CimStatus status = Prov()->RegisterClass(kNic, nullptr);
  return status != 0 ? status : Prov()->SetClassTables(kNic, kNicClassQualifiers, kNicProperties);
}
CimStatus NicProviderInit() {
  recorder.registrations.push_back(std::string("provider:") + kNic);
  // All slots but GetProperty stay null, which lets tests see how operations without a provider
  // function are answered.
  ProviderRecord record{};
  record.flags = 14;
  record.GetProperty = NicGetProperty;
  return Prov()->RegisterProvider(kNic, &record);
}
// Unlike the system class, the NIC and DNS uninits log nothing, which the shutdown test's single
// expected entry relies on.
CimStatus NicClassUninit() { return Prov()->UnregisterClass(kNic); }
CimStatus NicProviderUninit() { return Prov()->UnregisterProvider(kNic); }

CimStatus DnsClassInit() {
  recorder.registrations.push_back(std::string("class:") + kDns);
  CimStatus status = Prov()->RegisterClass(kDns, nullptr);
  // The DNS class borrows the NIC tables, since its tests are about the provider flags and not the
  // properties.
  return status != 0 ? status : Prov()->SetClassTables(kDns, kNicClassQualifiers, kNicProperties);
}
CimStatus DnsProviderInit() {
  recorder.registrations.push_back(std::string("provider:") + kDns);
  ProviderRecord record{};
  record.flags = 12;  // lacks the bit of value 2
  record.GetProperty = NicGetProperty;
  return Prov()->RegisterProvider(kDns, &record);
}
CimStatus DnsClassUninit() { return Prov()->UnregisterClass(kDns); }
CimStatus DnsProviderUninit() { return Prov()->UnregisterProvider(kDns); }

// Fails before registering anything. The provider init below would succeed and log itself, so a
// wrongly continued sequence becomes visible.
CimStatus BrokenClassInit() {
  recorder.registrations.push_back(std::string("class:") + kBroken);
  return CIM_FAILED;
}
CimStatus BrokenProviderInit() {
  recorder.registrations.push_back(std::string("provider:") + kBroken);
  return CIM_SUCCESS;
}
CimStatus BrokenUninit() { return CIM_FAILED; }

}  // namespace

// Row order matters: the eager walk stops at the first failure, so the failing class comes last
// and the other three get registered. The null class name ends the walk.
const ManagedSystemEntry kTestTable[] = {
    {kSystem, SystemClassInit, SystemClassUninit, SystemProviderInit, SystemProviderUninit},
    {kNic, NicClassInit, NicClassUninit, NicProviderInit, NicProviderUninit},
    {kDns, DnsClassInit, DnsClassUninit, DnsProviderInit, DnsProviderUninit},
    {kBroken, BrokenClassInit, BrokenUninit, BrokenProviderInit, BrokenUninit},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// The shutdown's class clean-up over the test table: every class uninit, statuses ignored.
CimStatus TestClassesUninit() {
  // Statuses are dropped because classes that were never registered, and kBroken in any case,
  // report errors here.
  for (const ManagedSystemEntry* row = kTestTable; row->className != nullptr; ++row) row->classUninit();
  return CIM_SUCCESS;
}
}  // namespace

void ObjMgrTest::SetUp() {
  recorder = Recorder{};
  managedSystemHooks = {nullptr, nullptr, TestClassesUninit};
  // ObjMgrInit takes its pools from the memory manager and gives 503 without one, so this has to
  // come first.
  ASSERT_EQ(MemMgrInit(), 0u);
  ASSERT_EQ(ObjMgrInit(), 0u);
  pManagedSystemTable = kTestTable;
  bMapInitialized = 1;  // the back end counts as started, so Connect's MapInit does nothing
  api = ObjMgrGetInterface();
  prov = ObjMgrGetProviderInterface();
}

// Undoes SetUp. The object manager goes first, while its pools and the hook that unregisters the
// classes are still there. A test that already called ObjMgrUninit is fine, as a call without a
// record returns 0.
void ObjMgrTest::TearDown() {
  ObjMgrUninit();
  MemMgrUninit();
  bMapInitialized = 0;
  pManagedSystemTable = nullptr;
  managedSystemHooks = {};
}

ObjMgrHandle* ObjMgrTest::Connect() {
  ObjMgrHandle* h = nullptr;
  // EXPECT is needed here because the ASSERT macros work only in functions returning void. After a
  // failure the caller may therefore receive a null handle.
  EXPECT_EQ(api->Connect(&h), 0u);
  return h;
}

}  // namespace objmgrtest
