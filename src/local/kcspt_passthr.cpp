/*
 * Routes a local subcommand either to its host-side handler or to the controller as text.
 * Qorctl_Kcs_Passthr looks the word up in the table and runs the handler; it sends the line itself
 * when there is no row or when the handler returns QORCTL_PASS_THROUGH. The small functions before
 * it build the request, handle the legacy get form and turn statuses into messages.
 * SystemLockDownFlag is shared state that changes the message of a timeout.
 */
#include "kcspt_passthr.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "fwupdate.h"
#include "heapbuffer.h"
#include "handlers/kcspt_bioscert.h"
#include "handlers/kcspt_config.h"
#include "handlers/kcspt_debug.h"
#include "handlers/kcspt_exports.h"
#include "handlers/kcspt_fileoutput.h"
#include "handlers/kcspt_getconfig.h"
#include "handlers/kcspt_getlog.h"
#include "handlers/kcspt_qvlog.h"
#include "handlers/kcspt_sslcert.h"
#include "handlers/kcspt_tsr.h"
#include "handlers/kcspt_generichandler.h"
#include "handlers/kcspt_update.h"
#include "handlers/kcspt_uploads.h"
#include "output.h"
#include "kcspt_table.h"
#include "system.h"
#include "tracelog.h"
#include "version.h"

extern "C" {
uint32_t SystemLockDownFlag = 0;
}

// Rows join as their host-side handlers are built; every other subcommand is passed through.
const KcsPtCommandTableEntry Kcs_Pt_CommandTable[] = {
    {"version", QorctlVersion, 0x1},
    {"krbkeytabupload", KcsPtKrbkeytabupload, 0x100},
    {"sshpkauth", KcsPtPKSSHAuthKeyFileUpload, 0x100},
    {"usercertupload", KcsPtUsercertupload, 0x100},
    {"raid", KcsPtRaid, 0x100},
    {"storage", KcsPtRaid, 0x100},
    {"qorreset", KcsPtQorReset, 0x100},
    {"qorresetcfg", KcsPtQorReset, 0x100},
    {"swinventory", KcsPtSwInv, 0x100},
    {"eventfilters", KcsPtEventFilter, 0x100},
    {"sslcertchallenge", KcsPtSslcertchallenge, 0x100},
    {"fwupdate", QorctlFwupdate, 0x1},
    {"get", KcsPtGetconfig, 0x100},
    {"getconfig", KcsPtGetconfig, 0x100},
    {"config", KcsPtConfig, 0x100},
    {"set", KcsPtSet, 0x100},
    {"update", KcsPtUpdate, 0x100},
    {"debug", KcsPtDebug, 0x100},
    {"bioscert", KcsPtBiosCert, 0x100},
    {"httpsbootcert", KcsPtBiosHttpsCert, 0x100},
    {"inlettemphistory", KcsPtInlet, 0x100},
    {"serialcapture", KcsPtSdc, 0x100},
    {"hwinventory", KcsPtHwInv, 0x100},
    {"gethostnetworkinterfaces", KcsPtGetHostOSIP, 0x100},
    {"sslcertdownload", KcsPtSslcertdownload, 0x100},
    {"sslcertupload", KcsPtSslcertupload, 0x100},
    {"sslkeyupload", KcsPtSslkeyupload, 0x100},
    {"sslcsrgen", KcsPtSslcsrgen, 0x100},
    {"techsupreport", KcsPtTSR, 0x100},
    {"caretrace", KcsPtCareTrace, 0x100},
    {"qordump", KcsPtQordump, 0x100},
    {"diagnostics", KcsPtDiagnostics, 0x100},
    {"getsel", KcsPtGetsel, 0x100},
    {"gettracelog", KcsPtGettracelog, 0x100},
    {"getqorlog", KcsPtGetqorlog, 0x100},
    {"qvlog", KcsPtQvlog, 0x100},
    {nullptr, nullptr, 0},
};

namespace {

constexpr char kUnableToPerform[] = "Unable to perform requested operation";

// The controller took a firmware update but its answer did not come in time: the job runs.
void ReportUpdateJob(const char* request, int words, char* const* argv) {
  KcsPtPrintUpdateJob(KcsPtUpdateJobFileName(words, argv), strstr(request, "--reboot") != nullptr);
}

}  // namespace

// The scan stops at the row with a null name, so a table without that row would be read past its
// end.
const KcsPtCommandTableEntry* KcsPtFindCommand(const KcsPtCommandTableEntry* table, const char* word) {
  if (word == nullptr) return nullptr;
  for (const KcsPtCommandTableEntry* row = table; row->name != nullptr; ++row) {
    if (strcasecmp(row->name, word) == 0) return row;
  }
  return nullptr;
}

bool KcsPtBuildRequest(int count, char* const* argv, int index, char* out, size_t size) {
  static constexpr char kPrefix[] = "qorctl ";
  if (size == 0) return false;
  out[0] = '\0';
  // Counts the characters written so far, without a terminator.
  size_t used = sizeof kPrefix - 1;
  if (used >= size) return false;
  memcpy(out, kPrefix, used);
  for (int i = index; i < count; ++i) {
    size_t len = strlen(argv[i]);
    size_t need = len + (i > index ? 1 : 0);
    // The `>=` keeps one byte for the terminator. "qorctl get -f" has 13 characters: with size 13,
    // `used` is 10 and `need` is 3 at the last word, so it is refused; size 14 takes it.
    if (used + need >= size) {
      out[0] = '\0';
      return false;
    }
    if (i > index) out[used++] = ' ';
    memcpy(out + used, argv[i], len);
    used += len;
  }
  out[used] = '\0';
  return true;
}

// " get " needs a blank on both sides, so another word has to follow the subcommand. "qorctl get X
// -z legacy" becomes "qorctl get X ", and whatever stood after "-z legacy" is dropped as well.
bool KcsPtCutLegacyGet(char* request) {
  if (strstr(request, " get ") == nullptr) return false;
  char* legacy = strstr(request, "-z legacy");
  if (legacy == nullptr) return false;
  *legacy = '\0';
  return true;
}

// The key header may contain an "=" of its own, so it has to go before the first "=" is searched.
// "[Key=a#b]", a line break and "Name=5" shrink to "]", the line break and "Name=5", and then to
// "5". A reply without "=" skips the second cut.
void KcsPtReduceLegacyReply(char* reply) {
  if (strstr(reply, "[Key") != nullptr || strstr(reply, "[key") != nullptr) {
    char* bracket = strchr(reply, ']');
    // Source and target overlap, which memmove permits; the extra byte carries the terminator
    // along.
    if (bracket != nullptr) memmove(reply, bracket, strlen(bracket) + 1);
  }
  char* equals = strchr(reply, '=');
  if (equals != nullptr) memmove(reply, equals + 1, strlen(equals + 1) + 1);
}

const char* KcsPtUpdateJobFileName(int words, char* const* argv) {
  // The count is tested first, so argv[3] exists when it is returned. These comparisons respect
  // case, unlike the table lookup.
  if (words > 3 && strcmp(argv[1], "update") == 0 && strcmp(argv[2], "-f") == 0) return argv[3];
  return " ";
}

void KcsPtPrintUpdateJob(const char* name, bool reboot) {
  if (reboot) {
    QorctlPrint(
        "QOR1172: Firmware update job for %s is initiated.\nThis firmware update job may take several minutes to "
        "complete depending on the \ncomponent or firmware being updated. To view the progress of the job, use the "
        "\n\"qorctl jobqueue view\" command. After the job is scheduled, the system will automatically reboot.",
        name);
  } else {
    QorctlPrint(
        "QOR987: Firmware update job for %s is initiated.\nThis firmware update job may take several minutes to "
        "complete depending on the \ncomponent or firmware being updated. To view the progress of the job, use the "
        "\n\"qorctl jobqueue view\" command. If the job is scheduled, the system will require a manual reboot.\nTo "
        "reboot the system  manually, use the \"qorctl serveraction powercycle\" command.",
        name);
  }
}

// A status without a case prints nothing here. QORCTL_SYNTAX is one of them: the upload handlers
// return it after printing their own message.
void KcsPtReportStatus(QorctlStatus status) {
  switch (status) {
    case QORCTL_PT_FAILED:
      QorctlError("%s", kUnableToPerform);
      break;
    case QORCTL_PT_TIMEOUT:
      if (SystemLockDownFlag == 1) {
        QorctlError("Corvane is in lockdown mode.");
        // Cleared once reported, so a later timeout gets the ordinary busy message unless the flag
        // is set again.
        SystemLockDownFlag = 0;
      } else {
        QorctlError("Resource currently in use by another process. Please retry again later.");
      }
      break;
    case QORCTL_FILE_TOO_LARGE:
      QorctlError("%s", KCSPT_FILE_TOO_LARGE_TEXT);
      break;
    case QORCTL_REFUSED_BUSY:
      QorctlError("%s", kUnableToPerform);
      break;
    case QORCTL_NOT_SUPPORTED:
      QorctlError("The specified subcommand is not supported in the interface that is \ncurrently being used");
      break;
    case QORCTL_LOCALCONF_DISABLED:
      QorctlError("SWC0245 : Failed to set object value because local configuration using\n QORCTL is disabled.");
      break;
    case QORCTL_REFUSED_OTHER:
      QorctlError("Failed to perform the requested operation");
      break;
    default:
      break;
  }
}

QorctlStatus Qorctl_Kcs_Passthr(int count, char** argv, int index, QorctlExecutionContext* context) {
  // Tested before the table lookup, so no handler runs without the middleware and the caller can
  // take its legacy path.
  if (QorMwCheckAvail() != 0) {
    QOR_TRACE_DEBUG("QOR Middleware not available in the FW, proceeding with legacy implementation\n");
    return QORCTL_MW_UNAVAILABLE;
  }
  // With -d in front the caller counts one word fewer; words is the length of the whole line.
  const int words = count + (index - 1);

  bool handlerAsked = false;
  if (const KcsPtCommandTableEntry* row = KcsPtFindCommand(Kcs_Pt_CommandTable, argv[index])) {
    // The handler gets the words from the subcommand on. For "qorctl -d get X", count is 3 and
    // index 2, so `words` is 4 and the handler sees 2 words, "get" and "X"; without -d, count is
    // again 3 and the handler sees the same two.
    QorctlStatus status = row->handler(context, count - 1, &argv[index]);
    if (status == QORCTL_SUCCESS) return QORCTL_SUCCESS;
    // Any other nonzero status is final: it is reported here and the line is not sent.
    if (status != QORCTL_PASS_THROUGH) {
      KcsPtReportStatus(status);
      return status;
    }
    handlerAsked = true;
  }

  HeapBuffer request = HeapBufferZeroed(KCSPT_REQUEST_SIZE);
  HeapBuffer reply = request ? HeapBufferZeroed(KCSPT_REPLY_SIZE) : nullptr;
  if (!request || !reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    // When a handler had asked for the pass-through, its status is kept even though the buffers
    // could not be had.
    return handlerAsked ? QORCTL_PASS_THROUGH : QORCTL_NO_MEMORY;
  }
  // A line that does not fit is refused: sending a cut command could run a different one.
  if (!KcsPtBuildRequest(words, argv, index, request.get(), KCSPT_REQUEST_SIZE)) {
    QorctlError("The specified command line is too long.");
    return QORCTL_SYNTAX;
  }
  // Only the text and the output are wiped at release: the link stores a read chunk at a 16-bit
  // offset at most, then the terminator, whatever the reply's capacity.
  HeapBufferWrittenAtMost(request, strlen(request.get()) + 1);
  HeapBufferWrittenAtMost(reply, KCSPT_MAX_REPLY + KCSPT_OUTPUT_CHUNK + 1);

  uint32_t start = OSGetTickCount();
  // The cut comes after the request's length was taken for the wipe, so the text behind the cut is
  // still covered.
  bool legacyGet = KcsPtCutLegacyGet(request.get());
  // Reset right before the send, so the extent read afterwards belongs to this command and not to
  // one a handler sent earlier.
  KcsPtReplyExtentForget();
  QorctlStatus status =
      static_cast<QorctlStatus>(QorMwProcessCmd(request.get(), reply.get(), static_cast<uint32_t>(KCSPT_REPLY_SIZE)));
  // The link says how far it wrote; what follows only shortens the text in place.
  HeapBufferWrittenAtMost(reply, KcsPtReplyExtent());
  if (status == QORCTL_SUCCESS) {
    if (legacyGet) KcsPtReduceLegacyReply(reply.get());
    QorctlPrint("%s", reply.get());
    // The output stands and the status stays the controller's; the user learns it is not all.
    if (KcsPtReplyCut()) QorctlNotice("Output truncated at %u bytes.", KCSPT_MAX_REPLY);
  }
  // The text overrides the status: a reply already printed as a success still makes the call
  // return QORCTL_QOR960.
  if (strstr(reply.get(), "QOR960") != nullptr) status = QORCTL_QOR960;
  QOR_TRACE_DEBUG("Total execution time = %u milliseconds\n", OSGetTimeDiff(start));
  if (status == QORCTL_SUCCESS) return QORCTL_SUCCESS;

  // A failure or timeout during an update counts as a started job and returns success. The update
  // subcommand has a table row, so its line gets here only after its handler asked for the
  // pass-through.
  if ((status == QORCTL_PT_FAILED || status == QORCTL_PT_TIMEOUT) && strstr(request.get(), " update ") != nullptr) {
    ReportUpdateJob(request.get(), words, argv);
    return QORCTL_SUCCESS;
  }
  KcsPtReportStatus(status);
  return status;
}
