// Base provider: the operations most providers install, over the record's provider property table,
// with the privilege rule of ProviderLacks; the network services' common value check and its
// service-port table; the two console-redirection methods.
#pragma once
#include <cstdint>

#include "provider.h"

CimStatus MeGetProperty(ProviderRecord* p, const char* path, const char* property, uint16_t length, char* buffer);
CimStatus MeSetProperty(ProviderRecord* p, const char* path, const char* property, const char* value);
CimStatus MeGetInstance(ProviderRecord* p, const char* path, const char* filter, ObjMgrInstance* instance);
CimStatus MeModifyInstance(ProviderRecord* p, const char* path, const char* nvList);
CimStatus MeCreateInstance(ProviderRecord* p, const char* path);
CimStatus MeDeleteInstance(ProviderRecord* p, const char* path);
CimStatus MeEnumerateInstances(ProviderRecord* p, const char* className, uint64_t flags, ObjMgrInstanceList* list);
CimStatus MeEnumerateInstanceNames(ProviderRecord* p, const char* className, ObjMgrNameList* list);
CimStatus MeInvokeMethod(ProviderRecord* p, const char* path, const char* method, char* input,
                         uint32_t outputLength, char* output, uint32_t* methodStatus);
CimStatus MeCommonPropertyValidate(ProviderRecord* p, const char* className, const char* property,
                                   const char* value, const PropertyTableEntry* propertyTable);

AccessorStatus Post_vKVM_disable(const char* value);
AccessorStatus Local_vKVM_disable(const char* value);

CimStatus MeInit();
CimStatus MeUninit(uint32_t value);

// The row buffer of MeGetInstance: room for the longest getter minimum (1026 bytes).
inline constexpr uint16_t kInstanceRowBuffer = 1026;

// The ports that must stay distinct.
struct ServicePortTableEntry {
  const char* className;  // null ends the table
  const char* propertyName;
  PropertyGetter getter;
};
extern const ServicePortTableEntry servicePortTable[9];

// Every slot of the base provider; a class's slot set starts from it and empties what it lacks.
constexpr ProviderRecord BaseProviderSlots() {
  ProviderRecord r{};
  r.GetInstance = MeGetInstance;
  r.CreateInstance = MeCreateInstance;
  r.DeleteInstance = MeDeleteInstance;
  r.ModifyInstance = MeModifyInstance;
  r.EnumerateInstances = MeEnumerateInstances;
  r.EnumerateInstanceNames = MeEnumerateInstanceNames;
  r.GetProperty = MeGetProperty;
  r.SetProperty = MeSetProperty;
  r.InvokeMethod = MeInvokeMethod;
  return r;
}
// The usual single-instance set: GetInstance, ModifyInstance, GetProperty, SetProperty, InvokeMethod.
constexpr ProviderRecord BaseSingleInstanceSlots() {
  ProviderRecord r = BaseProviderSlots();
  r.CreateInstance = nullptr;
  r.DeleteInstance = nullptr;
  r.EnumerateInstances = nullptr;
  r.EnumerateInstanceNames = nullptr;
  return r;
}
// Property reads and writes and the base methods only: the classes without instance operations.
constexpr ProviderRecord BasePropertySlots() {
  ProviderRecord r{};
  r.GetProperty = MeGetProperty;
  r.SetProperty = MeSetProperty;
  r.InvokeMethod = MeInvokeMethod;
  return r;
}
