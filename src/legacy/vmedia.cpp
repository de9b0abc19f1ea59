/*
 * Runs four media commands through the context's object manager. remoteimage works on properties,
 * reading and writing the share's settings, while vmdisconnect, vmimage and vmkey invoke methods
 * and judge first the call's status, then the method's own. Commands that take arguments test for
 * null pointers and a lone subcommand, then give QorctlOptionFrame an Init function that fills
 * file-level pointers and a body that reads them, so two runs of a command must not overlap. vmkey
 * also runs an SD-card check and resets the key only if that check passes.
 */
#include "vmedia.h"

#include <argtable2.h>

#include <cstring>

#include "execution_context.h"
#include "frame.h"
#include "memvolcmd.h"
#include "nvpair.h"
#include "objmgr.h"
#include "output.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

constexpr const char* kRemoteImage = "OEM_ZELKOR_RemoteImage";
constexpr const char* kVirtualMedia = "OEM_ZELKOR_VirtualMedia";
constexpr const char* kMemvolSD = "OEM_ZELKOR_MemvolSD";
constexpr char kStateUnknown[] = "Unable to determine current Remote Image state.";
constexpr char kEitherAction[] = "Either 'connect' or 'disconnect' must be specified.";
constexpr char kMemvolSDFailed[] = "Failed to perform Memvol SD operation.";
// Serves as both the buffer size and the length given to GetProperty, so the two cannot drift
// apart.
constexpr uint16_t kShareValueSize = 512;

// Six options and arg_end fill the table's seven slots. The pointers are set by
// QorctlRemoteImageInit, so Given and the rules below may be used only after it has run.
struct arg_lit* remoteimage_c;
struct arg_lit* remoteimage_d;
struct arg_str* remoteimage_u;
struct arg_str* remoteimage_p;
struct arg_str* remoteimage_l;
struct arg_lit* remoteimage_s;
struct arg_end* remoteimage_end;
void* remoteimage_table[7];

struct arg_str* vmimage_action;
struct arg_end* vmimage_end;
void* vmimage_table[2];

struct arg_str* vmkey_action;
struct arg_end* vmkey_end;
void* vmkey_table[2];

QorctlLegacyStatus Denied() {
  QorctlError("%s", kQorctlPrivilegeMessage);
  return LEGACY_PRIVILEGE;
}

// ---- remoteimage ----

struct OptionRule {
  // A plain function pointer is enough because the lambdas capture nothing and read the file-level
  // options. True means the combination is not allowed.
  bool (*applies)();
  const char* message;
};
bool Given(const arg_lit* a) { return a->count > 0; }
bool Given(const arg_str* a) { return a->count > 0; }
// In the order they are tested; the first that applies refuses the command with status 2.
const OptionRule kRemoteImageRules[] = {
    {[] { return Given(remoteimage_l) && !Given(remoteimage_c); }, "The -l option requires -c to also be specifed."},
    {[] { return Given(remoteimage_u) && !Given(remoteimage_c); }, "The -u option requires -c to also be specifed."},
    {[] { return Given(remoteimage_p) && !Given(remoteimage_c); }, "The -p option requires -c to also be specifed."},
    {[] { return Given(remoteimage_p) && Given(remoteimage_d); }, "Invalid syntax. The -d option is not valid with -p."},
    {[] { return Given(remoteimage_d) && Given(remoteimage_u); }, "Invalid syntax. The -d option is not valid with -u."},
    {[] { return Given(remoteimage_d) && Given(remoteimage_l); }, "Invalid syntax. The -d option is not valid with -l."},
    {[] { return Given(remoteimage_d) && Given(remoteimage_c); }, "Invalid syntax. The -d option is not valid with -c."},
    {[] { return Given(remoteimage_c) && !Given(remoteimage_l); }, "The -c option requires -l to also be specifed."},
    {[] { return Given(remoteimage_c) && !Given(remoteimage_u); }, "The -c option requires -u to also be specifed."},
    {[] { return Given(remoteimage_c) && !Given(remoteimage_p); }, "The -c option requires -p to also be specifed."},
};

// The array parameter is really a pointer, so the size has to come from the constant and not from
// sizeof. On false the message has already been printed. The terminator after the read keeps the
// value a string even if all 512 bytes were filled.
bool ReadShare(QorctlExecutionContext* c, const char* property, char value[kShareValueSize]) {
  memset(value, 0, kShareValueSize);
  const CimStatus rc = c->objMgr->GetProperty(c->handle, kRemoteImage, property, kShareValueSize, value);
  if (rc != CIM_SUCCESS) {
    QOR_TRACE_ERROR("remoteimage: reading %s answered %u\n", property, rc);
    QorctlError("%s", kStateUnknown);
    return false;
  }
  value[kShareValueSize - 1] = '\0';
  return true;
}

bool WriteShare(QorctlExecutionContext* c, const char* property, const char* value) {
  const CimStatus rc = c->objMgr->SetProperty(c->handle, kRemoteImage, property, value);
  if (rc != CIM_SUCCESS) {
    QOR_TRACE_ERROR("remoteimage: writing %s answered %u\n", property, rc);
    QorctlError("%s", kQorctlUnableMessage);
    return false;
  }
  return true;
}

QorctlLegacyStatus RemoteImageBody(QorctlExecutionContext* c) {
  // The order picks the message when several rules apply: "-d -p x" is told that -p requires -c,
  // and the text about -d with -p appears only if -c is given too. "-c" alone is told about -l
  // first. Past this loop, -c comes with -l, -u and -p and never with -d.
  for (const OptionRule& rule : kRemoteImageRules) {
    if (rule.applies()) {
      QorctlError("%s", rule.message);
      return LEGACY_SYNTAX;
    }
  }
  char value[kShareValueSize];
  QorctlLegacyStatus status = LEGACY_SUCCESS;
  if (Given(remoteimage_d)) {
    // Enabled is read first and written only if it is on, so disabling a share that is already off
    // sends no write but still prints the message. Control then runs on, which lets -s show the
    // state in the same command.
    if (!ReadShare(c, "Enabled", value)) return LEGACY_FAILED;
    if (StrToBoolean(value) != 0 && !WriteShare(c, "Enabled", "0")) return LEGACY_FAILED;
    QorctlPrint(
        "Disable Remote File Started. Please check status using -s option to know\n"
        "Remote File Share is ENABLED or DISABLED.");
  }
  if (Given(remoteimage_c)) {
    // The rules have made sure that all three values are present, so sval[0] needs no count test.
    // The chain stops at the first failed write and leaves earlier ones in place. Enabled comes
    // last, so a share that is off is not switched on with half of its settings.
    if (!WriteShare(c, "UserName", remoteimage_u->sval[0]) || !WriteShare(c, "Password", remoteimage_p->sval[0]) ||
        !WriteShare(c, "ShareName", remoteimage_l->sval[0]))
      return LEGACY_FAILED;
    if (!ReadShare(c, "Enabled", value)) return LEGACY_FAILED;
    if (StrToBoolean(value) == 0 && !WriteShare(c, "Enabled", "1")) return LEGACY_FAILED;
    QorctlPrint("Remote Image is now Configured");
  }
  if (!Given(remoteimage_s)) return status;
  // Read afresh because -d or -c in the same command may have changed it.
  if (!ReadShare(c, "Enabled", value)) return LEGACY_FAILED;
  QorctlPrint(StrToBoolean(value) != 0 ? "Remote File Share is Enabled" : "Remote File Share is Disabled");
  // One buffer serves all the reads, so each value must be printed before the next read overwrites
  // it.
  if (!ReadShare(c, "UserName", value)) return LEGACY_FAILED;
  QorctlPrint("UserName %s", value);
  // The stored password is never read back.
  QorctlPrint("Password %s", "********");
  if (!ReadShare(c, "ShareName", value)) return LEGACY_FAILED;
  QorctlPrint("ShareName %s", value);
  return LEGACY_SUCCESS;
}

// vmimage and vmkey take one untagged word.
void** BuildWordTable(struct arg_str** word, struct arg_end** end, void** table, const char* datatype, int* count) {
  *word = arg_str1(nullptr, nullptr, datatype, nullptr);
  *end = arg_end(kQorctlArgEndErrors);
  // arg_end goes last because argtable2 takes it as the end of the table. The table is used after
  // this function returns, so it must outlive the call and have at least two slots.
  table[0] = *word;
  table[1] = *end;
  *count = 2;
  return table;
}

// The checks before the parse: no context or vector (2), no word after the subcommand (`missing`, 2).
bool RefusedBeforeParse(const QorctlExecutionContext* context, int32_t argc, char** argv, const char* missing) {
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return true;
  }
  // argc counts the subcommand itself: "vmkey" alone gives 1, "vmkey reset" gives 2. Testing it
  // ahead of the parser lets each command answer a bare call with its own text.
  if (argc != 1) return false;
  QorctlError("%s", missing);
  return true;
}

// ---- the SD-card check of vmkey ----

// The check writes its answer into a zeroed input text; the output length is given, no buffer.
CimStatus RunCheck(QorctlExecutionContext* c, char answer[kQorctlMemvolCheckSize], uint32_t* methodStatus) {
  // Both results are cleared before the call, so nothing left from earlier use can be taken for
  // the check's answer.
  memset(answer, 0, kQorctlMemvolCheckSize);
  *methodStatus = 0;
  return c->objMgr->InvokeMethod(c->handle, kMemvolSD, "check", answer, 512, nullptr, methodStatus);
}

}  // namespace

void** QorctlRemoteImageInit(int* count) {
  // The parser treats every option as optional, even those that -c needs; kRemoteImageRules tests
  // the combinations and has a message for each.
  remoteimage_c = arg_lit0("c", nullptr, "make available to server number");
  remoteimage_d = arg_lit0("d", nullptr, "make available to server number");
  remoteimage_u = arg_str0("u", nullptr, "userName", nullptr);
  remoteimage_p = arg_str0("p", nullptr, "passWord", nullptr);
  remoteimage_l = arg_str0("l", nullptr, "pathToISO", nullptr);
  remoteimage_s = arg_lit0("s", nullptr, "make available to server number");
  remoteimage_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(remoteimage_table, count, remoteimage_c, remoteimage_d, remoteimage_u, remoteimage_p,
                               remoteimage_l, remoteimage_s, remoteimage_end);
}

void QorctlRemoteImageUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlRemoteImage(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (RefusedBeforeParse(context, argc, argv, kQorctlSyntaxMessage)) return LEGACY_SYNTAX;
  static constexpr QorctlOptionTable kOptions = {QorctlRemoteImageInit, QorctlRemoteImageUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [](QorctlExecutionContext* c) { return RemoteImageBody(c); });
}

QorctlLegacyStatus QorctlRemoteImageHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("remoteimage -- %s", "Makes a remote ISO image available to the server");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl remoteimage -c -u \"user\" -p \"pass\" -l //server/share/image.iso");
  QorctlPrint("qorctl remoteimage -d");
  QorctlPrint("qorctl remoteimage -s\n");
  QorctlPrint("-c                  : connect");
  QorctlPrint("-d                  : disconnect");
  QorctlPrint("-u <username>       : Username to access shared folder");
  QorctlPrint("-p <password>       : Password to access shared folder");
  QorctlPrint("-l <image_location> : Specify Network Location of ISO Image");
  QorctlPrint("-s                  : display current Remote Image status");
  return 0;
}

// ---- vmdisconnect ----

QorctlLegacyStatus QorctlVmdisconnect(QorctlExecutionContext* context, int32_t argc, char** argv) {
  // With no options to parse, this command does without the option frame and has to test the
  // pointers itself.
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  if (argc != 1) {
    QorctlError("%s", kQorctlNoOptionsMessage);
    return LEGACY_SYNTAX;
  }
  // The method gets no input and returns no text, hence the null buffers and the zero length;
  // methodStatus is its whole answer.
  uint32_t methodStatus = 0;
  const CimStatus rc =
      context->objMgr->InvokeMethod(context->handle, kVirtualMedia, "DisconnectDevices", nullptr, 0, nullptr, &methodStatus);
  if (rc == CIM_ACCESS_DENIED) return Denied();
  if (rc != CIM_SUCCESS) {
    QOR_TRACE_DEBUG("vmdisconnect: DisconnectDevices answered %u\n", rc);
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_FAILED;
  }
  // Must come before the general nonzero test, which would catch 5 as well. Having nothing to
  // disconnect counts as a failure, with its own message.
  if (methodStatus == 5) {
    QorctlError("No Virtual Media devices are currently connected.");
    return LEGACY_FAILED;
  }
  if (methodStatus != 0) {
    QorctlError("Unable to disconnect Virtual Media devices.");
    return LEGACY_FAILED;
  }
  QorctlPrint("Virtual Media disconnect operation successful");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlVmdisconnectHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("vmdisconnect -- %s", "disconnect Virtual Media connections");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl vmdisconnect\n");
  return 0;
}

// ---- vmimage ----

void** QorctlVmimageInit(int* count) {
  return BuildWordTable(&vmimage_action, &vmimage_end, vmimage_table, nullptr, count);
}

void QorctlVmimageUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlVmimage(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (RefusedBeforeParse(context, argc, argv, kEitherAction)) return LEGACY_SYNTAX;
  static constexpr QorctlOptionTable kOptions = {QorctlVmimageInit, QorctlVmimageUninit};
  // The return type is spelled out because deduction needs every return to have the same type, and
  // this body mixes LEGACY_ constants with the result of Denied().
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    const char* action = vmimage_action->count > 0 ? vmimage_action->sval[0] : "";
    // The match is exact, so "Connect" is refused. After the next test a false value can only mean
    // disconnect, and the rest of the body relies on that.
    const bool connect = strcmp(action, "connect") == 0;
    if (!connect && strcmp(action, "disconnect") != 0) {
      QorctlError("%s", kEitherAction);
      return LEGACY_SYNTAX;
    }
    if (connect) {
      // Only connecting depends on the USB interface being detached, so disconnect skips this
      // read. An attached interface stops the command before any method is invoked.
      char attached[32] = {};
      if (c->objMgr->GetProperty(c->handle, kVirtualMedia, "Attached", sizeof attached, attached) != CIM_SUCCESS) {
        QorctlError("Unable to determine current state of Virtual Media USB interface.");
        return LEGACY_PRIVILEGE;
      }
      attached[sizeof attached - 1] = '\0';
      if (StrToBoolean(attached) != 0) {
        QorctlError(
            "Virtual Media services is currently attached to the USB interface. It must be\n"
            "detached before the image server can be connected.");
        return LEGACY_FAILED;
      }
    }
    uint32_t methodStatus = 0;
    const CimStatus rc = c->objMgr->InvokeMethod(c->handle, kVirtualMedia,
                                                 connect ? "ConnectImageServer" : "DisconnectImageServer", nullptr, 0,
                                                 nullptr, &methodStatus);
    if (rc == CIM_ACCESS_DENIED) return Denied();
    if (rc == CIM_SUCCESS && methodStatus == 0) {
      QorctlPrint("Virtual Media image server operation successful");
      return LEGACY_SUCCESS;
    }
    // Each code is explained for one action only: 5 for disconnect, 6 for connect. A 6 from
    // disconnect, another code or a failed call gets the trace line and the general message.
    if (rc == CIM_SUCCESS && !connect && methodStatus == 5) {
      QorctlError("The Virtual Media image server is not currently connected.");
    } else if (rc == CIM_SUCCESS && connect && methodStatus == 6) {
      QorctlError("The Virtual Media image server is already connected.");
    } else {
      QOR_TRACE_DEBUG("vmimage: status %u, method status %u\n", rc, methodStatus);
      QorctlError("%s", kQorctlUnableMessage);
    }
    return LEGACY_FAILED;
  });
}

QorctlLegacyStatus QorctlVmimageHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("vmimage -- %s", "connect or disconnect image server connections");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl vmimage [connect | disconnect]\n");
  QorctlPrint("connect    : connect to the virtual media image server");
  QorctlPrint("disconnect : disconnect from the virtual media image server\n");
  return 0;
}

// ---- vmkey ----

void** QorctlVmkeyInit(int* count) { return BuildWordTable(&vmkey_action, &vmkey_end, vmkey_table, "action", count); }

void QorctlVmkeyUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlVmkey(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (RefusedBeforeParse(context, argc, argv, kQorctlSyntaxMessage)) return LEGACY_SYNTAX;
  static constexpr QorctlOptionTable kOptions = {QorctlVmkeyInit, QorctlVmkeyUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    // arg_str1 makes the word mandatory, so parsing without it is an error and sval[0] can be read
    // here without a count test.
    if (strcmp(vmkey_action->sval[0], "reset") != 0) {
      QorctlError("%s", kQorctlSyntaxMessage);
      return LEGACY_SYNTAX;
    }
    char answer[kQorctlMemvolCheckSize];
    uint32_t methodStatus = 0;
    RunCheck(c, answer, &methodStatus);  // a failed call leaves the answer empty
    // The check comes before ResetKey so that a card failing it is not reset. A nonzero status
    // ends the command and is returned unchanged.
    if (QorctlLegacyStatus status = QorctlMemvolCheckAnswer(answer, methodStatus, kMemvolSDFailed, false))
      return status;
    // The variable still holds the check's status, which must not be taken for ResetKey's answer.
    methodStatus = 0;
    const CimStatus rc =
        c->objMgr->InvokeMethod(c->handle, kVirtualMedia, "ResetKey", nullptr, 0, nullptr, &methodStatus);
    if (rc == CIM_ACCESS_DENIED) return Denied();
    if (rc != CIM_SUCCESS) {
      QOR_TRACE_DEBUG("vmkey: ResetKey answered %u\n", rc);
      QorctlError("%s", kQorctlUnableMessage);
      return LEGACY_FAILED;
    }
    // Turns the method's status into the command's; only zero goes on to the success line.
    if (QorctlLegacyStatus status = QorctlMemvolReport(methodStatus)) return status;
    QorctlPrint("Memvol operation successful");
    return LEGACY_SUCCESS;
  });
}

QorctlLegacyStatus QorctlVmkeyHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("ATTENTION: vmkey is a deprecated command!");
  QorctlPrint("While execution of this command will still be successful we strongly encourage \n you to use the new functionality.");
  QorctlPrint("\n");
  QorctlPrint("The functionality of this command is now covered by memvolsd.");
  QorctlPrint("Please type \"qorctl help memvolsd\" to learn more.");
  return 0;
}
