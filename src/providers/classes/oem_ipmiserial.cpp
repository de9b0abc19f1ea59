// OEM_ZELKOR_IPMISerial: IPMI over the serial port.
#include "base_provider.h"
#include "oem_classes.h"
#include "provider.h"
#include "services.h"

namespace {
constexpr QualifierTableEntry oemIpmiSerialClassPropQualifierTable[] = {
    QualDescription("A class to manage serial configurations"), QualVersion(), QualEnd()};
// The two lists pair up by position: 0 is Terminal and 1 is Basic. Both need the same number of
// entries in the same order.
constexpr QualifierTableEntry oemIpmiSerialClassPropConnectModeQualTable[] = {
    QualValueMap("0,1"), QualValues("Terminal,Basic"), QualEnd()};
// The values are the rates themselves, so there is no list of labels. The BaudRate row is a
// string; 115200 would not fit in a 16-bit type.
constexpr QualifierTableEntry oemIpmiSerialClassPropBaudRateQualTable[] = {
    QualValueMap("9600,19200,57600,115200"), QualEnd()};
constexpr QualifierTableEntry oemIpmiSerialClassPropFlowControlQualTable[] = {
    QualValueMap("0,1"), QualValues("None,CTS/RTS"), QualEnd()};
// The codes start at 2, so the label is found by position and not by value: the default "4" of
// ChannelPrivLimit is the third entry, Admin.
constexpr QualifierTableEntry oemIpmiSerialClassPropPrivQualTable[] = {
    QualValueMap("2,3,4"), QualValues("User,Operator,Admin"), QualEnd()};
// Commas separate the entries, so a label must not contain one; it would shift the labels after it
// away from their codes.
constexpr QualifierTableEntry oemIpmiSerialClassPropDelControlQualTable[] = {
    QualValueMap("0,1"), QualValues("<DEL>,<BKSP><SP><BKSP>"), QualEnd()};
constexpr QualifierTableEntry oemIpmiSerialClassPropNLSequenceQualTable[] = {
    QualValueMap("0,1,2,3,4,5"), QualValues("None,<CR-LF>,NULL,<CR>,<LF-CR>,<LF>"), QualEnd()};
// The codes are not those of NewLineSequence: <CR> is 1 here but 3 there, while NULL is 2 in both.
// Do not share one table between the two rows.
constexpr QualifierTableEntry oemIpmiSerialClassPropInputNLSeqQualTable[] = {
    QualValueMap("1,2"), QualValues("<CR>,NULL"), QualEnd()};

constexpr ClassPropertyTableEntry oemIpmiSerialClassPropertyTable[] = {
    {"ConnectionMode", "0", STR_TYPE_UINT8, oemIpmiSerialClassPropConnectModeQualTable},
    {"BaudRate", "115200", STR_TYPE_STRING, oemIpmiSerialClassPropBaudRateQualTable},
    {"FlowControl", "0", STR_TYPE_UINT8, oemIpmiSerialClassPropFlowControlQualTable},
    {"ChannelPrivLimit", "4", STR_TYPE_UINT8, oemIpmiSerialClassPropPrivQualTable},
    {"LineEdit", "0", STR_TYPE_BOOLEAN, nullptr},
    {"DeleteControl", "0", STR_TYPE_UINT8, oemIpmiSerialClassPropDelControlQualTable},
    {"EchoControl", "0", STR_TYPE_BOOLEAN, nullptr},
    {"HandshakeControl", "0", STR_TYPE_BOOLEAN, nullptr},
    {"NewLineSequence", "0", STR_TYPE_UINT8, oemIpmiSerialClassPropNLSequenceQualTable},
    {"InputNLSequence", "0", STR_TYPE_UINT8, oemIpmiSerialClassPropInputNLSeqQualTable},
    PropEnd()};

constexpr const char* kClass = "OEM_ZELKOR_IPMISerial";
constexpr OemClassDef kClassDef = {kClass, oemIpmiSerialClassPropQualifierTable, oemIpmiSerialClassPropertyTable};
// The base slots are used unchanged, with no validator or method handler added as the DNS class
// does.
constexpr MeProviderDef kProviderDef = {kClass, ProviderPropertyTable<IpmiSerialAccessorEntries>,
                                        BaseSingleInstanceSlots()};
}  // namespace

QOR_CLASS_FUNCTIONS(IpmiSerial, IpmiSerial, kClassDef, kProviderDef)
