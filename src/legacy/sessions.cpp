/*
 * Lists and closes controller sessions by turning the command's options into one name=value input
 * text and invoking a method of the OEM_ZELKOR_QOR class with it. Both commands give
 * QorctlOptionFrame an Init/Uninit pair and a lambda, which reads the options through file-level
 * pointers filled by Init, so two runs of a command must not overlap. The CIM status tells whether
 * the call went through and the method status whether the method succeeded. Listed rows do not
 * come back in the output text: they arrive in an array whose address was sent in the input.
 */
#include "sessions.h"

#include <argtable2.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "execution_context.h"
#include "frame.h"
#include "legacy_text.h"
#include "nvpair.h"
#include "objmgr.h"
#include "output.h"
#include "qor.h"
#include "tracelog.h"

namespace {

constexpr const char* kQor = "OEM_ZELKOR_QOR";
constexpr char kSessionInfoFailed[] = "Unable to get session info from the QOR.";
constexpr char kInvalidSession[] = "Invalid Session ID.";
constexpr uint16_t kInputSize = 512;
constexpr uint32_t kOutputSize = 512;

// Set by QorctlGetssninfoInit and read in the command's lambda; Init receives only a count, so the
// pointers have to live at file level. The table needs a slot for each option plus one for
// arg_end, here 2 + 1 = 3, and must grow with any new option.
struct arg_str* getssninfo_u;
struct arg_lit* getssninfo_A;
struct arg_end* getssninfo_end;
void* getssninfo_table[3];

struct arg_str* closessn_i;
struct arg_str* closessn_u;
struct arg_lit* closessn_a;
struct arg_end* closessn_end;
void* closessn_table[4];

// These two commands answer a syntax failure with 1, not the frame's 2 (their bodies never give 2).
QorctlLegacyStatus SyntaxIsFailure(QorctlLegacyStatus status) {
  return status == LEGACY_SYNTAX ? LEGACY_FAILED : status;
}

// A user name goes into a name=value input: one with "," or "=" would name another user.
bool RefuseUserName(const char* user) {
  // True means refused with the message already printed, so the caller just returns. A name such
  // as "user,x=1" would otherwise put a second pair into the input.
  if (QorctlNvValueSafe(user)) return false;
  QorctlError("%s", kQorctlSyntaxMessage);
  return true;
}

// Takes the row by value, so the terminators written below go into a copy and the caller's array
// stays as the provider filled it.
void PrintSession(SessionInfoRow row, bool quoted) {
  // The provider's texts are printed only up to the end of their fields.
  row.userName[sizeof row.userName - 1] = row.type[sizeof row.type - 1] = '\0';
  row.clientAddress[sizeof row.clientAddress - 1] = row.loginTime[sizeof row.loginTime - 1] = '\0';
  row.sessionId[sizeof row.sessionId - 1] = '\0';
  // The unquoted widths match the heading in QorctlGetssninfo and must change with it. They are
  // minimum widths: "12" is padded to five characters, while a longer text is printed whole and
  // pushes later columns to the right.
  const char* format = quoted ? "\"%s\" \"%s\" \"%s\" \"%s\" \"%s\"" : "%-5s %-17s %-16s %-16s %-19s";
  QorctlPrint(format, row.sessionId, row.type, row.userName, row.clientAddress, row.loginTime);
}

}  // namespace

void** QorctlGetssninfoInit(int* count) {
  getssninfo_u = arg_str0("u", nullptr, nullptr, "display session info associated with a user");
  getssninfo_A = arg_lit0("A", nullptr, "do not display headers/labels");
  getssninfo_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(getssninfo_table, count, getssninfo_u, getssninfo_A, getssninfo_end);
}

void QorctlGetssninfoUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlGetssninfo(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlGetssninfoInit, QorctlGetssninfoUninit};
  return SyntaxIsFailure(QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) {
    const char* user = getssninfo_u->count > 0 ? getssninfo_u->sval[0] : nullptr;
    // 256 characters pass, 257 are refused. With a 20-digit address the input then reaches 13 + 20
    // + 13 + 10 + 256 = 312 characters plus the digits of the session limit, which fits the
    // 512-byte buffer.
    if (user != nullptr && strlen(user) > 256) {
      QorctlError("Specified user name is too long.");
      return LEGACY_FAILED;
    }
    if (user != nullptr && RefuseUserName(user)) return LEGACY_FAILED;
    // The nothrow form yields null instead of an exception, so running out of memory ends in a
    // message and a status. The unique_ptr frees the array on every return below.
    std::unique_ptr<SessionInfoRow[]> rows(new (std::nothrow) SessionInfoRow[QOR_SESSIONS_MAX]());
    if (rows == nullptr) {
      QorctlError("%s", kQorctlNoMemoryMessage);
      return LEGACY_FAILED;
    }
    // The provider writes into the array at this address: it travels at full pointer width.
    char input[kInputSize];
    const uintptr_t address = reinterpret_cast<uintptr_t>(rows.get());
    // NumSessions gives the provider the array's capacity, so it must stay equal to the size
    // allocated above. Without -u the UserName pair is left out, not sent empty.
    const bool fits = user != nullptr ? QorctlFormatWhole(input, sizeof input, "SessionArray=%" PRIuPTR
                                                          ",NumSessions=%d,UserName=%s", address, QOR_SESSIONS_MAX, user)
                                      : QorctlFormatWhole(input, sizeof input, "SessionArray=%" PRIuPTR ",NumSessions=%d",
                                                          address, QOR_SESSIONS_MAX);
    if (!fits) {
      QorctlError("%s", kQorctlSyntaxMessage);
      return LEGACY_FAILED;
    }
    char output[kOutputSize] = {};
    uint32_t methodStatus = 0;
    const CimStatus rc =
        c->objMgr->InvokeMethod(c->handle, kQor, "GetSessionInfo", input, sizeof output, output, &methodStatus);
    if (rc == CIM_ACCESS_DENIED) {
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    }
    if (rc != CIM_SUCCESS || methodStatus != 0) {
      QOR_TRACE_DEBUG("getssninfo: GetSessionInfo answered %u, method status %u\n", rc, methodStatus);
      QorctlError("%s", kSessionInfoFailed);
      return LEGACY_FAILED;
    }
    output[sizeof output - 1] = '\0';
    char countText[32] = {};
    int64_t count = 0;
    // The count arrives as text and later bounds the print loop, so this range check is what keeps
    // rows[i] inside the array. A missing pair or a count of QOR_SESSIONS_MAX + 1 ends the command
    // before a row is read.
    if (NvPairListGetValue(output, "NumSessions", sizeof countText, countText) != 0 ||
        !QorctlDecimalInRange(countText, 0, QOR_SESSIONS_MAX, &count)) {
      QOR_TRACE_ASSERT();
      QorctlError("%s", kSessionInfoFailed);
      return LEGACY_FAILED;
    }
    if (count == 0) {
      QorctlPrint(user != nullptr ? "No active sessions currently exist for the specified user."
                                  : "No active sessions currently exist.");
      return LEGACY_SUCCESS;
    }
    // -A does two things: it drops the heading and puts each field in double quotes, so empty
    // fields and fields with spaces can still be told apart.
    const bool quoted = getssninfo_A->count > 0;
    if (!quoted) {
      QorctlPrint("%-5s %-17s %-16s %-16s %-19s", "SSNID", "Type", "User", "IP Address", "Login Date/Time");
      QorctlPrint("%s", "---------------------------------------------------------------------------");
    }
    for (int64_t i = 0; i < count; ++i) PrintSession(rows[i], quoted);
    return LEGACY_SUCCESS;
  }));
}

QorctlLegacyStatus QorctlGetssninfoHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("getssninfo -- %s", "display session information");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl getssninfo [-u] [-A]\n");
  QorctlPrint("-u : show only sessions associated with a specific user");
  QorctlPrint("-A : do not show headers or labels\n");
  return 0;
}

// ---- closessn ----

void** QorctlCloseSsnInit(int* count) {
  // Each option is optional to argtable2; the command itself tests that they are not combined.
  closessn_i = arg_str0("i", nullptr, "value", nullptr);
  closessn_u = arg_str0("u", nullptr, "WORD", nullptr);
  closessn_a = arg_lit0("a", nullptr, nullptr);
  closessn_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(closessn_table, count, closessn_i, closessn_u, closessn_a, closessn_end);
}

void QorctlCloseSsnUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlCloseSsn(QorctlExecutionContext* context, int32_t argc, char** argv) {
  static constexpr QorctlOptionTable kOptions = {QorctlCloseSsnInit, QorctlCloseSsnUninit};
  return SyntaxIsFailure(QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) {
    const bool byId = closessn_i->count > 0;
    const bool byUser = closessn_u->count > 0;
    const bool all = closessn_a->count > 0;
    // Adds the flags as numbers: "-i 5 -a" gives 1 + 0 + 1 = 2 and is refused before anything is
    // sent.
    if (int{byId} + int{byUser} + int{all} > 1) {
      QorctlError("More than one option is not allowed with this command.");
      return LEGACY_FAILED;
    }
    char input[kInputSize] = {};
    int64_t session = 0;
    if (byId) {
      // The whole number is checked: a session id is 16 bits, and 65537 is not session 1.
      if (!QorctlDecimalInRange(closessn_i->sval[0], 1, 0xFFFF, &session)) {
        QorctlError("%s", kInvalidSession);
        return LEGACY_FAILED;
      }
      // The longest text here is "SessionID=65535", 15 characters, so the snprintf result needs no
      // check.
      snprintf(input, sizeof input, "SessionID=%d", static_cast<int>(session));
    } else if (byUser) {
      const char* user = closessn_u->sval[0];
      if (RefuseUserName(user)) return LEGACY_FAILED;
      // The buffer sets the length limit for the name. One that does not fit is refused, because a
      // shortened name could match another user's sessions.
      if (!QorctlFormatWhole(input, sizeof input, "User=%s", user)) {
        QorctlError("%s", kQorctlSyntaxMessage);
        return LEGACY_FAILED;
      }
    } else if (all) {
      snprintf(input, sizeof input, "All=%d", 1);
    }
    char output[kOutputSize] = {};
    uint32_t methodStatus = 0;
    const CimStatus rc =
        c->objMgr->InvokeMethod(c->handle, kQor, "CloseSsn", input, sizeof output, output, &methodStatus);
    if (rc == CIM_ACCESS_DENIED) {
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    }
    // rc has to be ruled out before methodStatus is read: after a call that never reached the
    // method, the 0 set above would pass for success.
    if (rc != CIM_SUCCESS) {
      QOR_TRACE_DEBUG("closessn: CloseSsn answered %u\n", rc);
      QorctlError("%s", kQorctlUnableMessage);
      return LEGACY_FAILED;
    }
    if (methodStatus != 0) {
      QorctlPrint("ERROR: Session %d close failed", static_cast<int>(session));
      return LEGACY_FAILED;
    }
    if (byId) {
      QorctlPrint("Session %d closed successfully", static_cast<int>(session));
    } else if (byUser) {
      QorctlPrint("Session(s) of user \"%s\" closed successfully", closessn_u->sval[0]);
    } else {
      QorctlPrint("All sessions closed successfully");
    }
    return LEGACY_SUCCESS;
  }));
}

QorctlLegacyStatus QorctlCloseSsnHelp(QorctlExecutionContext* /*context*/) {
  QorctlPrint("closessn -- %s", "close a session");
  QorctlPrint("\nUsage:\n");
  QorctlPrint("qorctl closessn -i <session ID>");
  QorctlPrint("qorctl closessn -a");
  QorctlPrint("qorctl closessn -u <username>");
  QorctlPrint("NOTE: Session executing this command can not be closed.\n");
  QorctlPrint("Usage Examples: ");
  QorctlPrint("=================================");
  QorctlPrint(" ");
  QorctlPrint("- Close session 1234.");
  QorctlPrint("    qorctl closessn -i 1234");
  QorctlPrint(" ");
  QorctlPrint("- Close all sessions for user root.");
  QorctlPrint("    qorctl closessn -u root");
  QorctlPrint(" ");
  QorctlPrint("- Close all sessions.");
  QorctlPrint("    qorctl closessn -a");
  return 0;
}
