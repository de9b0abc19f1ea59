// The registry of classes, properties, qualifiers and providers, and the provider interface through
// which classes and providers register themselves.
#include <cstring>

#include "managedsys.h"
#include "list.h"
#include "objmgr.h"
#include "omutil.h"
#include "tracelog.h"

namespace {

// Longest accepted length in characters without the NUL: the checks use a greater-than test, so a
// name of 63 characters passes and one of 64 is refused.
constexpr size_t kMaxNameLength = 63;             // names of properties and qualifiers
constexpr size_t kMaxClassQualifierValue = 1024;  // characters
constexpr size_t kMaxPropertyQualifierValue = 511;

// Appends a zeroed record of size bytes to a list and copies its name (its first field) and, when
// given, a value text into the string block. Null when a node, the record or string space is
// missing; nothing stays in the list then.
void* AppendRecord(ListNode** head, uint32_t size, const char* name, const char* value, char** valueCopy) {
  // Goes first so that a full pool is noticed before string space is used. The list may have been
  // empty, so the head's address is passed and *head can change here.
  void* record = ListAllocateObject(head, size);
  if (record == nullptr) return nullptr;
  char* nameCopy = ObjMgrStoreString(name);
  // Stored only after the name went in; a null value is legal and means that the record has no
  // value text.
  char* valueText = value != nullptr && nameCopy != nullptr ? ObjMgrStoreString(value) : nullptr;
  if (nameCopy == nullptr || (value != nullptr && valueText == nullptr)) {
    // The new record sits at the end of the list, so the rollback walks there and removes that
    // node. If it is the only node, ObjMgrListRemove sets *head back to null.
    ListNode* last = *head;
    while (ListGetNext(last) != nullptr) last = ListGetNext(last);
    ObjMgrListRemove(head, last);
    return nullptr;
  }
  // Writes the pointer itself, not the characters, into the start of the record. This works only
  // while the name pointer is the first field of each record type created here, so keep it there
  // in ClassRecord, PropertyRecord and QualifierRecord.
  std::memcpy(record, &nameCopy, sizeof(nameCopy));
  if (valueCopy != nullptr) *valueCopy = valueText;
  return record;
}

// Walks a locked list for the record whose name field matches; the node too when asked.
template <typename Record>
Record* FindNamed(ListNode* head, const char* name, ListNode** nodeOut = nullptr) {
  // Each way out of the walk must unlock again, the early return on a match included. *nodeOut is
  // written on a match only, so callers preset it or test the result first.
  ListLock(head);
  for (ListNode* node = ListGetFirst(head); node != nullptr; node = ListGetNext(node)) {
    auto* record = static_cast<Record*>(ObjMgrNodeObject(node));
    // Exact, case-sensitive comparison. It serves records whose name is a pointer as well as
    // ProviderRecord, whose name is an array inside the record.
    if (std::strcmp(record->name, name) == 0) {
      ListUnlock(head);
      if (nodeOut != nullptr) *nodeOut = node;
      return record;
    }
  }
  ListUnlock(head);
  return nullptr;
}

// Ignores the active flag, so an inactive provider still counts as registered for the duplicate
// check and can be unregistered. ObjMgrGetProviderObject is the lookup that wants active ones.
ProviderRecord* FindProviderByName(const char* className, ListNode** nodeOut) {
  return FindNamed<ProviderRecord>(pObjMgr->providerList, className, nodeOut);
}

// Name and value are copied into the string block by AppendRecord, so the caller's texts need not
// outlive the call. Null means that the list is as it was before; type and flags are taken over
// unchecked.
QualifierRecord* AppendQualifier(ListNode** head, const char* name, uint32_t type, const char* value,
                                 uint32_t flag1, uint32_t flag2) {
  char* valueCopy = nullptr;
  auto* qualifier =
      static_cast<QualifierRecord*>(AppendRecord(head, sizeof(QualifierRecord), name, value, &valueCopy));
  if (qualifier == nullptr) return nullptr;
  qualifier->type = type;
  qualifier->value = valueCopy;
  qualifier->flag1 = flag1;
  qualifier->flag2 = flag2;
  return qualifier;
}

// Filled by position: the order here must match the order of the members in
// ObjMgrProviderInterface. Where two neighbours share a signature, a swap would compile and call
// the wrong function.
const ObjMgrProviderInterface kProviderInterface = {
    ObjMgrRegisterProvider,
    ObjMgrUnregisterProvider,
    ObjMgrRegisterClass,
    ObjMgrUnregisterClass,
    ObjMgrAddProperty,
    ObjMgrAddClassQualifier,
    ObjMgrAddPropertyQualifier,
    ObjMgrSetClassTables,
    ObjMgrClassExists,
    ObjMgrInitInstance,
    ObjMgrInstanceSetObjectPath,
    ObjMgrInstanceAddProperty,
    ObjMgrInitInstanceList,
    ObjMgrInstanceListAdd,
    ObjMgrInitInstanceNameList,
    ObjMgrStubSuccess,
};

}  // namespace

// ---- helpers shared with the other modules ----

bool ObjMgrReady() { return pObjMgr != nullptr && pObjMgr->magic == OBJMGR_MAGIC; }

void* ObjMgrNodeObject(ListNode* node) { return node->object; }

// The status of ListFreeObject is traced when it is not 0 and handed back; the callers here ignore
// it.
uint32_t ObjMgrListRemove(ListNode** head, ListNode* node) {
  // Successor and head test are taken before the free, because the node must not be read after it.
  // Removing A from A-B-C leaves *head at B; removing B leaves it at A.
  ListNode* next = ListGetNext(node);
  bool isHead = node == *head;
  uint32_t status = ListFreeObject(*head, node);
  if (isHead) *head = next;
  if (status != 0) QOR_TRACE_ASSERT();
  return status;
}

// Null stands for three cases alike: the manager is not ready, the name is null, or no class has
// it. Nothing gets registered on a miss.
ClassRecord* ObjMgrFindClass(const char* className) {
  if (!ObjMgrReady() || className == nullptr) return nullptr;
  ClassRecord* cls = FindNamed<ClassRecord>(pObjMgr->classList, className);
  if (cls != nullptr) QOR_TRACE_DEBUG("MATCH FOUND: %s\n", className);
  return cls;
}

// Walks the list, lets the managed-system table register the class on a miss, then walks again.
// *foundFirst stays false for each null result and for a class that only the second walk found.
ClassRecord* ObjMgrFindClassLazy(const char* className, bool* foundFirst) {
  *foundFirst = false;
  if (!ObjMgrReady() || className == nullptr) return nullptr;
  ClassRecord* cls = ObjMgrFindClass(className);
  if (cls != nullptr) {
    *foundFirst = true;
    return cls;
  }
  QOR_TRACE_DEBUG("IN CLASSNAME: %s\n", className);
  if (ManagedSystemInitClassAndProvider(className) != CIM_SUCCESS) return nullptr;
  QOR_TRACE_DEBUG("Reached here 1\n");
  // The second walk is what decides: a successful registration call that left no class of this
  // name in the list still gives null.
  return ObjMgrFindClass(className);
}

// ---- provider interface ----

const ObjMgrProviderInterface* ObjMgrGetProviderInterface() { return &kProviderInterface; }

CimStatus ObjMgrStubSuccess() { return CIM_SUCCESS; }

// Stores a copy of the caller's record under className, whatever name the record itself carries.
// The class must be registered before its provider, and a class takes one provider entry. The
// order of the checks fixes which status a call with several faults gets.
CimStatus ObjMgrRegisterProvider(const char* className, ProviderRecord* record) {
  if (className == nullptr || className[0] == '\0') return CIM_INVALID_CLASS;
  if (!ObjMgrReady()) return CIM_INVALID_PARAMETER;
  // The name must fit the record's name field with its NUL.
  if (std::strlen(className) >= sizeof(record->name)) return CIM_INVALID_PARAMETER;
  if (ObjMgrFindClass(className) == nullptr) return CIM_INVALID_CLASS;
  // Can come this late because the length check above uses only the size of the name field, which
  // sizeof finds without reading the record.
  if (record == nullptr) return CIM_FAILED;
  if (FindProviderByName(className, nullptr) != nullptr) return CIM_PROVIDER_REGISTERED;

  auto* copy = static_cast<ProviderRecord*>(ListAllocateObject(&pObjMgr->providerList, sizeof(ProviderRecord)));
  if (copy == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_OUT_OF_MEMORY;
  }
  std::memcpy(copy, record, sizeof(ProviderRecord));
  // The copied name is wiped before className goes in. The memcpy below brings no NUL, so the
  // zeros left behind it end the string; without them the tail of a longer old name would remain.
  std::memset(copy->name, 0, sizeof(copy->name));
  std::memcpy(copy->name, className, std::strlen(className));
  return CIM_SUCCESS;
}

CimStatus ObjMgrUnregisterProvider(const char* className) {
  if (className == nullptr || className[0] == '\0') return CIM_INVALID_CLASS;
  if (!ObjMgrReady() || pObjMgr->providerList == nullptr) return CIM_PROVIDER_NOT_REGISTERED;
  ListNode* node = nullptr;
  // Supplies the node as well as the record, since removal works on nodes.
  if (FindProviderByName(className, &node) == nullptr) return CIM_PROVIDER_NOT_REGISTERED;
  ObjMgrListRemove(&pObjMgr->providerList, node);
  return CIM_SUCCESS;
}

// Parents come first: a parent that is not registered yet gives CIM_FAILED and adds nothing. A
// null or empty parentName makes a class without parent.
CimStatus ObjMgrRegisterClass(const char* className, const char* parentName) {
  if (!ObjMgrReady()) return CIM_INVALID_PARAMETER;
  // Every real class name is far shorter than the limit; a null or over-long name is refused.
  if (className == nullptr || std::strlen(className) >= pObjMgr->nameLimit1) return CIM_INVALID_PARAMETER;
  if (ObjMgrFindClass(className) != nullptr) return CIM_ALREADY_EXISTS;

  ClassRecord* parent = nullptr;
  if (parentName != nullptr && parentName[0] != '\0') {
    if (std::strlen(parentName) >= pObjMgr->nameLimit2) return CIM_INVALID_PARAMETER;
    // Looked up before the new record is appended, so a failure here needs no rollback.
    parent = ObjMgrFindClass(parentName);
    if (parent == nullptr) return CIM_FAILED;
  }

  auto* cls = static_cast<ClassRecord*>(AppendRecord(&pObjMgr->classList, sizeof(ClassRecord), className, nullptr, nullptr));
  if (cls == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_OUT_OF_MEMORY;
  }
  cls->parent = parent;
  return CIM_SUCCESS;
}

CimStatus ObjMgrUnregisterClass(const char* className) {
  if (className == nullptr || className[0] == '\0') return CIM_INVALID_CLASS;
  if (!ObjMgrReady()) return CIM_FAILED;
  // Set by FindNamed only on a match; the miss returns before it is used.
  ListNode* node = nullptr;
  if (FindNamed<ClassRecord>(pObjMgr->classList, className, &node) == nullptr) return CIM_FAILED;
  // The class's property and qualifier records stay taken until the pools go.
  ObjMgrListRemove(&pObjMgr->classList, node);
  return CIM_SUCCESS;
}

// Works on registered classes only and does not trigger lazy registration. Names are not checked
// for duplicates: adding one twice appends a second record, and lookups return the first.
CimStatus ObjMgrAddProperty(const char* className, const char* propertyName, uint32_t type) {
  if (className == nullptr || propertyName == nullptr || std::strlen(propertyName) > kMaxNameLength)
    return CIM_INVALID_PARAMETER;
  ClassRecord* cls = ObjMgrFindClass(className);
  if (cls == nullptr) return CIM_INVALID_CLASS;
  auto* property = static_cast<PropertyRecord*>(
      AppendRecord(&cls->propertyList, sizeof(PropertyRecord), propertyName, nullptr, nullptr));
  if (property == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_OUT_OF_MEMORY;
  }
  property->type = type;
  return CIM_SUCCESS;
}

// Adds without checking name, value or lengths; the callers do that first. An unknown class gives
// CIM_INVALID_CLASS, a full pool CIM_OUT_OF_MEMORY.
CimStatus ObjMgrAddClassQualifierEntry(const char* className, const char* name, uint32_t type,
                                       const char* value, uint32_t flag1, uint32_t flag2) {
  ClassRecord* cls = ObjMgrFindClass(className);
  if (cls == nullptr) return CIM_INVALID_CLASS;
  if (AppendQualifier(&cls->qualifierList, name, type, value, flag1, flag2) == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_OUT_OF_MEMORY;
  }
  return CIM_SUCCESS;
}

CimStatus ObjMgrAddClassQualifier(const char* className, const char* name, uint32_t type, const char* value,
                                  uint32_t flag1, uint32_t flag2) {
  if (className == nullptr || name == nullptr || value == nullptr || std::strlen(name) > kMaxNameLength ||
      std::strlen(value) > kMaxClassQualifierValue)
    return CIM_INVALID_PARAMETER;
  return ObjMgrAddClassQualifierEntry(className, name, type, value, flag1, flag2);
}

CimStatus ObjMgrAddPropertyQualifierEntry(const char* className, const char* propertyName, const char* name,
                                          uint32_t type, const char* value, uint32_t flag1, uint32_t flag2) {
  // Also covers a null propertyName, which ObjMgrAddPropertyQualifier passes on unchecked. Since
  // this lookup returns null for a missing class and a missing property alike, both end as
  // CIM_INVALID_PARAMETER. Unlike the class variant it may register the class lazily.
  PropertyRecord* property = ObjMgrGetPropertyObject(className, propertyName);
  if (property == nullptr) return CIM_INVALID_PARAMETER;
  if (AppendQualifier(&property->qualifierList, name, type, value, flag1, flag2) == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_OUT_OF_MEMORY;
  }
  return CIM_SUCCESS;
}

CimStatus ObjMgrAddPropertyQualifier(const char* className, const char* propertyName, const char* name,
                                     uint32_t type, const char* value, uint32_t flag1, uint32_t flag2) {
  if (className == nullptr || name == nullptr || value == nullptr || std::strlen(name) > kMaxNameLength ||
      std::strlen(value) > kMaxPropertyQualifierValue)
    return CIM_INVALID_PARAMETER;
  return ObjMgrAddPropertyQualifierEntry(className, propertyName, name, type, value, flag1, flag2);
}

// Loads both tables of a registered class. Each table ends at an entry with a null name. The class
// needs at least one qualifier, while the property table may be empty. The first failure stops the
// load with its status, and entries added before it stay in the lists.
CimStatus ObjMgrSetClassTables(const char* className, const QualifierTableEntry* classQualifiers,
                               const ClassPropertyTableEntry* properties) {
  if (classQualifiers == nullptr || properties == nullptr || classQualifiers[0].name == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_INVALID_PARAMETER;
  }
  for (const QualifierTableEntry* q = classQualifiers; q->name != nullptr; ++q) {
    // Checked per entry because ObjMgrAddClassQualifierEntry checks nothing itself; strlen also
    // needs the null test on value to come first.
    if (q->value == nullptr || className == nullptr || std::strlen(q->name) > kMaxNameLength ||
        std::strlen(q->value) > kMaxClassQualifierValue) {
      QOR_TRACE_ASSERT();
      return CIM_INVALID_PARAMETER;
    }
    CimStatus status = ObjMgrAddClassQualifierEntry(className, q->name, q->type, q->value, q->flag1, q->flag2);
    if (status != CIM_SUCCESS) {
      QOR_TRACE_ASSERT();
      return status;
    }
  }
  for (const ClassPropertyTableEntry* p = properties; p->name != nullptr; ++p) {
    // The property must exist before its qualifiers, which find it again by name through
    // ObjMgrAddPropertyQualifierEntry.
    CimStatus status = ObjMgrAddProperty(className, p->name, p->type);
    if (status != CIM_SUCCESS) {
      QOR_TRACE_ASSERT();
      return status;
    }
    // A null qualifier table means that the property has none.
    if (p->qualifiers == nullptr) continue;
    for (const QualifierTableEntry* q = p->qualifiers; q->name != nullptr; ++q) {
      // Property qualifiers have the tighter value limit: a text of 600 characters passes for a
      // class but is refused here.
      if (q->value == nullptr || std::strlen(q->name) > kMaxNameLength ||
          std::strlen(q->value) > kMaxPropertyQualifierValue) {
        QOR_TRACE_ASSERT();
        return CIM_INVALID_PARAMETER;
      }
      status = ObjMgrAddPropertyQualifierEntry(className, p->name, q->name, q->type, q->value, q->flag1, q->flag2);
      if (status != CIM_SUCCESS) {
        QOR_TRACE_ASSERT();
        return status;
      }
    }
  }
  return CIM_SUCCESS;
}

// The name argument must be non-null and within the limit but takes no part in the lookup. Asking
// registers nothing, as the plain walk is used.
CimStatus ObjMgrClassExists(const char* className, const char* name) {
  if (className == nullptr || name == nullptr || std::strlen(className) > kMaxNameLength ||
      std::strlen(name) > kMaxNameLength)
    return CIM_INVALID_CLASS;
  return ObjMgrFindClass(className) != nullptr ? CIM_SUCCESS : CIM_INVALID_CLASS;
}

// ---- lookups ----

ProviderRecord* ObjMgrGetProviderObject(const char* className) {
  bool foundFirst = false;
  ClassRecord* cls = ObjMgrFindClassLazy(className, &foundFirst);
  if (cls == nullptr) {
    // A null class also results from a null name or a manager that is not ready; the trace is kept
    // to real misses.
    if (ObjMgrReady() && className != nullptr) QOR_TRACE_DEBUG("Reached here 2\n");
    return nullptr;
  }
  if (foundFirst) QOR_TRACE_DEBUG("OUT CLASSNAME: %s\n", className);

  // Read only after the class lookup: lazy registration can add the provider during that call and
  // so change the head of this list.
  ListNode* head = pObjMgr->providerList;
  ListLock(head);
  for (ListNode* node = ListGetFirst(head); node != nullptr; node = ListGetNext(node)) {
    auto* provider = static_cast<ProviderRecord*>(ObjMgrNodeObject(node));
    QOR_TRACE_DEBUG("Within 1... %d  %d  %s  %s\n", static_cast<int>(provider->flags & 0xFF), PROVIDER_FLAG_ACTIVE,
                    cls->name, provider->name);
    // An inactive record does not end the walk. With no active provider of that name the result is
    // null, even though the class exists.
    if ((provider->flags & PROVIDER_FLAG_ACTIVE) != 0 && std::strcmp(provider->name, cls->name) == 0) {
      QOR_TRACE_DEBUG("Within 2\n");
      ListUnlock(head);
      return provider;
    }
  }
  ListUnlock(head);
  return nullptr;
}

PropertyRecord* ObjMgrGetPropertyObject(const char* className, const char* propertyName) {
  if (className == nullptr || propertyName == nullptr) return nullptr;
  bool foundFirst = false;
  ClassRecord* cls = ObjMgrFindClassLazy(className, &foundFirst);
  if (cls == nullptr) return nullptr;
  // Searches this class's own list; the parent link is not followed.
  return FindNamed<PropertyRecord>(cls->propertyList, propertyName);
}

QualifierRecord* ObjMgrGetQualifierObject(const char* className, const char* propertyName,
                                          const char* qualifierName) {
  // Traced ahead of the null checks, hence the substitute text: a null pointer must not reach %s.
  QOR_TRACE_DEBUG("Class Name = %s \n\n", className != nullptr ? className : "(null)");
  QOR_TRACE_DEBUG("Property Name = %s \n\n", propertyName != nullptr ? propertyName : "(null)");
  if (className == nullptr || propertyName == nullptr || qualifierName == nullptr) return nullptr;
  PropertyRecord* property = ObjMgrGetPropertyObject(className, propertyName);
  if (property == nullptr) return nullptr;
  QOR_TRACE_DEBUG("Reached Here ..... 1\n\n");
  ListNode* head = property->qualifierList;
  ListLock(head);
  // Same search as FindNamed, written out so that each qualifier name passed on the way can be
  // traced.
  for (ListNode* node = ListGetFirst(head); node != nullptr; node = ListGetNext(node)) {
    auto* qualifier = static_cast<QualifierRecord*>(ObjMgrNodeObject(node));
    QOR_TRACE_DEBUG("Qualifier Object Name = %s \n\n", qualifier->name);
    if (std::strcmp(qualifier->name, qualifierName) == 0) {
      ListUnlock(head);
      return qualifier;
    }
  }
  ListUnlock(head);
  return nullptr;
}
