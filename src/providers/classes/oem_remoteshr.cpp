// OEM_ZELKOR_RemoteImage: the network share that virtual media images come from. The share's
// password is write-only.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "qoripmi.h"
#include "vm.h"

namespace {

// Declares the remote image class as constant data, with no logic of its own beyond filling in the
// operation slots. The qualifier tables are attached to the property rows, and the rows go into
// kClassDef. kProviderDef joins the same class name to the accessor table and the slots.
// QOR_CLASS_FUNCTIONS takes both records on the last line, so they must be complete before it.
constexpr const char* kClass = "OEM_ZELKOR_RemoteImage";

constexpr QualifierTableEntry oemVMediaSharingClassQualifierTable[] = {
    QualDescription("A class to configure Virtual Media Sharing"), QualVersion(), QualEnd()};
constexpr QualifierTableEntry oemVMediaSharingClassPropBooleanStatusTable[] = {QualMaxLen("1"), QualEnd()};
constexpr QualifierTableEntry oemVMediaSharingClassPropString255StatusTable[] = {QualMaxLen("255"), QualEnd()};
// Rows refer to a qualifier table by a bare pointer with no length, so QualEnd has to stay the
// last entry.
constexpr QualifierTableEntry oemVMediaSharingClassPropPasswordQualTable[] = {QualMaxLen("255"), QualWrite(), QualEnd()};
constexpr QualifierTableEntry oemVMediaSharingClassPropString512StatusTable[] = {QualMaxLen("512"), QualEnd()};

// The monolithic and modular controllers' tables have the same rows.
#define QOR_REMOTE_IMAGE_ROWS                                                                   \
  {"Enabled", "0", STR_TYPE_BOOLEAN, oemVMediaSharingClassPropBooleanStatusTable},              \
      {"UserName", "", STR_TYPE_STRING, oemVMediaSharingClassPropString255StatusTable},         \
      {"Password", "", STR_TYPE_STRING, oemVMediaSharingClassPropPasswordQualTable},            \
      {"ShareName", "", STR_TYPE_STRING, oemVMediaSharingClassPropString512StatusTable}, PropEnd()
// One macro gives both tables their rows, so an edit to a row reaches both controller types at
// once.
constexpr ClassPropertyTableEntry oemVMediaSharingClassPropertyCORVEX5Table[] = {QOR_REMOTE_IMAGE_ROWS};
constexpr ClassPropertyTableEntry oemVMediaSharingClassPropertyCorvaneTable[] = {QOR_REMOTE_IMAGE_ROWS};
#undef QOR_REMOTE_IMAGE_ROWS

// The empty braces clear the record first. An operation not assigned here therefore stays null
// instead of falling back to a shared base handler.
constexpr ProviderRecord Slots() {
  ProviderRecord r{};
  r.GetProperty = MeGetProperty;
  r.SetProperty = MeSetProperty;
  r.InvokeMethod = MeInvokeMethod;
  return r;
}

// getQorType is passed as a function, not called, so the controller type is not fixed when this
// constant is built.
constexpr OemClassDef kClassDef = {kClass, oemVMediaSharingClassQualifierTable,
                                   oemVMediaSharingClassPropertyCORVEX5Table, getQorType,
                                   oemVMediaSharingClassPropertyCorvaneTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<VMediaSharingAccessorEntries>, Slots()};

}  // namespace

QOR_CLASS_FUNCTIONS(RemoteShr, RemoteShr, kClassDef, kProviderDef)
