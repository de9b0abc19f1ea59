// Class OEM_ZELKOR_NIC: the controller's network interface. Two class property tables: the modular
// controller's lacks the five selection and LOM rows and makes the VLAN rows read-only; the provider
// table is the same on both.
#include "base_provider.h"
#include "nic.h"
#include "nic/nic_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "qoripmi.h"
#include "validators.h"

namespace {
// Declares the network interface's properties, their limits and defaults, and the operations
// behind them. Two macros hold the rows that both class tables share, so the tables differ only in
// the VLAN qualifiers and in the tail. At registration the controller type decides which table is
// used, while requests go through one accessor table and one set of slots for either type. The
// slots are the common base with validation and method calls replaced and instance creation and
// deletion removed.
constexpr QualifierTableEntry oemNicClassQualifierTable[] = {
    QualDescription("A class to manage NIC configurations"),
    QualVersion(),
    QualEnd()};
constexpr QualifierTableEntry oemNicClassMacAddressQualTable[] = {QualRead(), QualEnd()};
// The value is one of two codes, 0 or 1, and not a rate; the row's default is 1. Duplex follows
// the same pattern with its own table.
constexpr QualifierTableEntry oemNicClassPropSpeedQualTable[] = {QualMin("0"), QualMax("1"), QualEnd()};
constexpr QualifierTableEntry oemNicClassPropDuplexQualTable[] = {QualMin("0"), QualMax("1"), QualEnd()};
// The upper bound, which is also the row's default, is the standard Ethernet payload size; jumbo
// frames therefore lie outside the published range.
constexpr QualifierTableEntry oemNicClassPropMtuQualTable[] = {QualMin("576"), QualMax("1500"), QualEnd()};
constexpr QualifierTableEntry oemNicClassPropTcpRexmitMinQualTable[] = {
    QualMin("2"), QualMax("1024"), QualEnd()};
// The lower bound differs from that of TcpRetransmitMin: 8 here against 2 there, with the same
// ceiling of 1024. The defaults, 6 and 128, each fall inside their own range.
constexpr QualifierTableEntry oemNicClassPropTcpRexmitMaxQualTable[] = {
    QualMin("8"), QualMax("1024"), QualEnd()};
constexpr QualifierTableEntry oemNicClassPropTcpMslQualTable[] = {QualMin("0"), QualMax("200"), QualEnd()};
// A time to live is an eight-bit field in the IP header, hence 255 at the top, and a packet sent
// with 0 could not be forwarded, hence 1 at the bottom.
constexpr QualifierTableEntry oemNicClassPropIpTtlQualTable[] = {QualMin("1"), QualMax("255"), QualEnd()};
constexpr QualifierTableEntry oemNicClassPropReassTtlQualTable[] = {
    QualMin("0"), QualMax("200"), QualEnd()};
constexpr QualifierTableEntry oemNicClassSrttBaseQualTable[] = {QualMin("0"), QualMax("256"), QualEnd()};
constexpr QualifierTableEntry oemNicClassSrttDefaultQualTable[] = {QualMin("6"), QualMax("384"), QualEnd()};
// A VLAN tag has twelve bits for the id, 0 to 4095, and both end values are reserved, which leaves
// 1 to 4094.
constexpr QualifierTableEntry oemNicClassVlanIdQualTable[] = {QualMin("1"), QualMax("4094"), QualEnd()};
// The priority takes three bits of the VLAN tag, so 7 is the highest value it can carry.
constexpr QualifierTableEntry oemNicClassVlanPriorityQualTable[] = {QualMin("0"), QualMax("7"), QualEnd()};
// The codes do not follow a sharing order: the dedicated port is 2, between the two teaming
// choices 1 and 3. The Mode row defaults to 2, which reads as the dedicated NIC. Inserting a name
// in the middle would shift the meaning of each code after it.
constexpr QualifierTableEntry oemNicClassNicSelectionQualTable[] = {
    QualValueMap("0,1,2,3"),
    QualValues("Shared NIC,Shared NIC with Teaming-LOM2,QOR Dedicated NIC,Shared NIC with Teaming-All LOMs"),
    QualEnd()};
// The numbers match the mode numbers of the Linux bonding driver, so the order of the names must
// stay as it is. The row's default of 1 reads as Active-Backup, and 4 is 802.3ad, the mode in
// which an LACP rate has a meaning.
constexpr QualifierTableEntry oemNicClassTeamModeQualTable[] = {
    QualValueMap("0,1,2,3,4,5,6"),
    QualValues("Balance-RR,Active-Backup,Balance XOR,Broadcast,802.3ad,Balance-TLB,Balance-ALB"),
    QualEnd()};
constexpr QualifierTableEntry oemNicClassTeamPollModeQualTable[] = {
    QualValueMap("0,1"), QualValues("Link Status,ARP"), QualEnd()};
constexpr QualifierTableEntry oemNicClassTeamArpIntervalQualTable[] = {
    QualMin("500"), QualMax("65535"), QualEnd()};
constexpr QualifierTableEntry oemNicClassTeamArpTargetQualTable[] = {QualMaxLen("255"), QualEnd()};
constexpr QualifierTableEntry oemNicClassTeamLacpRateQualTable[] = {
    QualValueMap("0,1"), QualValues("Slow,Fast"), QualEnd()};
constexpr QualifierTableEntry oemNicClassTeamDownDelayQualTable[] = {
    QualMin("0"), QualMax("65535"), QualEnd()};
constexpr QualifierTableEntry oemNicClassTeamUpDelayQualTable[] = {
    QualMin("0"), QualMax("65535"), QualEnd()};
constexpr QualifierTableEntry oemNicClassTeamMiiMonQualTable[] = {
    QualMin("100"), QualMax("65535"), QualEnd()};
// Here 0 means that no primary is chosen, while 1 and 2 stand for themselves.
constexpr QualifierTableEntry oemNicClassTeamPrimaryQualTable[] = {
    QualValueMap("0,1,2"), QualValues("None,1,2"), QualEnd()};
// The writable VLanEnabled row has no qualifiers at all; this table exists only to add the read
// mark on the modular controller.
constexpr QualifierTableEntry oemNicClassCorvaneModVlanEnableQualTable[] = {QualRead(), QualEnd()};
// Keeps the bounds of the writable id and adds the read mark, so a change to the range has to be
// made in both tables.
constexpr QualifierTableEntry oemNicClassCorvaneModVlanIdQualTable[] = {
    QualRead(), QualMin("1"), QualMax("4094"), QualEnd()};
constexpr QualifierTableEntry oemNicClassCorvaneModVlanPriorityQualTable[] = {
    QualRead(), QualMin("0"), QualMax("7"), QualEnd()};

// Rows 0 to 18, shared by both tables.
#define QOR_NIC_COMMON_ROWS                                                           \
  {"Enabled", "0", STR_TYPE_BOOLEAN, nullptr},                                        \
  {"IPv4Enabled", "0", STR_TYPE_BOOLEAN, nullptr},                                    \
  {"IpAddress", "", STR_TYPE_IPADDRESS, nullptr},                                     \
  {"SubnetMask", "", STR_TYPE_IPADDRESS, nullptr},                                    \
  {"Gateway", "", STR_TYPE_IPADDRESS, nullptr},                                       \
  {"MacAddress", "", STR_TYPE_STRING, oemNicClassMacAddressQualTable},                \
  {"DhcpEnabled", "0", STR_TYPE_BOOLEAN, nullptr},                                    \
  {"Speed", "1", STR_TYPE_UINT8, oemNicClassPropSpeedQualTable},                      \
  {"Duplex", "1", STR_TYPE_UINT8, oemNicClassPropDuplexQualTable},                    \
  {"MTU", "1500", STR_TYPE_UINT16, oemNicClassPropMtuQualTable},                      \
  {"AutoNegotiation", "1", STR_TYPE_BOOLEAN, nullptr},                                \
  {"TcpRetransmitMin", "6", STR_TYPE_UINT32, oemNicClassPropTcpRexmitMinQualTable},   \
  {"TcpRetransmitMax", "128", STR_TYPE_UINT32, oemNicClassPropTcpRexmitMaxQualTable}, \
  {"TcpMsl", "60", STR_TYPE_UINT32, oemNicClassPropTcpMslQualTable},                  \
  {"IpTtl", "64", STR_TYPE_UINT32, oemNicClassPropIpTtlQualTable},                    \
  {"ReassTtl", "60", STR_TYPE_UINT32, oemNicClassPropReassTtlQualTable},              \
  {"SrttBase", "0", STR_TYPE_UINT32, oemNicClassSrttBaseQualTable},                   \
  {"SrttDefault", "6", STR_TYPE_UINT32, oemNicClassSrttDefaultQualTable},             \
  {"IpSubnetsLocal", "1", STR_TYPE_BOOLEAN, nullptr}
// Rows 22 to 31.
#define QOR_NIC_MODE_ROWS                                                               \
  {"Mode", "2", STR_TYPE_UINT8, oemNicClassNicSelectionQualTable},                      \
  {"TeamingMode", "1", STR_TYPE_UINT8, oemNicClassTeamModeQualTable},                   \
  {"TeamingPollMode", "0", STR_TYPE_UINT8, oemNicClassTeamPollModeQualTable},           \
  {"TeamingArpInterval", "1000", STR_TYPE_UINT32, oemNicClassTeamArpIntervalQualTable}, \
  {"TeamingArpTarget", "", STR_TYPE_STRING, oemNicClassTeamArpTargetQualTable},         \
  {"TeamingLacpRate", "0", STR_TYPE_UINT8, oemNicClassTeamLacpRateQualTable},           \
  {"TeamingDownDelay", "0", STR_TYPE_UINT32, oemNicClassTeamDownDelayQualTable},        \
  {"TeamingUpDelay", "0", STR_TYPE_UINT32, oemNicClassTeamUpDelayQualTable},            \
  {"TeamingMiiMon", "500", STR_TYPE_UINT32, oemNicClassTeamMiiMonQualTable},            \
  {"TeamingPrimary", "0", STR_TYPE_UINT8, oemNicClassTeamPrimaryQualTable}

// Three VLAN rows sit between the shared blocks as rows 19 to 21, and the last five follow as rows
// 32 to 36, which makes 37 rows before the terminator.
constexpr ClassPropertyTableEntry oemNicClassPropertyTable[] = {
    QOR_NIC_COMMON_ROWS,
    {"VLanEnabled", "0", STR_TYPE_BOOLEAN, nullptr},
    {"VLanId", "0", STR_TYPE_UINT16, oemNicClassVlanIdQualTable},
    {"VLanPriority", "0", STR_TYPE_UINT8, oemNicClassVlanPriorityQualTable},
    QOR_NIC_MODE_ROWS,
    {"NicSelection", "", STR_TYPE_STRING, nullptr},
    {"ActiveLOM", "", STR_TYPE_STRING, nullptr},
    {"LOMLinkStatus", "", STR_TYPE_STRING, nullptr},
    {"LOMLinkSpeed", "", STR_TYPE_STRING, nullptr},
    {"LOMLinkMode", "", STR_TYPE_STRING, nullptr},
    PropEnd()};
// The VLAN rows keep the same names, types, defaults and places as in the other table, and the
// rows left out all come from its tail. Rows 0 to 31 therefore line up by name in both tables; a
// row added to only one of them before that point would break this.
constexpr ClassPropertyTableEntry oemNicClassCorvaneModPropertyTable[] = {
    QOR_NIC_COMMON_ROWS,
    {"VLanEnabled", "0", STR_TYPE_BOOLEAN, oemNicClassCorvaneModVlanEnableQualTable},
    {"VLanId", "0", STR_TYPE_UINT16, oemNicClassCorvaneModVlanIdQualTable},
    {"VLanPriority", "0", STR_TYPE_UINT8, oemNicClassCorvaneModVlanPriorityQualTable},
    QOR_NIC_MODE_ROWS,
    PropEnd()};
#undef QOR_NIC_COMMON_ROWS
#undef QOR_NIC_MODE_ROWS

constexpr const char* kClass = "OEM_ZELKOR_NIC";

constexpr ProviderRecord NicSlots() {
  ProviderRecord r = BaseProviderSlots();
  // Creation and deletion come filled or empty from the base record; setting both to null makes
  // sure that this class offers neither, whatever the base holds. Slots not touched in this
  // function, such as the one for reading a property, stay as the base set them.
  r.CreateInstance = nullptr;
  r.DeleteInstance = nullptr;
  r.PropertyValidate = MeNicPropertyValidate;
  r.InvokeMethod = MeNicInvokeMethod;
  return r;
}

// The controller type function stands between the two tables as their selector: the first table is
// the ordinary one and the last is for modular controllers.
constexpr OemClassDef kClassDef = {kClass, oemNicClassQualifierTable, oemNicClassPropertyTable, getQorType,
                                   oemNicClassCorvaneModPropertyTable};
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<NicAccessorEntries>, NicSlots(), true};

}  // namespace

QOR_CLASS_FUNCTIONS(Nic, Nic, kClassDef, kProviderDef)
