// IPMI users and sessions over the shared rules of ipmi_std.h. The User Access operations are rows
// of the tables below; names and passwords are fixed-size fields, the passwords in their 16- or
// 20-byte form, wiped once sent and never dumped.
#include <cstring>

#include "ipmi_std.h"
#include "ipmi_user.h"
#include "tracelog.h"

namespace {

// These rows name a library entry and label its request fields for the trace. StdTraceRequest
// receives the values in the order of the labels, so a change to one must be made in the other.
// The User Access calls are steered by further rows: a public function picks one, and
// GetAccessValue or SetAccess does the work through it. Password requests share SendPassword, and
// the payload and name calls carry their own request code.
constexpr HxlRequestFields kHxlGetUserNameFields = {"HXLIPMGetUserName", {"userID"}};
constexpr HxlRequestFields kHxlSetUserNameFields = {"HXLIPMSetUserName", {"userid"}};
constexpr HxlRequestFields kHxlSetUserPasswordFields = {"HXLIPMSetUserPassword", {"userID", "operation", "passwordLen"}};
constexpr HxlRequestFields kHxlGetUserAccessFields = {"HXLIPMGetUserAccessInfo", {"userChannelNumber", "userID"}};
constexpr HxlRequestFields kHxlSetUserAccessFields = {
    "HXLIPMSetUserAccessInfo", {"channelNumber", "reqDataByte1", "userid", "userLimits"}, 1};
constexpr HxlRequestFields kHxlGetPayloadFields = {"HXLIPMGetUserPayloadAccessData", {"channelNumber", "userID"}};
constexpr HxlRequestFields kHxlSetPayloadFields = {"HXLIPMSetUserPayloadAccessData", {"channelNumber", "opUserID"}};
constexpr HxlRequestFields kHxlGetSessionFields = {"HXLIPMGetSessionInfo",
                                                   {"sessionIndex", "addSessionReqDataLen", "sessionInfoLen"}};

// Set User Password operations.
constexpr uint8_t kDisableUser = 0;
constexpr uint8_t kSetPassword = 2;
constexpr uint8_t kTestPassword = 3;
constexpr uint8_t kLongForm = 0x80;  // user ID mark of the 20-byte form

// First request byte of Set User Access: 0x80 changes the access bits, 0x10 turns messaging on.
constexpr uint8_t kChangeAccess = 0x80;
constexpr uint8_t kMessagingOn = 0x10;
// Added to the user ID in the request's second byte to turn the payload off; without it the
// request turns the payload on.
constexpr uint8_t kDisablePayload = 0x40;
// Bit 1 of the first byte selects the payload, the same bit getUserIpmiSolState tests in the
// answer.
constexpr uint8_t kSolPayload[4] = {0x02, 0x00, 0x00, 0x00};
// Covers answer bytes 0 to 2, so the index given to SessionCount must not go beyond 2.
constexpr uint8_t kSessionInfoLength = 3;

// A User Access value: byte 3 of the answer on a channel.
struct UserAccessRead {
  // A lookup function rather than a number: the channel is found anew on each call.
  StdChannelLookup channel;
  // Must not be 0, because the shift is taken from its lowest set bit and __builtin_ctz is
  // undefined for 0.
  uint8_t mask;
};
// The messaging bit shifts down by 4, giving 0 or 1. The 0x0F masks need no shift and give the
// privilege limit itself.
constexpr UserAccessRead kLanMessaging = {getLanChanNumb, 0x10};
constexpr UserAccessRead kLanPrivilege = {getLanChanNumb, 0x0F};
constexpr UserAccessRead kSerialPrivilege = {getSerialChanNumb, 0x0F};

// A User Access write: the channel, the marks added to it, and whether the privilege limit is the
// one read from the channel (else the caller's value).
struct UserAccessWrite {
  StdChannelLookup channel;
  // Or-ed with the channel number to form the first request byte.
  uint8_t marks;
  bool keepsPrivilege;
};
// The request always carries a privilege limit, so switching messaging needs the current one read
// first and sent back; otherwise the switch would also change the limit.
constexpr UserAccessWrite kLanStateOn = {getLanChanNumb, kChangeAccess | kMessagingOn, true};
// The change mark without the messaging bit is what turns messaging off.
constexpr UserAccessWrite kLanStateOff = {getLanChanNumb, kChangeAccess, true};
// Setting a LAN privilege also turns LAN messaging on, since both marks go out with it.
constexpr UserAccessWrite kLanPrivilegeWrite = {getLanChanNumb, kChangeAccess | kMessagingOn, false};
constexpr UserAccessWrite kSerialPrivilegeWrite = {getSerialChanNumb, 0, false};  // access bits stay

using Op = StdOperation;

// Get User Access of a user on the channel a lookup names: the 4-byte answer.
QorIpmiStatus ReadAccess(const Op& op, QorIpmiPrivateData* priv, StdChannelLookup lookup, uint8_t user,
                         uint8_t out[4]) {
  uint8_t channel = 0;
  // The channel is resolved before the library is checked, so a lookup error is the one returned
  // when both would fail.
  QorIpmiStatus rc = lookup(priv, &channel);
  if (rc != 0) return rc;
  HxlFunctionTable* hxl = StdLibraryOf(priv);
  if (hxl == nullptr || hxl->HXLIPMGetUserAccessInfo == nullptr) return QOR_IPMI_COMMAND_FAILED;
  HxlReply reply(hxl);
  rc = StdRead(hxl, op.module, op.line, kHxlGetUserAccessFields.entry, &reply, [&](uint32_t* status) {
    StdTraceRequest(op.module, op.line, kHxlGetUserAccessFields, {channel, user});
    return hxl->HXLIPMGetUserAccessInfo(0, channel, user, status, HXL_TIMEOUT_ARG);
  });
  // out is written only after a good read, so callers must test the result before using the
  // answer.
  if (rc != 0) return rc;
  StdTraceDump("Returned data:\n", reply.bytes(), 4, false);
  memcpy(out, reply.bytes(), 4);
  return QOR_IPMI_SUCCESS;
}

// Reads one masked value from byte 3 of the answer. For a byte of 0x34 the messaging row gives
// (0x34 & 0x10) >> 4 = 1 and a privilege row gives 0x34 & 0x0F = 4.
QorIpmiStatus GetAccessValue(const Op& op, QorIpmi* table, uint8_t user, const UserAccessRead& row, uint32_t* out) {
  StdTraceEntry(op.module, op.line, op.name);
  if (table == nullptr || out == nullptr) return op.result(4);
  uint8_t answer[4];
  QorIpmiStatus rc = ReadAccess(op, table->pPrivateData, row.channel, user, answer);
  if (rc != 0) return op.result(rc);
  *out = static_cast<uint32_t>((answer[3] & row.mask) >> __builtin_ctz(row.mask));
  return QOR_IPMI_SUCCESS;
}

// Writes the access of one user as the row prescribes: read the present limit if the row keeps it,
// look up the channel, then send a single request. The privilege argument has no effect for rows
// that keep the limit, which is why setUserIpmiLanState passes 0.
QorIpmiStatus SetAccess(const Op& op, QorIpmi* table, uint8_t user, const UserAccessWrite& row, uint32_t privilege) {
  StdTraceEntry(op.module, op.line, op.name);
  if (table == nullptr) return op.result(4);
  QorIpmiPrivateData* priv = table->pPrivateData;
  uint8_t limit = static_cast<uint8_t>(privilege & 0xFF);
  if (row.keepsPrivilege) {
    // A failed read sends no write.
    uint8_t answer[4];
    QorIpmiStatus rc = ReadAccess(op, priv, row.channel, user, answer);
    if (rc != 0) return op.result(rc);
    // Just the limit is taken over; the access bits in the upper half are governed by the marks of
    // the first request byte.
    limit = answer[3] & 0x0F;
  }
  uint8_t channel = 0;
  // Looked up here even after ReadAccess, which keeps its channel to itself.
  QorIpmiStatus rc = row.channel(priv, &channel);
  if (rc != 0) return op.result(rc);
  HxlFunctionTable* hxl = StdLibraryOf(priv);
  if (hxl == nullptr || hxl->HXLIPMSetUserAccessInfo == nullptr) return op.result(11);
  // On channel 1 the LAN rows give 0x91 for on and 0x81 for off, while the serial row sends the
  // bare channel number. The marks start at 0x10, so the channel has to stay within the low four
  // bits.
  const uint8_t first = static_cast<uint8_t>(channel | row.marks);
  rc = StdWrite(op.module, op.line, kHxlSetUserAccessFields.entry, [&] {
    StdTraceRequest(op.module, op.line, kHxlSetUserAccessFields, {first, user, limit});
    return hxl->HXLIPMSetUserAccessInfo(0, first, user, limit, HXL_TIMEOUT_ARG);
  });
  return op.result(rc);
}

// The 20-byte password field, wiped when it goes out of scope.
struct PasswordField {
  // Zero-filled, so a short password is padded to the length sent. A password of full length
  // leaves no terminator, so the field must be handled by length and not as a string.
  uint8_t bytes[IPMI_PASSWORD_LENGTH] = {};
  bool longForm = false;
  // The password must be no longer than the field, as the copy has no bound of its own.
  // setPassword and validateUser check this before they build the object.
  explicit PasswordField(const char* password) {
    const size_t length = strlen(password);
    memcpy(bytes, password, length);
    // Exactly 16 characters still use the short form; the long one starts at 17.
    longForm = length > IPMI_PASSWORD_SHORT_FORM;
  }
  // explicit_bzero is used because a plain memset on an object about to die may be removed by the
  // compiler.
  ~PasswordField() { explicit_bzero(bytes, sizeof bytes); }
  // Without copies there is a single field to wipe.
  PasswordField(const PasswordField&) = delete;
  PasswordField& operator=(const PasswordField&) = delete;
};

// One Set User Password request under the retry rule: the final library status. A field of
// `length` bytes (16 or 20, or 0 with none) is dumped by title and length only.
uint32_t SendPassword(const Op& op, HxlFunctionTable* hxl, uint8_t userByte, uint8_t operation, const uint8_t* field,
                      uint8_t length) {
  // The raw library status is returned instead of an operation result, and failures are not traced
  // as errors here. That lets validateUser treat a failed first test as a reason to try the other
  // form.
  return HxlWriteRetry(op.module, op.line, [&] {
    StdTraceRequest(op.module, op.line, kHxlSetUserPasswordFields, {userByte, operation, length});
    if (field != nullptr) StdTraceDump("password:\n", field, length, true);
    return hxl->HXLIPMSetUserPassword(0, userByte, operation, length, field, HXL_TIMEOUT_ARG);
  });
}

// Gives null both for a missing library and for a missing password entry. The table is
// dereferenced unchecked, so callers test it first.
HxlFunctionTable* PasswordLibrary(QorIpmi* table) {
  HxlFunctionTable* hxl = StdLibraryOf(table->pPrivateData);
  return hxl != nullptr && hxl->HXLIPMSetUserPassword != nullptr ? hxl : nullptr;
}

// The enable decision of one User Access answer.
bool UserEnabled(const Op& op, const uint8_t answer[4]) {
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: EnabledUserNumber: %x, AccessLevel: %x\n", op.module, op.line,
                  answer[1], answer[3]);
  const char* why = nullptr;
  bool enabled = false;
  // The order decides. The 0x40 and 0x80 bits of byte 1 settle the state when present, and the
  // access bits 0x30 of byte 3 count only when neither is set. With byte 3 at 0x34, a byte 1 of
  // 0x82 means disabled and 0x02 means enabled.
  if (answer[1] & 0x40) {
    enabled = true, why = "Enabling user";
  } else if (answer[1] & 0x80) {
    why = "Disabling user";
  } else if (answer[3] & 0x30) {
    enabled = true, why = "Enabling user OLD check";
  } else {
    why = "Disabling user OLD check";
  }
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: %s\n", op.module, op.line, why);
  TraceLogMessage(TRACE_DEBUG, "DEBUG: %s [%d]: pState: %x\n", op.module, op.line, enabled ? 1u : 0u);
  return enabled;
}

// Get Session Info for session index 0: [handle, possible sessions, active sessions].
QorIpmiStatus SessionCount(const Op& op, QorIpmi* table, int index, uint64_t* out) {
  // One request serves both session counters: index chooses the byte, 1 or 2, and the 0x3F mask
  // keeps its low six bits, so the result is at most 63.
  StdTraceEntry(op.module, op.line, op.name);
  if (table == nullptr || out == nullptr) return op.result(4);
  HxlFunctionTable* hxl = StdLibraryOf(table->pPrivateData);
  if (hxl == nullptr || hxl->HXLIPMGetSessionInfo == nullptr) return op.result(11);
  HxlReply reply(hxl);
  QorIpmiStatus rc = StdRead(hxl, op.module, op.line, kHxlGetSessionFields.entry, &reply, [&](uint32_t* status) {
    StdTraceRequest(op.module, op.line, kHxlGetSessionFields, {0, 0, kSessionInfoLength});
    return hxl->HXLIPMGetSessionInfo(0, 0, 0, 0, status, kSessionInfoLength, HXL_TIMEOUT_ARG);
  });
  if (rc != 0) return op.result(rc);
  StdTraceDump("Returned data:\n", reply.bytes(), kSessionInfoLength, false);
  *out = reply.bytes()[index] & 0x3F;
  return QOR_IPMI_SUCCESS;
}

}  // namespace

// Just the value 1 turns messaging on; 2 or -1 selects the off row. setUserIpmiSolState differs
// and takes any nonzero value as on.
QorIpmiStatus setUserIpmiLanState(QorIpmi* table, uint8_t userId, int32_t on) {
  return SetAccess(STD_OPERATION, table, userId, on == 1 ? kLanStateOn : kLanStateOff, 0);
}
QorIpmiStatus getUserIpmiLanState(QorIpmi* table, uint8_t userId, uint32_t* out) {
  return GetAccessValue(STD_OPERATION, table, userId, kLanMessaging, out);
}
QorIpmiStatus setUserIpmiLanPriv(QorIpmi* table, uint8_t userId, uint32_t privilege) {
  return SetAccess(STD_OPERATION, table, userId, kLanPrivilegeWrite, privilege);
}
QorIpmiStatus getUserIpmiLanPriv(QorIpmi* table, uint8_t userId, uint32_t* out) {
  return GetAccessValue(STD_OPERATION, table, userId, kLanPrivilege, out);
}
QorIpmiStatus setUserIpmiSerialPriv(QorIpmi* table, uint8_t userId, int32_t privilege) {
  return SetAccess(STD_OPERATION, table, userId, kSerialPrivilegeWrite, static_cast<uint32_t>(privilege));
}
QorIpmiStatus getUserIpmiSerialPriv(QorIpmi* table, uint8_t userId, uint32_t* out) {
  return GetAccessValue(STD_OPERATION, table, userId, kSerialPrivilege, out);
}

// A name longer than the field is refused rather than cut.
QorIpmiStatus setUsername(QorIpmi* table, uint8_t userId, const char* name) {
  const Op op = STD_OPERATION;
  STD_TRACE_ENTRY(op.name);
  // A name of exactly the field length is accepted.
  if (table == nullptr || name == nullptr || strlen(name) > IPMI_USER_NAME_LENGTH) return op.result(4);
  HxlFunctionTable* hxl = StdLibraryOf(table->pPrivateData);
  if (hxl == nullptr || hxl->HXLIPMSetUserName == nullptr) return op.result(11);
  uint8_t field[IPMI_USER_NAME_LENGTH] = {};
  // The terminator is not copied: shorter names are padded by the zeros of the field, and a
  // full-length one has no zero at the end.
  memcpy(field, name, strlen(name));
  QorIpmiStatus rc = STD_WRITE(kHxlSetUserNameFields.entry, [&] {
    STD_TRACE_REQUEST(kHxlSetUserNameFields, userId);
    QOR_TRACE_DEBUG("UserName: %.16s\n", name);
    StdTraceDump("userName:\n", field, sizeof field, false);
    return hxl->HXLIPMSetUserName(0, userId, field, HXL_TIMEOUT_ARG);
  });
  return op.result(rc);
}

// name16 needs room for the field and no more. A name that fills it comes back without a
// terminator, so the caller must bound its reads or add one.
QorIpmiStatus getUsername(QorIpmi* table, uint8_t userId, char* name16) {
  const Op op = STD_OPERATION;
  STD_TRACE_ENTRY(op.name);
  if (table == nullptr || name16 == nullptr) return op.result(4);
  // Clearing first means a failure after this point leaves an empty name and not old content.
  memset(name16, 0, IPMI_USER_NAME_LENGTH);
  HxlFunctionTable* hxl = StdLibraryOf(table->pPrivateData);
  if (hxl == nullptr || hxl->HXLIPMGetUserName == nullptr) return op.result(11);
  HxlReply reply(hxl);
  QorIpmiStatus rc = STD_READ(hxl, kHxlGetUserNameFields.entry, &reply, [&](uint32_t* status) {
    STD_TRACE_REQUEST(kHxlGetUserNameFields, userId);
    return hxl->HXLIPMGetUserName(0, userId, status, HXL_TIMEOUT_ARG);
  });
  if (rc != 0) return op.result(rc);
  StdTraceDump("Returned data:\n", reply.bytes(), IPMI_USER_NAME_LENGTH, false);
  // strncpy stops at the first zero and fills the rest with zeros, so bytes stored behind the end
  // of a name do not reach the caller.
  strncpy(name16, reinterpret_cast<const char*>(reply.bytes()), IPMI_USER_NAME_LENGTH);
  return QOR_IPMI_SUCCESS;
}

// A password longer than the field is refused: a cut one would lock the user out.
QorIpmiStatus setPassword(QorIpmi* table, uint8_t userId, const char* password) {
  const Op op = STD_OPERATION;
  STD_TRACE_ENTRY(op.name);
  if (table == nullptr || password == nullptr || strlen(password) > IPMI_PASSWORD_LENGTH) return op.result(4);
  HxlFunctionTable* hxl = PasswordLibrary(table);
  if (hxl == nullptr) return op.result(11);
  const PasswordField field(password);
  // For user 3, an 8-character password goes out with user byte 0x03 and 16 bytes, a 17-character
  // one with 0x83 and 20 bytes. The mark and the length must change together.
  const uint8_t userByte = static_cast<uint8_t>(field.longForm ? userId | kLongForm : userId);
  const uint8_t length = field.longForm ? IPMI_PASSWORD_LENGTH : IPMI_PASSWORD_SHORT_FORM;
  const uint32_t status = SendPassword(op, hxl, userByte, kSetPassword, field.bytes, length);
  if (status == HXL_STATUS_OK) return QOR_IPMI_SUCCESS;
  QOR_TRACE_ERROR("\n%s Return Status: 0x%02X\n\n", kHxlSetUserPasswordFields.entry, status);
  return op.result(11);
}

// The name must be the user's (up to its first zero byte, at most 16 bytes), then the password:
// tested in the 16-byte form when it fits, else or when that test fails in the 20-byte form. A
// name or password too long for its field cannot be the user's and is refused before any request.
QorIpmiStatus validateUser(QorIpmi* table, uint8_t userId, const char* name, const char* password) {
  const Op op = STD_OPERATION;
  STD_TRACE_ENTRY(op.name);
  if (table == nullptr || name == nullptr || password == nullptr) return op.result(4);
  // Gives the same 15 as a wrong name or password, so callers see one answer for all of these.
  if (strlen(name) > IPMI_USER_NAME_LENGTH || strlen(password) > IPMI_PASSWORD_LENGTH) return op.result(15);
  HxlFunctionTable* hxl = PasswordLibrary(table);
  if (hxl == nullptr || hxl->HXLIPMGetUserName == nullptr) return op.result(11);
  HxlReply reply(hxl);
  // The name is compared before any password request, so a mismatch costs no test.
  QorIpmiStatus rc = STD_READ(hxl, kHxlGetUserNameFields.entry, &reply, [&](uint32_t* status) {
    STD_TRACE_REQUEST(kHxlGetUserNameFields, userId);
    return hxl->HXLIPMGetUserName(0, userId, status, HXL_TIMEOUT_ARG);
  });
  if (rc != 0) return op.result(rc);
  // Comparing up to the field length copes with a stored name that fills the field and has no
  // terminator.
  if (strncmp(reinterpret_cast<const char*>(reply.bytes()), name, IPMI_USER_NAME_LENGTH) != 0) return op.result(15);

  const PasswordField field(password);
  // A password that fits the short form may have been stored in the long one. Any status other
  // than OK falls through to the second test, not just a mismatch.
  if (!field.longForm) {
    const uint32_t status = SendPassword(op, hxl, userId, kTestPassword, field.bytes, IPMI_PASSWORD_SHORT_FORM);
    QOR_TRACE_DEBUG("\n%s to Test Password Return Status: 0x%02X\n\n", kHxlSetUserPasswordFields.entry, status);
    if (status == HXL_STATUS_OK) return QOR_IPMI_SUCCESS;
  }
  const uint8_t userByte = static_cast<uint8_t>(userId | kLongForm);
  // The same field serves both tests: it is always 20 bytes and zero-padded, so the long form just
  // sends four more bytes.
  const uint32_t status = SendPassword(op, hxl, userByte, kTestPassword, field.bytes, IPMI_PASSWORD_LENGTH);
  if (status == HXL_STATUS_OK) return QOR_IPMI_SUCCESS;
  QOR_TRACE_ERROR("\n%s to Test Password Return Status: 0x%02X\n\n", kHxlSetUserPasswordFields.entry, status);
  // Any status but OK from this last test ends as 15, whatever its cause.
  return op.result(15);
}

QorIpmiStatus setUserState(QorIpmi* table, uint8_t userId, uint32_t operation) {
  const Op op = STD_OPERATION;
  STD_TRACE_ENTRY(op.name);
  if (table == nullptr) return op.result(4);
  HxlFunctionTable* hxl = PasswordLibrary(table);
  if (hxl == nullptr) return op.result(11);
  // The low byte of the caller's value is sent as the operation code itself. A null field with
  // length 0 means no password travels and none is dumped.
  const uint32_t status = SendPassword(op, hxl, userId, static_cast<uint8_t>(operation & 0xFF), nullptr, 0);
  if (status == HXL_STATUS_OK) return QOR_IPMI_SUCCESS;
  QOR_TRACE_ERROR("\n%s Return Status: 0x%02X\n\n", kHxlSetUserPasswordFields.entry, status);
  return op.result(11);
}

// Enabled by the LAN answer, else by the serial answer of the same user.
QorIpmiStatus getUserState(QorIpmi* table, uint8_t userId, uint32_t* out) {
  const Op op = STD_OPERATION;
  STD_TRACE_ENTRY(op.name);
  if (table == nullptr || out == nullptr) return op.result(4);
  uint8_t answer[4];
  QorIpmiStatus rc = ReadAccess(op, table->pPrivateData, getLanChanNumb, userId, answer);
  // A failed LAN read ends the call; the serial channel is consulted when the LAN answer was read
  // and says disabled, not as a substitute for it.
  if (rc != 0) return op.result(rc);
  if (UserEnabled(op, answer)) {
    *out = 1;
    return QOR_IPMI_SUCCESS;
  }
  rc = ReadAccess(op, table->pPrivateData, getSerialChanNumb, userId, answer);
  // An error here is returned even though the LAN answer is known, and out is left unwritten.
  if (rc != 0) return op.result(rc);
  QOR_TRACE_DEBUG(":: %x\n", answer[1]);
  *out = UserEnabled(op, answer) ? 1 : 0;
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus setUserIpmiSolState(QorIpmi* table, uint8_t userId, int32_t on) {
  const Op op = STD_OPERATION;
  STD_TRACE_ENTRY(op.name);
  if (table == nullptr) return op.result(4);
  uint8_t channel = 0;
  QorIpmiStatus rc = getLanChanNumb(table->pPrivateData, &channel);
  if (rc != 0) return op.result(rc);
  HxlFunctionTable* hxl = StdLibraryOf(table->pPrivateData);
  if (hxl == nullptr || hxl->HXLIPMSetUserPayloadAccessData == nullptr) return op.result(11);
  // For user 3 this gives 0x03 to switch on and 0x43 to switch off. The payload mask stays the
  // same in both cases.
  const uint8_t userByte = static_cast<uint8_t>(on != 0 ? userId : userId | kDisablePayload);
  rc = STD_WRITE(kHxlSetPayloadFields.entry, [&] {
    STD_TRACE_REQUEST(kHxlSetPayloadFields, channel, userByte);
    StdTraceDump("IPMIUserPayloadData:\n", kSolPayload, sizeof kSolPayload, false);
    return hxl->HXLIPMSetUserPayloadAccessData(channel, userByte, kSolPayload, HXL_TIMEOUT_ARG);
  });
  return op.result(rc);
}

QorIpmiStatus getUserIpmiSolState(QorIpmi* table, uint8_t userId, uint32_t* out) {
  const Op op = STD_OPERATION;
  STD_TRACE_ENTRY(op.name);
  if (table == nullptr || out == nullptr) return op.result(4);
  uint8_t channel = 0;
  QorIpmiStatus rc = getLanChanNumb(table->pPrivateData, &channel);
  if (rc != 0) return op.result(rc);
  HxlFunctionTable* hxl = StdLibraryOf(table->pPrivateData);
  if (hxl == nullptr || hxl->HXLIPMGetUserPayloadAccessData == nullptr) return op.result(11);
  HxlReply reply(hxl);
  rc = STD_READ(hxl, kHxlGetPayloadFields.entry, &reply, [&](uint32_t* status) {
    STD_TRACE_REQUEST(kHxlGetPayloadFields, channel, userId);
    return hxl->HXLIPMGetUserPayloadAccessData(channel, userId, status, HXL_TIMEOUT_ARG);
  });
  if (rc != 0) return op.result(rc);
  // The result is bit 1 of the first answer byte: 0x02 gives 1, while 0x01 gives 0.
  StdTraceDump("Returned data:\n", reply.bytes(), 4, false);
  *out = (reply.bytes()[0] >> 1) & 1;
  return QOR_IPMI_SUCCESS;
}

// Byte 1 of the session answer is the number of possible sessions.
QorIpmiStatus getMaxActiveSessions(QorIpmi* table, uint64_t* out) { return SessionCount(STD_OPERATION, table, 1, out); }
// Byte 2 of the same answer is the number active now; the two getters send separate requests, so
// their values may come from different moments.
QorIpmiStatus getNumbActiveSessions(QorIpmi* table, uint64_t* out) { return SessionCount(STD_OPERATION, table, 2, out); }
