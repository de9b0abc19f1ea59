// Base provider operations over a record's provider property table.
#include "base_provider.h"

#include <cstring>

#include "nvpair.h"
#include "services.h"
#include "strlib.h"
#include "tracelog.h"
#include "vm.h"

// Carries out the generic provider operations by finding rows in the record's property table and
// calling their accessors. MeGetInstance and MeModifyInstance walk the table and go through the
// record's own GetProperty and SetProperty slots, so a class that replaces one of these changes
// its instance operations too. MeCommonPropertyValidate is a separate step that the write
// operations here do not call themselves. It judges idle time-outs by class and ports against
// servicePortTable, whose null row ends the search.
const ServicePortTableEntry servicePortTable[9] = {
    {"OEM_ZELKOR_Webserver", "HttpPortNumber", WebserverGetHttpPortNumber},
    {"OEM_ZELKOR_Webserver", "HttpsPortNumber", WebserverGetHttpsPortNumber},
    {"OEM_ZELKOR_Telnet", "PortNumber", TelnetGetPortNumber},
    {"OEM_ZELKOR_ConsoleRedirection", "KMPortNumber", ConsredGetKMPortNumber},
    {"OEM_ZELKOR_ConsoleRedirection", "VideoPortNumber", ConsredGetVideoPortNumber},
    {"OEM_ZELKOR_SSH", "PortNumber", SshGetPortNumber},
    {"OEM_ZELKOR_VirtualMedia", "PortNumber", VirtMedGetPortNumber},
    {"OEM_ZELKOR_VirtualMedia", "SslPortNumber", VirtMediaGetSslPortNumber},
    {nullptr, nullptr, nullptr},
};

namespace {

// A row with a null name ends a table, so a table that starts with one has no properties.
bool TableEmpty(const PropertyTableEntry* table) { return table == nullptr || table->name == nullptr; }

// The instance stubs: they never act; 7, or 2 without the bit.
CimStatus RefuseInstanceOperation(ProviderRecord* p, uint32_t bit) {
  // Null is tested first, since the privilege question is put to the record.
  if (p == nullptr) return CIM_INVALID_PARAMETER;
  if (ProviderLacks(p, bit)) return CIM_ACCESS_DENIED;
  return CIM_NOT_SUPPORTED;
}

}  // namespace

CimStatus MeGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t length, char* buffer) {
  if (path == nullptr || property == nullptr || buffer == nullptr || length == 0) return CIM_INVALID_PARAMETER;
  if (p == nullptr || p->propertyTable == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_FAILED;
  }
  // Privilege is tested before the lookup, so a client without it cannot tell a known property
  // name from an unknown one.
  if (ProviderLacks(p, OBJMGR_PRIV_READ)) return CIM_ACCESS_DENIED;
  const PropertyTableEntry* row = PropertyTableFind(p->propertyTable, property);
  if (row == nullptr) return CIM_NOT_FOUND;
  if (!row->HasGetter()) return CIM_NOT_SUPPORTED;
  // Instances are not numbered here, so the accessor index is a fixed 0, where KeyedGetProperty
  // passes the parsed key. Any accessor failure folds into CIM_FAILED.
  return PropertyRowGet(*row, 0, buffer, length) == ACCESSOR_OK ? CIM_SUCCESS : CIM_FAILED;
}

CimStatus MeSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value) {
  if (path == nullptr || property == nullptr || value == nullptr) return CIM_INVALID_PARAMETER;
  if (p == nullptr || p->propertyTable == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_FAILED;
  }
  if (ProviderLacks(p, OBJMGR_PRIV_CONFIGURE)) return CIM_ACCESS_DENIED;
  const PropertyTableEntry* row = PropertyTableFind(p->propertyTable, property);
  // An unknown name gives CIM_FAILED on a write, while MeGetProperty answers CIM_NOT_FOUND.
  if (row == nullptr) return CIM_FAILED;
  if (!row->HasSetter()) return CIM_NOT_SUPPORTED;
  AccessorStatus status = PropertyRowSet(*row, 0, value);
  if (status == ACCESSOR_OK) return CIM_SUCCESS;
  // The one setter whose busy answer reaches the client.
  if (status == ACCESSOR_SD_BUSY && std::strcmp(property, "KeyEnabled") == 0) return CIM_SD_BUSY;
  return CIM_FAILED;
}

// Adds one property per selected row, in table order. The first failure ends the walk and is
// returned, and nothing here takes back the rows already added. A null filter selects every row; a
// filter that selects none gives CIM_FAILED.
CimStatus MeGetInstance(ProviderRecord* p, const char* path, const char* filter, ObjMgrInstance* instance) {
  if (p == nullptr || p->propertyTable == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_FAILED;
  }
  if (ProviderLacks(p, OBJMGR_PRIV_READ)) return CIM_ACCESS_DENIED;
  const ObjMgrProviderInterface* prov = ObjMgrGetProviderInterface();
  if (prov == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_FAILED;
  }
  if (TableEmpty(p->propertyTable)) return CIM_FAILED;
  bool taken = false;
  char value[kInstanceRowBuffer];
  for (const PropertyTableEntry* row = p->propertyTable; row->name != nullptr; ++row) {
    // A filter takes every row whose name occurs in it, also inside a longer name.
    if (filter != nullptr && std::strstr(filter, row->name) == nullptr) continue;
    taken = true;
    if (p->GetProperty == nullptr) return CIM_NOT_SUPPORTED;
    // The rows share this buffer, so it is cleared to keep the tail of a longer value from staying
    // behind a shorter one.
    std::memset(value, 0, sizeof value);
    CimStatus status = p->GetProperty(p, path, row->name, sizeof value, value);
    if (status != CIM_SUCCESS) return status;
    status = prov->InstanceAddProperty(instance, row->name, value);
    if (status != CIM_SUCCESS) return status;
  }
  return filter != nullptr && !taken ? CIM_FAILED : CIM_SUCCESS;
}

// Writes in table order, whatever the order in the list. There is no rollback: if the third setter
// fails, the first two values stay written.
CimStatus MeModifyInstance(ProviderRecord* p, const char* path, const char* nvList) {
  if (p == nullptr || p->propertyTable == nullptr) {
    QOR_TRACE_ASSERT();
    return CIM_FAILED;
  }
  if (ProviderLacks(p, OBJMGR_PRIV_CONFIGURE)) return CIM_ACCESS_DENIED;
  if (ObjMgrGetProviderInterface() == nullptr || TableEmpty(p->propertyTable)) return CIM_FAILED;
  if (nvList == nullptr) return CIM_INVALID_PARAMETER;
  bool taken = false;
  char value[255];
  for (const PropertyTableEntry* row = p->propertyTable; row->name != nullptr; ++row) {
    if (std::strstr(nvList, row->name) == nullptr) continue;
    taken = true;
    // The name may occur inside another item's name or value: then it is no item of its own.
    if (NvPairListGetValue(nvList, row->name, sizeof value, value) != 0) return CIM_INVALID_PARAMETER;
    if (p->SetProperty == nullptr) return CIM_NOT_SUPPORTED;
    CimStatus status = p->SetProperty(p, path, row->name, value);
    if (status != CIM_SUCCESS) return status;
  }
  return taken ? CIM_SUCCESS : CIM_FAILED;
}

CimStatus MeCreateInstance(ProviderRecord* p, const char*) { return RefuseInstanceOperation(p, OBJMGR_PRIV_CONFIGURE); }
CimStatus MeDeleteInstance(ProviderRecord* p, const char*) { return RefuseInstanceOperation(p, OBJMGR_PRIV_CONFIGURE); }
CimStatus MeEnumerateInstances(ProviderRecord* p, const char*, uint64_t, ObjMgrInstanceList*) {
  return RefuseInstanceOperation(p, OBJMGR_PRIV_READ);
}
CimStatus MeEnumerateInstanceNames(ProviderRecord* p, const char*, ObjMgrNameList*) {
  return RefuseInstanceOperation(p, OBJMGR_PRIV_READ);
}

// Two results are kept apart: the return value tells whether the method was found and run, and
// methodStatus carries what the method answered. A method that fails therefore still gives
// CIM_SUCCESS here.
CimStatus MeInvokeMethod(ProviderRecord* p, const char*, const char* method, char* input, uint32_t, char*,
                         uint32_t* methodStatus) {
  // Cleared first, so that the refusals below leave a defined value.
  if (methodStatus != nullptr) *methodStatus = 0;
  if (p == nullptr) return CIM_INVALID_PARAMETER;
  if (ProviderLacks(p, OBJMGR_PRIV_READ)) return CIM_ACCESS_DENIED;
  AccessorStatus (*run)(const char*) = nullptr;
  if (method != nullptr && std::strcmp(method, "Post_vKVM_disable") == 0) run = Post_vKVM_disable;
  if (method != nullptr && std::strcmp(method, "Local_vKVM_disable") == 0) run = Local_vKVM_disable;
  // A null or unknown method name leaves run null and ends here.
  if (run == nullptr) return CIM_NOT_SUPPORTED;
  AccessorStatus status = run(input);
  if (methodStatus != nullptr) *methodStatus = status;
  return CIM_SUCCESS;
}

AccessorStatus Post_vKVM_disable(const char* value) { return PostConsredDisable(value); }
AccessorStatus Local_vKVM_disable(const char* value) { return LocalConsredDisable(value); }

namespace {

// The port rule: a port distinct from every other service's current port, compared as numbers
// (so "080" meets "80"); a port that cannot be read lets the value pass.
CimStatus ValidateServicePort(const char* className, const char* property, const char* value) {
  if (std::strcmp(property, "PortNumber") != 0 && (!StrIsUINT16(value) || StrToUINT16(value) == 0))
    return CIM_INVALID_PARAMETER;
  const uint32_t wanted = StrToUINT32(value);
  // Example: HttpPortNumber is to become 443 while HTTPS uses 443. The first row is the property's
  // own and is skipped, the second reads 443, and the result is CIM_ALREADY_EXISTS.
  for (const ServicePortTableEntry* row = servicePortTable; row->className != nullptr; ++row) {
    // The property's own row is left out, so that writing back its current port is accepted. Both
    // names must match, because PortNumber occurs under three classes in the table.
    if (std::strcmp(row->className, className) == 0 && std::strcmp(row->propertyName, property) == 0) continue;
    char current[32] = {};
    if (row->getter(current, sizeof current) != ACCESSOR_OK) {
      QOR_TRACE_ERROR("Unable to get port info!\n");
      return CIM_SUCCESS;
    }
    if (StrToUINT32(current) == wanted) {
      QOR_TRACE_ERROR("Duplicate port exists!\n");
      return CIM_ALREADY_EXISTS;
    }
  }
  return CIM_SUCCESS;
}

// Two classes refuse 0 and take any other 32-bit number. The rest accept 0 but refuse 1 to 59, so
// 30 fails and 60 passes.
CimStatus ValidateIdleTimeout(const char* className, const char* value) {
  if (!StrIsUINT32(value)) return CIM_INVALID_PARAMETER;
  const uint32_t seconds = StrToUINT32(value);
  if (std::strcmp(className, "OEM_ZELKOR_Qorctl") == 0 || std::strcmp(className, "OEM_ZELKOR_Webserver") == 0)
    return seconds == 0 ? CIM_INVALID_PARAMETER : CIM_SUCCESS;
  return seconds >= 1 && seconds <= 59 ? CIM_INVALID_PARAMETER : CIM_SUCCESS;
}

}  // namespace

// Decides from the names and the value alone; the record and the table are unused. Property names
// are compared whole, and one without a rule here passes.
CimStatus MeCommonPropertyValidate(ProviderRecord*, const char* className, const char* property, const char* value,
                                   const PropertyTableEntry*) {
  if (className == nullptr || property == nullptr || value == nullptr) return CIM_INVALID_PARAMETER;
  if (std::strcmp(property, "HttpPortNumber") == 0 || std::strcmp(property, "HttpsPortNumber") == 0 ||
      std::strcmp(property, "PortNumber") == 0)
    return ValidateServicePort(className, property, value);
  if (std::strcmp(property, "IdleTimeout") == 0) return ValidateIdleTimeout(className, value);
  return CIM_SUCCESS;
}

CimStatus MeInit() { return CIM_SUCCESS; }

// A value of 0 is traced but does not change the returned status.
CimStatus MeUninit(uint32_t value) {
  if (value == 0) QOR_TRACE_ASSERT();
  return CIM_SUCCESS;
}
