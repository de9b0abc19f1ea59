// The hardware-access library's interface: the raw command block and the 54 entry points.
// Shared by the loader (which resolves the names at run time) and by the stand-in library
// (which defines them); it includes nothing of the program's own.
#pragma once
#include <cstddef>
#include <cstdint>

// Message block of HXLIPMCommand, fixed to the byte (little-endian). The caller reserves 80 bytes
// for each block and uses at most the first 72.
struct HxlIpmCommandBlock {
  // These eight bytes still count: they put the first status word at offset 8, so removing or
  // resizing them would shift every later field and break the offset assertions below.
  uint8_t reserved[8];          // not used by the program
  // This word and the next report two separate stages, the driver and then the controller. Neither
  // covers the controller's verdict on the command itself, which is the completion code in data[0]
  // of the response, so a reply is good only when all three have been checked.
  uint32_t ioctlDataStatus;     // response: 0 = the driver exchange succeeded
  uint32_t ipmiResponseStatus;  // response: 0 = the controller answered
  uint32_t requestType;         // request: 11
  // In IPMI, 0x20 is the slave address of the baseboard management controller, so the request goes
  // to the controller itself and not to a satellite behind it.
  uint8_t responderAddress;     // request: 0x20
  // Fills offsets 21 to 23 so that requestLength starts on a four-byte boundary at 24. Without the
  // named field the compiler would leave a gap of the same size, but nothing could then assign its
  // bytes, and their content would not be guaranteed.
  uint8_t zero[3];              // request: 0, 0, 0
  // The 2 stands for netFnLun and command, which are sent ahead of the data. A request with 4 data
  // bytes therefore has length 6, and one without data has length 2, not 0.
  uint32_t requestLength;       // request: 2 + request data bytes
  // The 3 stands for netFnLun, command and the completion code. Expecting 16 data bytes gives 19.
  // Leaving out the completion code would ask for one byte too few and lose the last data byte.
  uint32_t responseLength;      // request: 3 + response data bytes expected
  // The low two bits hold the LUN, so the network function has to be shifted before it is stored:
  // function 0x06 becomes 0x18. An IPMI response carries the request's function plus one, here
  // 0x07, which is stored as 0x1C.
  uint8_t netFnLun;             // network function << 2, LUN 0
  uint8_t command;
  // In a response the payload starts at data[1], because data[0] is the completion code. Of the 46
  // bytes, the 72-byte limit leaves 72 - 34 = 38 in use: up to 38 request bytes, or a completion
  // code and 37 response bytes. Either way the matching length field reaches at most 40.
  uint8_t data[46];             // request data; response: completion code, then data
};
// The block is handed to a library that is bound at run time, so no compiler or linker compares
// the two layouts. These assertions turn a changed field size, order or padding into a build error
// instead of misread memory. The total is 34 header bytes plus 46 data bytes, a multiple of four,
// so there is no tail padding.
static_assert(sizeof(HxlIpmCommandBlock) == 80);
static_assert(offsetof(HxlIpmCommandBlock, ioctlDataStatus) == 8);
static_assert(offsetof(HxlIpmCommandBlock, ipmiResponseStatus) == 12);
static_assert(offsetof(HxlIpmCommandBlock, requestType) == 16);
static_assert(offsetof(HxlIpmCommandBlock, responderAddress) == 20);
static_assert(offsetof(HxlIpmCommandBlock, zero) == 21);
static_assert(offsetof(HxlIpmCommandBlock, requestLength) == 24);
static_assert(offsetof(HxlIpmCommandBlock, responseLength) == 28);
// The bytes counted by requestLength and responseLength begin here; the 32 bytes before this point
// are never part of either count.
static_assert(offsetof(HxlIpmCommandBlock, netFnLun) == 32);
static_assert(offsetof(HxlIpmCommandBlock, command) == 33);
// Offset 34 is not a multiple of four, so a 32-bit value at data[0] is misaligned. Multi-byte
// values should be copied or assembled byte by byte, not read through a cast pointer.
static_assert(offsetof(HxlIpmCommandBlock, data) == 34);

// This and the next constant are the fixed values for requestType and responderAddress; they are
// the same for each command, while the lengths, netFnLun, command and data vary.
inline constexpr uint32_t HXL_REQUEST_TYPE = 11;
inline constexpr uint8_t HXL_RESPONDER_ADDRESS = 0x20;
// Belongs in the parameters called timeout. Some calls have none: the raw command calls, the SDR
// and SEL cache calls such as HXLIPMGetSDR, and HXLIPMClearSEL, whose last argument is a status
// pointer.
inline constexpr uint32_t HXL_TIMEOUT_ARG = 320;  // last argument of every reply-returning or status-reporting call
// Result of HXLIPMCommand and HXLIPMCommandRetry, hence the int16_t. Success is 1 here but 0 for
// the calls that return a status, so testing a raw command against HXL_STATUS_OK would turn
// success and failure around.
inline constexpr int16_t HXL_COMMAND_WENT_THROUGH = 1;

// libraryStatus values the callers test.
inline constexpr uint32_t HXL_STATUS_OK = 0;
// Compared as a whole 32-bit value: HxlStatusIsTimeout(0x10C3) is true, but
// HxlStatusIsTimeout(0xC3) is false, so a status must not be narrowed to a byte before the test.
inline constexpr uint32_t HXL_STATUS_TIMEOUT = 0x10C3;
// The second form of a timeout. Code that tests only HXL_STATUS_TIMEOUT misses it, so use
// HxlStatusIsTimeout, which accepts both.
inline constexpr uint32_t HXL_STATUS_TIMEOUT_IPMI = 3;
// This status and the next are definite answers, not timeouts: HxlStatusIsTimeout returns false
// for them, so a retry loop built on it stops at once.
inline constexpr uint32_t HXL_STATUS_OBJECT_ABSENT = 0x10CB;
inline constexpr uint32_t HXL_STATUS_NO_CHANNEL = 0x10CC;

// A request that timed out, at the library or at the controller: the statuses that are asked again.
constexpr bool HxlStatusIsTimeout(uint32_t s) { return s == HXL_STATUS_TIMEOUT || s == HXL_STATUS_TIMEOUT_IPMI; }

// Every entry point once, in the field order of HxlFunctionTable: X(name, result, parameters...).
// Reads return a reply buffer (freed with HXLIPMIFreeGeneric) and report a status through a
// pointer; writes return the status. Widths: counts and handles as the library defines them.
#define HXL_ENTRY_POINTS(X)                                                                              \
  X(HXLIPMIFreeGeneric, void, void* reply)                                                               \
  X(HXLIPMCommandRetry, int16_t, HxlIpmCommandBlock* request, HxlIpmCommandBlock* response,              \
    uint32_t retries)                                                                                    \
  X(HXLIPMCommand, int16_t, HxlIpmCommandBlock* request, HxlIpmCommandBlock* response)                   \
  X(HXLIPMGetWatchdogTimer, uint8_t*, uint8_t zero, uint32_t* status, uint32_t timeout)                  \
  X(HXLIPMGetBMCSlaveAddress, uint32_t)                                                                  \
  X(HXLIPMGetIPMIVersion, uint32_t)                                                                      \
  X(HXLIPMGetDeviceID, uint8_t*, uint8_t rsSA, uint8_t channel, uint32_t* status, uint32_t timeout)      \
  X(HXLIPMSDRCacheAttach, int32_t)                                                                       \
  X(HXLIPMSDRCacheDetach, int32_t)                                                                       \
  X(HXLIPMGetSDRHandleList, uint8_t*)                                                                    \
  X(HXLIPMGetSDR, uint8_t*, uint16_t handle)                                                             \
  X(HXLIPMGetNumSDREntries, uint32_t)                                                                    \
  X(HXLIPMGetSDRByIndex, uint8_t*, uint16_t index)                                                       \
  X(HXLIPMSELCacheAttach, int32_t)                                                                       \
  X(HXLIPMSELCacheDetach, int32_t)                                                                       \
  X(HXLIPMGetNumSELEntries, uint32_t)                                                                    \
  X(HXLIPMGetSELEntryByIndex, uint8_t*, uint16_t index)                                                  \
  X(HXLIPMSetSELTime, uint32_t, uint8_t zero, uint32_t seconds, uint32_t timeout)                        \
  X(HXLIPMGetSELTime, uint8_t*, uint8_t zero, uint32_t* status, uint32_t timeout)                        \
  X(HXLIPMClearSEL, uint32_t, uint8_t initiateErase, uint8_t* status)                                    \
  X(HXLIPMGetSensorReading, uint8_t*, uint8_t zero, uint8_t sensor, uint32_t* status, uint32_t timeout)  \
  X(HXLIPMChassisControl, uint32_t, uint8_t zero, uint8_t control, uint32_t timeout)                     \
  X(HXLIPMGetChassisStatus, uint8_t*, uint8_t zero, uint32_t* status, uint32_t timeout)                  \
  X(HXLIPMReadFRUData, uint8_t*, uint8_t rsSA, uint8_t channel, uint8_t logDevId, uint8_t fruAreaType,   \
    uint8_t recId, uint32_t* status, uint32_t timeout)                                                   \
  X(HXLIPMGetSerialConfigurationParameter, uint8_t*, uint8_t zero, uint8_t channel, uint8_t parameter,   \
    uint8_t setSelector, uint8_t blockSelector, uint32_t* status, uint8_t length, uint32_t timeout)      \
  X(HXLIPMSetSerialConfigurationParameter, uint32_t, uint8_t zero, uint8_t channel, uint8_t parameter,   \
    const uint8_t* data, uint8_t length, uint32_t timeout)                                               \
  X(HXLIPMGetLANConfigurationParameter, uint8_t*, uint8_t zero, uint8_t channel, uint8_t parameter,      \
    uint8_t setSelector, uint8_t blockSelector, uint32_t* status, uint8_t length, uint32_t timeout)      \
  X(HXLIPMSetLANConfigurationParameter, uint32_t, uint8_t zero, uint8_t channel, uint8_t parameter,      \
    const uint8_t* data, uint8_t length, uint32_t timeout)                                               \
  X(HXLIPMGetUserName, uint8_t*, uint8_t zero, uint8_t userId, uint32_t* status, uint32_t timeout)       \
  X(HXLIPMSetUserName, uint32_t, uint8_t zero, uint8_t userId, const uint8_t* name16, uint32_t timeout)  \
  X(HXLIPMSetUserPassword, uint32_t, uint8_t zero, uint8_t userId, uint8_t operation, uint8_t length,    \
    const uint8_t* data, uint32_t timeout)                                                               \
  X(HXLIPMGetUserAccessInfo, uint8_t*, uint8_t zero, uint8_t channel, uint8_t userId, uint32_t* status,  \
    uint32_t timeout)                                                                                    \
  X(HXLIPMSetUserAccessInfo, uint32_t, uint8_t zero, uint8_t firstByte, uint8_t userId,                  \
    uint8_t privilegeLimit, uint32_t timeout)                                                            \
  X(HXLIPMGetChannelAccessInfo, uint8_t*, uint8_t zero, uint8_t channel, uint8_t which, uint32_t* status, \
    uint32_t timeout)                                                                                    \
  X(HXLIPMGetChannelInfo, uint8_t*, uint8_t zero, uint8_t channel, uint32_t* status, uint32_t timeout)   \
  X(HXLIPMGetSystemGUID, uint8_t*, uint8_t zero, uint32_t* status, uint32_t timeout)                     \
  X(HXLIPMSetChannelAccessInfo, uint32_t, uint8_t zero, uint8_t channel, uint8_t access,                 \
    uint8_t privilege, uint32_t timeout)                                                                 \
  X(HXLIPMGetSessionInfo, uint8_t*, uint8_t zero, uint8_t sessionIndex, uint8_t handle, uint8_t id,      \
    uint32_t* status, uint8_t length, uint32_t timeout)                                                  \
  X(HXLIPMGetPEFCapabilities, uint8_t*, uint8_t zero, uint32_t* status, uint32_t timeout)                \
  X(HXLIPMGetPEFConfiguration, uint8_t*, uint8_t zero, uint8_t parameter, uint8_t setSelector,           \
    uint8_t blockSelector, uint32_t* status, uint8_t length, uint32_t timeout)                           \
  X(HXLIPMSetPEFConfiguration, uint32_t, uint8_t zero, uint8_t parameter, const uint8_t* data,           \
    uint8_t length, uint32_t timeout)                                                                    \
  X(HXLIPMGetSOLConfigurationParameter, uint8_t*, uint8_t zero, uint8_t channel, uint8_t parameter,      \
    uint8_t setSelector, uint8_t blockSelector, uint32_t* status, uint8_t length, uint32_t timeout)      \
  X(HXLIPMSetSOLConfigurationParameter, uint32_t, uint8_t zero, uint8_t channel, uint8_t parameter,      \
    const uint8_t* data, uint8_t length, uint32_t timeout)                                               \
  X(HXLIPMGetOEMSOLConfigurationParameter, uint8_t*, uint8_t zero, uint8_t channel, uint8_t parameter,   \
    uint8_t setSelector, uint8_t blockSelector, uint32_t* status, uint8_t length, uint32_t timeout)      \
  X(HXLIPMSetOEMSOLConfigurationParameter, uint32_t, uint8_t zero, uint8_t channel, uint8_t parameter,   \
    const uint8_t* data, uint8_t length, uint32_t timeout)                                               \
  X(HXLIPMResetToDefaultConfig, uint32_t, uint8_t zero, uint32_t timeout)                                \
  X(HXLIPMGetQORExtendedConfigParameter, uint8_t*, uint8_t zero, uint8_t rsSA, uint8_t channel,          \
    uint8_t netFnLun, const uint8_t* iana, uint8_t reservationId, uint8_t token, uint8_t index,          \
    uint16_t offset, uint8_t count, uint32_t* status, uint32_t timeout)                                  \
  X(HXLIPMSetQORExtendedConfigParameter, uint32_t, uint8_t zero, uint8_t channel, uint8_t netFnLun,      \
    uint8_t rsSA, const uint8_t* iana, uint8_t reservationId, uint8_t token, uint8_t index,              \
    uint16_t offset, uint16_t length, uint16_t* written, uint8_t zero2, const uint8_t* block,            \
    uint32_t timeout)                                                                                    \
  X(HXLIPMGetSystemInfoParameter, uint8_t*, uint8_t zero, uint8_t parOrRev, uint8_t parameter,           \
    uint8_t setSelector, uint8_t blockSelector, uint8_t length, uint32_t* status, uint32_t timeout)      \
  X(HXLIPMSetSystemInfoParameter, uint32_t, uint8_t zero, uint8_t parameter, uint8_t length,             \
    const uint8_t* data, uint32_t timeout)                                                               \
  X(HXLIPMSetChannelSecurityKeys, uint8_t*, uint8_t channel, uint8_t operation, uint8_t keyId,           \
    const uint8_t* key, uint8_t length, uint32_t* status, uint32_t timeout)                              \
  X(HXLIPMGetUserPayloadAccessData, uint8_t*, uint8_t channel, uint8_t userId, uint32_t* status,         \
    uint32_t timeout)                                                                                    \
  X(HXLIPMSetUserPayloadAccessData, uint32_t, uint8_t channel, uint8_t userId, const uint8_t* payload4,  \
    uint32_t timeout)                                                                                    \
  X(HXLIPMAlertImmediate, uint32_t, uint8_t channel, uint8_t destination, uint8_t stringSelector,        \
    uint8_t* status, uint32_t timeout)

// The function-pointer type of each entry point: HxlFn_<name>.
#define HXL_DECLARE_FN_TYPE(name, result, ...) typedef result (*HxlFn_##name)(__VA_ARGS__);
// Expands to one typedef for each entry, for example HxlFn_HXLIPMGetSDR for a function that takes
// a uint16_t and returns uint8_t*. Entries without parameters, such as HXLIPMGetIPMIVersion, leave
// the argument list empty, which in C++ means that the function takes none.
HXL_ENTRY_POINTS(HXL_DECLARE_FN_TYPE)
#undef HXL_DECLARE_FN_TYPE

// The exported names, for the library that defines them. The program never calls these directly.
extern "C" {
// C linkage keeps the symbol names exactly as spelled in the list, so they can be looked up by
// string. Such names carry no parameter types, so a signature that differs from the library's
// still resolves and goes wrong only when called. Within the defining library the compiler does
// help: C functions cannot be overloaded, so a definition with other parameters conflicts with its
// declaration.
#define HXL_DECLARE_EXPORT(name, result, ...) result name(__VA_ARGS__);
// These are declarations only and create no link dependency by themselves. A direct call would
// need the symbol at link time and bypass the run-time lookup.
HXL_ENTRY_POINTS(HXL_DECLARE_EXPORT)
#undef HXL_DECLARE_EXPORT
}

// Written by hand, not computed from HXL_ENTRY_POINTS, so adding or removing an entry means
// changing this number too.
inline constexpr int HXL_ENTRY_POINT_COUNT = 54;
// A bare file name with no directory, so where the library is found is decided when it is loaded.
// The trailing number is part of the name and ties the program to that library version.
inline constexpr const char* HXL_LIBRARY_NAME = "redavuzor.uz.10";
