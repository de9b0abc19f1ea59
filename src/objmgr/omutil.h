// Helpers shared by the object manager's modules (not part of its interfaces).
#pragma once
#include "objmgr.h"

// True when ObjMgrInit completed and the record is intact.
bool ObjMgrReady();
// Plain walk of the class list (no lazy registration).
ClassRecord* ObjMgrFindClass(const char* className);
// Looks a class up and registers it through the managed-system table when the first walk misses.
// *foundFirst tells whether the first walk found it.
ClassRecord* ObjMgrFindClassLazy(const char* className, bool* foundFirst);
// The object a list node carries.
void* ObjMgrNodeObject(ListNode* node);
// Takes a node out of a list and gives node and object back; moves the head when needed.
uint32_t ObjMgrListRemove(ListNode** head, ListNode* node);

// Instance-buffer checks for the routing (the buffers may be unaligned).
bool ObjMgrInstanceValid(const ObjMgrInstance* instance);
uint32_t ObjMgrInstanceBufferSize(const ObjMgrInstance* instance);
void ObjMgrInstanceSetProvider(ObjMgrInstance* instance, ProviderRecord* provider);
bool ObjMgrInstanceListValid(const ObjMgrInstanceList* list);
bool ObjMgrNameListValid(const ObjMgrNameList* list);
// The steps of ValidateProperty after its null check, shared with ModifyInstance.
CimStatus ObjMgrValidatePropertyValue(const char* className, const char* propertyName, const char* value);
