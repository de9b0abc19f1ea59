// Object manager: the registry of classes, properties, qualifiers and providers, the client
// interface of 20 operations, the provider interface of 16, property validation, instance buffers
// and client handles. All records come from the memory manager's fixed pools.
#pragma once
#include <cstddef>
#include <cstdint>

// Defines the records, caller-owned buffers and function tables through which clients and class
// providers meet. A client calls ObjMgrInterface with a handle; the class name selects a
// ProviderRecord, and the callback in the matching slot does the work and fills the caller's
// buffer. Providers announce their classes, properties and qualifiers through
// ObjMgrProviderInterface. pObjMgr is the shared root that holds the class and provider lists and
// the string block, so ObjMgrInit has to run first. The size and offset checks pin the layouts to
// 8-byte pointers.
struct MemBlock;
struct ListNode;
struct PropertyTableEntry;  // a provider's property table row (providers and classes)

// Status of every object-manager and provider operation; providers may return further values,
// which are passed through unchanged.
typedef uint32_t CimStatus;
// The values up to 11 are the DMTF CIM status codes of the same names; those from 502 up lie
// outside that set. The enum is unnamed and CimStatus is a plain uint32_t, so a provider can
// return a number that is not listed here.
enum : CimStatus {
  CIM_SUCCESS = 0,
  CIM_FAILED = 1,
  CIM_ACCESS_DENIED = 2,
  CIM_INVALID_PARAMETER = 4,
  CIM_INVALID_CLASS = 5,
  CIM_NOT_FOUND = 6,
  CIM_NOT_SUPPORTED = 7,
  CIM_ALREADY_EXISTS = 11,
  CIM_BAD_RECORD = 502,
  CIM_OUT_OF_MEMORY = 503,
  CIM_BUFFER_TOO_SMALL = 504,
  CIM_PROVIDER_REGISTERED = 505,
  CIM_PROVIDER_NOT_REGISTERED = 506,
};

// Bits of the privilege mask (first word of AuthContext), tested by the providers.
enum ObjMgrPrivilege : uint32_t {
  // The values are single bits to be combined: a mask of 9 is READ plus CLEAR_LOGS. Value 32 has
  // no name here, so the list jumps from 16 to 64.
  OBJMGR_PRIV_READ = 1,
  OBJMGR_PRIV_CONFIGURE = 2,
  OBJMGR_PRIV_CONFIGURE_USERS = 4,
  OBJMGR_PRIV_CLEAR_LOGS = 8,
  OBJMGR_PRIV_SERVER_CONTROL = 16,
  OBJMGR_PRIV_VIRTUAL_MEDIA = 64,
};

struct AuthContext {
  uint32_t privilege;  // ObjMgrPrivilege mask
  uint32_t word1;
  uint32_t word2;  // the local tool passes 1; the user provider compares it with 2
};
// Three 32-bit words without padding.
static_assert(sizeof(AuthContext) == 12);

// The context every new handle carries: all privileges.
extern AuthContext qorAuthContext;

// Both types keep it in their first word. It tells a live element from a freed or never filled
// one, but not a record from a handle.
inline constexpr uint32_t OBJMGR_MAGIC = 0x67826438;  // ObjMgrRecord and ObjMgrHandle

struct ObjMgrHandle {
  uint32_t magic;
  // Borrowed, not copied: ObjMgrConnect points it at qorAuthContext and ObjMgrSetAuthContext
  // replaces it. The context must therefore outlive the handle's last routed call.
  AuthContext* authContext;
};
// 4 bytes of magic, 4 of padding and an 8-byte pointer.
static_assert(sizeof(ObjMgrHandle) == 16);

// ---- Registry records (pool elements) ----

struct ObjMgrRecord {
  // ObjMgrInit writes it after the string block exists, so a record without it belongs to a start
  // that did not finish, and ObjMgrUninit answers 502 for it.
  uint32_t magic;
  // ObjMgrInit sets the five limits to 64, 600, 600, 64 and 8, the same counts its pool plan
  // reserves. Change a limit and the plan together.
  uint16_t maxClasses;
  uint16_t maxProperties;
  uint16_t maxQualifiers;
  uint16_t maxProviders;
  uint16_t maxHandles;
  uint8_t nameLimit1;
  uint8_t nameLimit2;  // a parent class name must be shorter
  // Holds the copies made by ObjMgrStoreString. ObjMgrUninit releases it as a whole, so stored
  // names must not be used after that.
  MemBlock* stringBlock;
  ListNode* classList;
  ListNode* providerList;
  uint8_t reserved[8];  // the record fills its 48-byte pool element
};
static_assert(sizeof(ObjMgrRecord) == 48);
// 4 + 5 * 2 + 2 * 1 = 16, so the pointer lands on its 8-byte boundary without padding. Three
// pointers and the 8 reserved bytes then give 48.
static_assert(offsetof(ObjMgrRecord, stringBlock) == 16);

struct ClassRecord {
  char* name;
  ClassRecord* parent;
  ListNode* propertyList;   // of PropertyRecord
  ListNode* qualifierList;  // of QualifierRecord
};
// Four 8-byte pointers. The size must match the 32-byte rows of the pool plan, which this record
// shares with the property and qualifier records.
static_assert(sizeof(ClassRecord) == 32);

struct PropertyRecord {
  char* name;
  void* unused;
  // ObjMgrDoSetProperty chooses by this type whether a value is rewritten as a signed number, as
  // an unsigned number or passed on as text.
  uint32_t type;  // StrValueType
  ListNode* qualifierList;
};
static_assert(sizeof(PropertyRecord) == 32);
// The unused pointer before it keeps type at 16; 4 bytes of padding then bring qualifierList to 24
// and the size to 32.
static_assert(offsetof(PropertyRecord, type) == 16);

struct QualifierRecord {
  char* name;
  uint32_t type;
  // Held as text whatever type says.
  char* value;
  uint32_t flag1;
  uint32_t flag2;
};
static_assert(sizeof(QualifierRecord) == 32);
// name takes 8 bytes, type 4 and padding 4, so value starts at 16; the two flags fill the last 8
// bytes.
static_assert(offsetof(QualifierRecord, value) == 16);

// Class tables handed to SetClassTables; a row with a null name ends a table.
struct QualifierTableEntry {
  // The rows have the same field order and size as QualifierRecord, but their text is const and
  // belongs to the table's owner.
  const char* name;
  uint32_t type;
  const char* value;
  uint32_t flag1;
  uint32_t flag2;
};
static_assert(sizeof(QualifierTableEntry) == 32);

struct ClassPropertyTableEntry {
  const char* name;
  const char* defaultValue;  // not read by the object manager
  uint32_t type;             // StrValueType
  // Points to a qualifier table of its own, which ends with a null name like the outer one.
  const QualifierTableEntry* qualifiers;
};
static_assert(sizeof(ClassPropertyTableEntry) == 32);

// ---- Instance buffers (caller-owned; every field is read and written unaligned) ----

inline constexpr uint32_t OBJMGR_INSTANCE_MAGIC = 0x5321a978;
// Exactly four characters with no terminating NUL, so it has to be compared by length; strcmp
// would read past its end.
inline constexpr char OBJMGR_LIST_MAGIC[4] = {'X', 'g', '!', '.'};

struct ObjMgrInstanceProperty {
  char* name;
  char* value;
  uint64_t reserved[2];
};
static_assert(sizeof(ObjMgrInstanceProperty) == 32);

struct ProviderRecord;

struct ObjMgrInstance {
  // Filled in by ObjMgrGetInstance before the provider's callback runs, so the callback can rely
  // on it.
  ProviderRecord* provider;
  char* path;
  uint32_t propertyCount;
  ObjMgrInstanceProperty** properties;
  uint32_t magic;
  uint8_t* end;
  uint8_t* free;
};
static_assert(sizeof(ObjMgrInstance) == 56);
// Padding after propertyCount and after magic, 4 bytes each, puts properties at 24 and end at 40.
static_assert(offsetof(ObjMgrInstance, properties) == 24 && offsetof(ObjMgrInstance, magic) == 32 &&
              offsetof(ObjMgrInstance, end) == 40 && offsetof(ObjMgrInstance, free) == 48);

struct ObjMgrInstanceList {
  uint32_t count;
  uint8_t* nextFree;
  uint32_t freeBytes;
  ObjMgrInstance** instances;
  char magic[4];
  uint8_t* end;
  uint8_t* free;
};
static_assert(sizeof(ObjMgrInstanceList) == 56);
// magic, end and free stand at 32, 40 and 48, as they do in ObjMgrInstance; the type and value of
// the magic differ.
static_assert(offsetof(ObjMgrInstanceList, freeBytes) == 16 && offsetof(ObjMgrInstanceList, magic) == 32 &&
              offsetof(ObjMgrInstanceList, end) == 40 && offsetof(ObjMgrInstanceList, free) == 48);

struct ObjMgrNameList {
  uint32_t count;
  uint8_t* nextFree;
  char magic[4];
  uint8_t* end;
  uint8_t* free;
};
static_assert(sizeof(ObjMgrNameList) == 40);
// Without freeBytes and an instances array the tail moves up by 16 bytes compared with
// ObjMgrInstanceList: magic at 16 instead of 32.
static_assert(offsetof(ObjMgrNameList, magic) == 16 && offsetof(ObjMgrNameList, end) == 24 &&
              offsetof(ObjMgrNameList, free) == 32);

// ---- Providers ----

struct ProviderRecord {
  // The name is stored inside the record, so 64 bytes include its NUL and leave room for 63
  // characters.
  char name[64];
  const PropertyTableEntry* propertyTable;
  AuthContext* authContext;  // written by the client interface before each call
  uint32_t flags;            // the lookup needs the bit of value 2
  // Gets no handle. The caller's privileges reach it through p->authContext, which is why the
  // client interface writes that field before it validates values.
  CimStatus (*PropertyValidate)(ProviderRecord* p, const char* className, const char* propertyName,
                                const char* value, const PropertyTableEntry* propertyTable);
  // The client interface has already initialised the instance afresh, so the callback starts from
  // an empty one. A null slot here, as in the other operations, makes the client call return 7.
  CimStatus (*GetInstance)(ProviderRecord* p, const char* path, const char* filter, ObjMgrInstance* instance);
  CimStatus (*CreateInstance)(ProviderRecord* p, const char* path);
  CimStatus (*DeleteInstance)(ProviderRecord* p, const char* path);
  CimStatus (*ModifyInstance)(ProviderRecord* p, const char* path, const char* nvList);
  // Takes a class name and not an object path; the client interface passes it on without cutting
  // it at a '.'.
  CimStatus (*EnumerateInstances)(ProviderRecord* p, const char* className, uint64_t flags,
                                  ObjMgrInstanceList* list);
  CimStatus (*EnumerateInstanceNames)(ProviderRecord* p, const char* className, ObjMgrNameList* list);
  // The first length bytes of the buffer are zero on entry, so text shorter than length ends up
  // terminated even if the callback writes no NUL.
  CimStatus (*GetProperty)(ProviderRecord* p, const char* path, const char* property, uint16_t length,
                           char* buffer);
  // Called through the client interface, value is at most 1024 characters, has passed validation
  // and lives only until the callback returns. Copy it to keep it.
  CimStatus (*SetProperty)(ProviderRecord* p, const char* path, const char* property, const char* value);
  // The input is writable: some methods answer through it.
  CimStatus (*InvokeMethod)(ProviderRecord* p, const char* path, const char* method, char* input,
                            uint32_t outputLength, char* output, uint32_t* methodStatus);
};
static_assert(sizeof(ProviderRecord) == 168);
// 64 + 2 * 8 = 80 for flags, then 4 bytes and 4 of padding put the first callback at 88. Ten
// callbacks of 8 bytes give 168.
static_assert(offsetof(ProviderRecord, flags) == 80 && offsetof(ProviderRecord, PropertyValidate) == 88);

// Test it as a bit: flags of 3 contain it, flags of 4 do not.
inline constexpr uint32_t PROVIDER_FLAG_ACTIVE = 2;

// ---- The two interface tables ----

struct ObjMgrProviderInterface {
  CimStatus (*RegisterProvider)(const char* className, ProviderRecord* record);
  CimStatus (*UnregisterProvider)(const char* className);
  CimStatus (*RegisterClass)(const char* className, const char* parentName);
  CimStatus (*UnregisterClass)(const char* className);
  CimStatus (*AddProperty)(const char* className, const char* propertyName, uint32_t type);
  CimStatus (*AddClassQualifier)(const char* className, const char* name, uint32_t type, const char* value,
                                 uint32_t flag1, uint32_t flag2);
  CimStatus (*AddPropertyQualifier)(const char* className, const char* propertyName, const char* name,
                                    uint32_t type, const char* value, uint32_t flag1, uint32_t flag2);
  CimStatus (*SetClassTables)(const char* className, const QualifierTableEntry* classQualifiers,
                              const ClassPropertyTableEntry* properties);
  CimStatus (*ClassExists)(const char* className, const char* name);
  ObjMgrInstance* (*InitInstance)(void* buffer, uint32_t size);
  CimStatus (*InstanceSetObjectPath)(ObjMgrInstance* instance, const char* path);
  CimStatus (*InstanceAddProperty)(ObjMgrInstance* instance, const char* name, const char* value);
  ObjMgrInstanceList* (*InitInstanceList)(void* buffer, uint32_t size);
  CimStatus (*InstanceListAdd)(ObjMgrInstanceList* list, ObjMgrInstance* instance);
  ObjMgrNameList* (*InitNameList)(void* buffer, uint32_t size);
  CimStatus (*Stub)();
};
// Counts the slots, so adding or dropping one fails the build until the number here is changed
// too.
static_assert(sizeof(ObjMgrProviderInterface) == 16 * sizeof(void*));

struct ObjMgrInterface {
  // Has to come first: it starts the back end when needed and yields the handle that the routed
  // operations check.
  CimStatus (*Connect)(ObjMgrHandle** out);
  CimStatus (*Disconnect)(ObjMgrHandle* h);
  CimStatus (*GetInstance)(ObjMgrHandle* h, const char* path, const char* filter, ObjMgrInstance* instance);
  CimStatus (*CreateInstance)(ObjMgrHandle* h, const char* path);
  CimStatus (*DeleteInstance)(ObjMgrHandle* h, const char* path);
  CimStatus (*ModifyInstance)(ObjMgrHandle* h, const char* path, const char* nvList);
  CimStatus (*EnumerateInstances)(ObjMgrHandle* h, const char* className, uint64_t flags,
                                  ObjMgrInstanceList* list);
  CimStatus (*EnumerateInstanceNames)(ObjMgrHandle* h, const char* className, ObjMgrNameList* list);
  CimStatus (*GetProperty)(ObjMgrHandle* h, const char* path, const char* property, uint16_t length,
                           char* buffer);
  CimStatus (*SetProperty)(ObjMgrHandle* h, const char* path, const char* property, const char* value);
  CimStatus (*InvokeMethod)(ObjMgrHandle* h, const char* path, const char* method, char* input,
                            uint32_t outputLength, char* output, uint32_t* methodStatus);
  // Keeps its place in the table; it is filled with a function that returns 4.
  CimStatus (*Stub)();
  // From here to InstanceGetPropertyValue the operations take no handle, so they neither check one
  // nor set a provider's authContext.
  QualifierRecord* (*GetQualifierObject)(const char* className, const char* propertyName,
                                         const char* qualifierName);
  PropertyRecord* (*GetPropertyObject)(const char* className, const char* propertyName);
  ObjMgrInstance* (*InitInstance)(void* buffer, uint32_t size);
  ObjMgrInstanceList* (*InitInstanceList)(void* buffer, uint32_t size);
  ObjMgrNameList* (*InitNameList)(void* buffer, uint32_t size);
  CimStatus (*ValidateProperty)(const char* className, const char* propertyName, const char* value);
  const char* (*InstanceGetPropertyValue)(ObjMgrInstance* instance, const char* name);
  CimStatus (*SetAuthContext)(ObjMgrHandle* h, AuthContext* context);
};
// Catches a missing or extra slot, but not two slots that changed places.
static_assert(sizeof(ObjMgrInterface) == 20 * sizeof(void*));

// ---- Start-up (objmgr) ----

extern ObjMgrRecord* pObjMgr;
// Needs a running memory manager, because it adds pools and takes the root record from them;
// MapInit keeps that order. Returns 503 when the record or the string block cannot be had.
CimStatus ObjMgrInit();
// Runs the clean-up hooks while the record and the string block still exist, then releases both.
// With no record it returns 0, so a second call after a full shutdown does nothing.
CimStatus ObjMgrUninit();
// Copies a text with its NUL into the string block; null when the block is full.
char* ObjMgrStoreString(const char* text);

// ---- Registry (omprov) ----

const ObjMgrProviderInterface* ObjMgrGetProviderInterface();
CimStatus ObjMgrRegisterProvider(const char* className, ProviderRecord* record);
CimStatus ObjMgrUnregisterProvider(const char* className);
CimStatus ObjMgrRegisterClass(const char* className, const char* parentName);
CimStatus ObjMgrUnregisterClass(const char* className);
CimStatus ObjMgrAddProperty(const char* className, const char* propertyName, uint32_t type);
CimStatus ObjMgrAddClassQualifier(const char* className, const char* name, uint32_t type, const char* value,
                                  uint32_t flag1, uint32_t flag2);
CimStatus ObjMgrAddClassQualifierEntry(const char* className, const char* name, uint32_t type,
                                       const char* value, uint32_t flag1, uint32_t flag2);
CimStatus ObjMgrAddPropertyQualifier(const char* className, const char* propertyName, const char* name,
                                     uint32_t type, const char* value, uint32_t flag1, uint32_t flag2);
CimStatus ObjMgrAddPropertyQualifierEntry(const char* className, const char* propertyName, const char* name,
                                          uint32_t type, const char* value, uint32_t flag1, uint32_t flag2);
CimStatus ObjMgrSetClassTables(const char* className, const QualifierTableEntry* classQualifiers,
                               const ClassPropertyTableEntry* properties);
CimStatus ObjMgrClassExists(const char* className, const char* name);
CimStatus ObjMgrStubSuccess();

// Null means that no usable provider was found; the client interface turns that into 5.
ProviderRecord* ObjMgrGetProviderObject(const char* className);
// Null if the property is not registered for the class, which ObjMgrDoSetProperty reports as 6.
PropertyRecord* ObjMgrGetPropertyObject(const char* className, const char* propertyName);
QualifierRecord* ObjMgrGetQualifierObject(const char* className, const char* propertyName,
                                          const char* qualifierName);

// ---- Client interface (omapi) ----

const ObjMgrInterface* ObjMgrGetInterface();
CimStatus ObjMgrConnect(ObjMgrHandle** out);
CimStatus ObjMgrDisconnect(ObjMgrHandle* h);
CimStatus ObjMgrSetAuthContext(ObjMgrHandle* h, AuthContext* context);
CimStatus ObjMgrStubInvalidParameter();
CimStatus ObjMgrGetInstance(ObjMgrHandle* h, const char* path, const char* filter, ObjMgrInstance* instance);
CimStatus ObjMgrCreateInstance(ObjMgrHandle* h, const char* path);
CimStatus ObjMgrDeleteInstance(ObjMgrHandle* h, const char* path);
CimStatus ObjMgrModifyInstance(ObjMgrHandle* h, const char* path, const char* nvList);
CimStatus ObjMgrDoModifyInstance(ObjMgrHandle* h, const char* path, const char* nvList);
CimStatus ObjMgrEnumerateInstances(ObjMgrHandle* h, const char* className, uint64_t flags,
                                   ObjMgrInstanceList* list);
CimStatus ObjMgrEnumerateInstanceNames(ObjMgrHandle* h, const char* className, ObjMgrNameList* list);
CimStatus ObjMgrGetProperty(ObjMgrHandle* h, const char* path, const char* property, uint16_t length,
                            char* buffer);
CimStatus ObjMgrSetProperty(ObjMgrHandle* h, const char* path, const char* property, const char* value);
CimStatus ObjMgrDoSetProperty(ObjMgrHandle* h, const char* path, const char* property, const char* value);
CimStatus ObjMgrInvokeMethod(ObjMgrHandle* h, const char* path, const char* method, char* input,
                             uint32_t outputLength, char* output, uint32_t* methodStatus);

// ---- Validation (omvalidate) ----

CimStatus ObjMgrValidateProperty(const char* className, const char* propertyName, const char* value);

// ---- Instances (instance) ----

ObjMgrInstance* ObjMgrInitInstance(void* buffer, uint32_t size);
CimStatus ObjMgrInstanceSetObjectPath(ObjMgrInstance* instance, const char* path);
CimStatus ObjMgrInstanceAddProperty(ObjMgrInstance* instance, const char* name, const char* value);
const char* ObjMgrInstanceGetPropertyValue(ObjMgrInstance* instance, const char* name);
ObjMgrInstanceList* ObjMgrInitInstanceList(void* buffer, uint32_t size);
CimStatus ObjMgrInstanceListAdd(ObjMgrInstanceList* list, ObjMgrInstance* instance);
ObjMgrNameList* ObjMgrInitInstanceNameList(void* buffer, uint32_t size);
