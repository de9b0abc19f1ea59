// The user account provider of OEM_ZELKOR_User: slots 1 to 16 by the key UserID.
#pragma once
#include <cstdint>

#include "objmgr.h"

// The slot named by the path's one key UserID, 0 to 16 (slot 0 passes here; the operations refuse it).
CimStatus MeUserGetUserId(const char* path, uint8_t* slot);
// The value of the path's key of that exact name: 6 when absent, 4 when it does not fit `size`.
CimStatus MeUserGetKeyValue(const char* path, const char* keyName, char* out, uint16_t size);
// 11 when a slot holds the name, 6 when none does, 1 when a name cannot be read.
CimStatus MeUserDoesUserExist(const char* name);

CimStatus MeUserGetInstance(ProviderRecord* r, const char* path, const char* filter, ObjMgrInstance* instance);
CimStatus MeUserGetProperty(ProviderRecord* r, const char* path, const char* property, uint16_t size, char* out);
CimStatus MeUserSetProperty(ProviderRecord* r, const char* path, const char* property, const char* value);
CimStatus MeUserModifyInstance(ProviderRecord* r, const char* path, const char* list);
CimStatus MeUserCreateInstance(ProviderRecord* r, const char* path);
CimStatus MeUserDeleteInstance(ProviderRecord* r, const char* path);
CimStatus MeUserEnumerateInstances(ProviderRecord* r, const char* className, uint64_t flags, ObjMgrInstanceList* list);
CimStatus MeUserEnumerateInstanceNames(ProviderRecord* r, const char* className, ObjMgrNameList* list);
