// The proxy dispatcher, its command table and the generic relay (see kcspt_proxy.h).
#include "kcspt_proxy.h"

#include <argtable2.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "handlers/kcspt_generichandler.h"
#include "heapbuffer.h"
#include "kcspt_relay.h"
#include "kcspt_table.h"
#include "output.h"
#include "proxy/kcspt_proxy_config.h"
#include "proxy/kcspt_proxy_getconfig.h"
#include "proxy/kcspt_proxy_logs.h"
#include "proxy/kcspt_proxy_ssl.h"
#include "proxy/kcspt_proxy_uploads.h"
#include "refusal.h"
#include "syscore_copy.h"
#include "syscore_reset.h"
#include "tracelog.h"
#include "xml.h"

// Each row joins with its proxy handler; until then the subcommand goes to the generic relay.
const KcsPtCommandTableEntry Kcs_Pt_CommandTable_PROXY[] = {
    {"chassislog", Qorctlchassislog_PROXY, 0x100},
    {"usercertupload", QorctlUsercertupload_PROXY, 0x100},
    {"krbkeytabupload", QorctlKrbkeytabupload_PROXY, 0x100},
    {"sshpkauth", QorctlPKSSHAuthKeyFileUpload_PROXY, 0x100},
    {"qordump", QorctlQorDump_PROXY, 0x100},
    {"getqorlog", QorctlGetQorLog_PROXY, 0x100},
    {"fwupdate", QorctlFwupdate_PROXY, 0x100},
    {"sslcertdownload", QorctlSslcertdownload_PROXY, 0x100},
    {"sslcertupload", QorctlSslcertupload_PROXY, 0x100},
    {"sslkeyupload", KcsPtSslkeyupload_PROXY, 0x100},
    {"sslcsrgen", QorctlSslcsrgen_PROXY, 0x100},
    {"get", QorctlGetCmdFileOp_PROXY, 0x100},
    {"getconfig", QorctlGetCmdFileOp_PROXY, 0x100},
    {"config", QorctlSet_PROXY, 0x100},
    {"set", QorctlSet_PROXY, 0x100},
    {nullptr, nullptr, 0},
};

namespace {

// A relay line: the relay command, the session id and the step ("--export", "--logout").
constexpr size_t kRelayLineSize = KCSPT_PROXY_LINE + KCSPT_PROXY_SID + 16;

// Looks at argv[0 .. proxyAt - 1], the program name included, and skips null entries because
// strcasecmp needs a real string. One hit sends the whole line to the generic relay, even when its
// subcommand has a row.
bool AnyHelpWord(int proxyAt, char* const* argv) {
  for (int i = 0; i < proxyAt; ++i) {
    if (argv[i] != nullptr && strcasecmp(argv[i], "help") == 0) return true;
  }
  return false;
}

}  // namespace

// Only a missing answer has a text of its own here; the refusals share the local dispatcher's
// wording. A status that ends in default prints nothing, so the function that returned it has to
// print any message the user should see.
void KcsPtProxyReportStatus(QorctlStatus status) {
  switch (status) {
    case QORCTL_EMX_NO_RESPONSE:
      QorctlError("%s", KCSPT_PROXY_NO_RESPONSE);
      break;
    case QORCTL_REFUSED_BUSY:
    case QORCTL_NOT_SUPPORTED:
    case QORCTL_LOCALCONF_DISABLED:
    case QORCTL_REFUSED_OTHER:
      KcsPtReportStatus(status);  // the local dispatcher's texts
      break;
    default:
      break;
  }
}

QorctlStatus Qorctl_Generic_Passthr_PROXY(int proxyAt, char** argv, int index, QorctlExecutionContext* context) {
  // Checked ahead of the table lookup: with a non-zero result no handler runs and no relay line is
  // sent.
  if (QorMwCheckAvail() != 0) {
    QOR_TRACE_DEBUG("QOR Middleware not available in the FW\n");
    return QORCTL_MW_UNAVAILABLE;
  }
  return Qorctl_Proxy_Passthr(proxyAt, argv, index, context);
}

// For "qorctl set -f a.ini --proxy", proxyAt is 4 and index is 1. The handler gets 4 - 1 + 1 = 4
// words, "set" to "--proxy"; the generic relay gets the first 4 words of argv, "qorctl" to
// "a.ini", without "--proxy".
QorctlStatus Qorctl_Proxy_Passthr(int proxyAt, char** argv, int index, QorctlExecutionContext* context) {
  // Starting from pass-through lets a help line, a subcommand without a row and a handler that
  // declines all reach the relay through the same test below. A handler's real failure skips the
  // relay, so the command is not run a second time.
  QorctlStatus status = QORCTL_PASS_THROUGH;
  if (!AnyHelpWord(proxyAt, argv)) {
    if (const KcsPtCommandTableEntry* row = KcsPtFindCommand(Kcs_Pt_CommandTable_PROXY, argv[index])) {
      status = row->handler(context, proxyAt - index + 1, &argv[index]);
      if (status == QORCTL_SUCCESS) return QORCTL_SUCCESS;
    }
  }
  if (status == QORCTL_PASS_THROUGH) {
    status = KcsPtGenericFunction(context, proxyAt, argv);
    if (status == QORCTL_SUCCESS) return QORCTL_SUCCESS;
  }
  KcsPtProxyReportStatus(status);
  return status;
}

// The words {"/x/qorctl", "-d", "get", "a b", ""} become: qorctl get "a b" "". Word 0 is replaced
// whatever it holds, so a path to the program is never relayed. *mac is set while scanning, so it
// is valid even when the result is false.
bool KcsPtRebuildRelayCommand(int count, char* const* words, char* out, size_t size, bool* mac) {
  *mac = false;
  std::string text;
  bool debugDropped = false;
  for (int i = 0; i < count; ++i) {
    const char* word = words[i] != nullptr ? words[i] : "";
    if (strcasecmp(word, "getmacaddress") == 0) *mac = true;
    if (i == 0) {
      text += "qorctl ";
      continue;
    }
    if (i == 1 && !debugDropped && strcmp(word, "-d") == 0) {
      debugDropped = true;
      continue;
    }
    // The quotes keep the word boundaries: without them an empty word would vanish from the
    // relayed line and a word with a blank would arrive as two.
    if (word[0] == '\0') text += "\"\"";
    else if (strchr(word, ' ') != nullptr) text += std::string("\"") + word + "\"";
    else text += word;
    if (i + 1 < count) text += ' ';
  }
  // The text needs one byte more than its length for the end mark: with size 10, nine characters
  // fit and ten are refused. On refusal nothing is written to out.
  if (text.size() >= size) return false;
  memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// Runs one session: login fills sid, the --export line runs the command, its output is shown or
// fetched, and the --logout line ends the session. The buffers and the option table free
// themselves on each return.
QorctlStatus KcsPtGenericFunction(QorctlExecutionContext* /*context*/, int count, char** words) {
  std::unique_ptr<void*, void (*)(void**)> table(KcsPtGenericuploadInit(), KcsPtGenericuploadUninit);
  if (table != nullptr && kcspt_Genericupload_f != nullptr && kcspt_Genericupload_f->count > 0) {
    const char* name = LgetFNfromPATH_Proxy(kcspt_Genericupload_f->sval[0]);
    QOR_TRACE_DEBUG("Upload file name: %s\n", name != nullptr ? name : "");
  }
  HeapBuffer line = HeapBufferZeroed(kRelayLineSize);
  HeapBuffer relay = HeapBufferZeroed(KCSPT_PROXY_LINE);
  HeapBuffer sid = HeapBufferZeroed(KCSPT_PROXY_SID);
  HeapBuffer loginReply = HeapBufferZeroed(KCSPT_PROXY_MIN_REPLY);
  if (!table || !line || !relay || !sid || !loginReply) {
    QOR_TRACE_ERROR("No memory for the relay\n");
    return QORCTL_NO_MEMORY;
  }
  bool mac = false;
  // The login line must fit its buffer with " --hostID <address> --proxy": a cut line would run a
  // different command on the chassis, so a longer one is refused before anything is sent.
  if (!KcsPtRebuildRelayCommand(count, words, relay.get(), KCSPT_PROXY_LINE, &mac)) {
    QorctlError("%s", KCSPT_LINE_TOO_LONG);
    return QORCTL_SYNTAX;
  }
  snprintf(line.get(), kRelayLineSize, "%s --proxy", relay.get());
  // The session id written to sid here is what the later lines carry. After a failed login there
  // is no session to use, so the function leaves without sending the command.
  uint32_t status = KcsPtPostLoginRequest(line.get(), loginReply.get(), 0, sid.get());
  if (status != 0) {
    QOR_TRACE_DEBUG("Login Request Failed\n");
    return static_cast<QorctlStatus>(status);
  }

  HeapBuffer reply = HeapBufferZeroed(KCSPT_PROXY_REPLY);
  HeapBuffer resolved = reply ? HeapBufferZeroed(KCSPT_PROXY_REPLY) : nullptr;
  if (!reply || !resolved) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // The line cannot be cut: " --sid " takes 7 bytes and " --export" 9, which is the 16 added in
  // kRelayLineSize, and the two buffers' own end marks leave room for the final one. "--logout" is
  // as long as "--export".
  snprintf(line.get(), kRelayLineSize, "%s --sid %s %s", relay.get(), sid.get(), "--export");
  status = QorMwProcessCmd_Proxy(line.get(), reply.get(), KCSPT_PROXY_REPLY);
  KcsPtResolveReply(reply.get(), resolved.get());

  char field[KCSPT_PROXY_FIELD];
  uint32_t capability = 0;
  // The command's own reply is asked first and the login reply only when that has no such tag.
  // With the tag in neither, capability stays 0 and field is not read.
  if (xmlHttpExtractXmlData(reply.get(), field, sizeof field, "<CAPABILITY>", "</CAPABILITY>") == 0 ||
      xmlHttpExtractXmlData(loginReply.get(), field, sizeof field, "<CAPABILITY>", "</CAPABILITY>") == 0)
    capability = KcsPtRelayCode(field);

  // The view flag keeps its value during the first transfer and is cleared before the optional
  // second one, so the two passes run under different settings and the flag does not stay set for
  // later code.
  auto fetch = [&](bool twiceForMac) {
    QorctlTransferOutputByChunks_PROXY(sid.get());
    gProxy_Cmd_Chassislog_View_i = 0;
    if (twiceForMac) QorctlTransferOutputByChunks_PROXY(sid.get());
  };
  if (capability == 1) {
    gProxy_Cmd_Chassislog_View_i = 1;
    // A failed exchange leaves nothing to fetch, so the reply text is shown instead; the same
    // choice is made below for the other capabilities.
    if (status != 0) KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
    else fetch(mac);
  } else if (status != 0) {
    KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
  } else if (gProxy_Cmd_Chassislog_View_i != 0) {
    fetch(mac);
  } else if (mac) {
    QorctlTransferOutputByChunks_PROXY(sid.get());
  } else {
    KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
  }

  // The reply buffer is used again, so the command's output is cleared before the logout answer
  // arrives. The status below then replaces the command's, whose outcome has already been shown.
  memset(reply.get(), 0, KCSPT_PROXY_REPLY);
  snprintf(line.get(), kRelayLineSize, "%s --sid %s %s", relay.get(), sid.get(), "--logout");
  status = QorMwProcessCmd_Proxy(line.get(), reply.get(), KCSPT_PROXY_REPLY);
  return static_cast<QorctlStatus>(status);
}

QorctlStatus QorctlQorReset_PROXY(QorctlExecutionContext* /*context*/, int count, char** words) {
  HeapBuffer line = HeapBufferZeroed(kRelayLineSize);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_PROXY_REPLY);
  HeapBuffer joined = HeapBufferZeroed(KCSPT_PROXY_LINE);
  HeapBuffer sid = HeapBufferZeroed(KCSPT_PROXY_SID);
  if (!line || !reply || !joined || !sid) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_FAILED;
  }
  // A negative count would turn into a huge unsigned number, so it is taken as no words.
  uint32_t n = count > 0 ? static_cast<uint32_t>(count) : 0;
  const bool wait = KcsPtTakeWait(&n, words);
  std::string text;
  // Joined after KcsPtTakeWait, with n as that call left it. The loop also ends at the first null
  // word, and the blank goes before each word but the first.
  for (uint32_t i = 0; i < n && words[i] != nullptr; ++i) text += (i > 0 ? " " : "") + std::string(words[i]);
  if (text.size() >= KCSPT_PROXY_LINE) {
    QorctlError("%s", KCSPT_LINE_TOO_LONG);
    return QORCTL_FAILED;
  }
  memcpy(joined.get(), text.c_str(), text.size() + 1);
  snprintf(line.get(), kRelayLineSize, "qorctl %s --proxy", joined.get());
  uint32_t status = KcsPtPostLoginRequest(line.get(), reply.get(), 0, sid.get());
  if (status == 0) {
    memset(line.get(), 0, kRelayLineSize);
    memset(reply.get(), 0, KCSPT_PROXY_REPLY);
    snprintf(line.get(), kRelayLineSize, "qorctl %s --sid %s --export", joined.get(), sid.get());
    status = QorMwProcessCmd_Proxy(line.get(), reply.get(), KCSPT_PROXY_REPLY);
    if (status == 0) {
      // The order of the tests matters: syscore_CorvaneStatus is called only when the reply holds
      // no refusal and the wait was asked for.
      if (!QorctlReplyRefused(reply.get(), "ERROR") && wait && syscore_CorvaneStatus() == 0) {
        QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
        QorctlPrint("%s", KCSPT_RESET_DONE);
      } else {
        QorctlPrint("%s", KCSPT_RESET_INITIATED);
      }
      return QORCTL_SUCCESS;
    }
  }
  if (status == QORCTL_PT_FAILED) {  // the controller went away before it answered: the reset runs
    QorctlPrint("%s", KCSPT_RESET_INITIATED);
    return QORCTL_SUCCESS;
  }
  // The other failures are reported here and folded into the single code 1, so the caller does not
  // see the relay's own status.
  KcsPtReportFailure(status);
  return QORCTL_FAILED;
}
