// Proxy handler of config -f and set -f (see kcspt_proxy_config.h).
#include "kcspt_proxy_config.h"

#include <argtable2.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "handlers/kcspt_config.h"
#include "handlers/kcspt_generichandler.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "inifile.h"
#include "kcspt_relay.h"
#include "kcspt_table.h"
#include "output.h"
#include "refusal.h"
#include "shared_option_tables.h"
#include "syscore_copy.h"
#include "tracelog.h"
#include "xml.h"

// Relays "config -f" and "set -f" to the chassis controller. An ini file is opened on the host,
// and its sections are sent one by one as commands of a single session; a set with a file type can
// instead upload an XML or JSON file, or name a remote share. The host file is checked before
// login, so a bad one opens no session. Session holds the buffers, the session id and the first
// failure, which becomes the result. The option entries are shared globals: one table has to be
// released before the next is built.
int rr_config_numopt_Proxy = 0;

namespace {

constexpr size_t kBufferSize = 270336;
// Leaves ample room for a section command, which is kept under 8184 bytes, together with the
// session id and the step word.
constexpr size_t kLineSize = 32768;
// Marks that no failure has been recorded yet; Result turns it into 0.
constexpr uint32_t kUnset = 0xFFFFFFFFu;
constexpr char kDone[] = "QOR configuration from file completed successfully";
constexpr char kNoFile[] = "Unable to open file.";
constexpr char kNoData[] = "The specified configuration file does not seem to contain valid data";

using Table = std::unique_ptr<void*, void (*)(void**)>;

// A null entry counts as not given. The set table relies on this, as it leaves the -p and -c
// entries null.
bool Given(const arg_str* a) { return a != nullptr && a->count > 0; }
bool Given(const arg_lit* a) { return a != nullptr && a->count > 0; }

// Compares whole words, ignoring case. The option parser also accepts a shortened long option, so
// this is how callers tell a full "--continue" from "--cont".
bool WordIs(int count, char** words, const char* text) {
  for (int i = 0; i < count; ++i) {
    if (words[i] != nullptr && strcasecmp(words[i], text) == 0) return true;
  }
  return false;
}

// The entries array lives on the caller's stack, so it is copied to the heap for the table to
// outlive the call. The stored n is what the release later passes to arg_freetable: 6 for config,
// 4 for set. Building a second table before releasing the first would give the wrong count. Null
// means no memory, and callers test for it.
void** Build(void** entries, int n) {
  rr_config_numopt_Proxy = n;
  void** table = static_cast<void**>(calloc(static_cast<size_t>(n), sizeof(void*)));
  if (table != nullptr) memcpy(table, entries, static_cast<size_t>(n) * sizeof(void*));
  return table;
}

// One relay session: the session id and the first failure.
struct Session {
  HeapBuffer line = HeapBufferZeroed(kLineSize);
  HeapBuffer reply = HeapBufferZeroed(kBufferSize);
  HeapBuffer sid = HeapBufferZeroed(KCSPT_PROXY_SID);
  uint32_t failure = kUnset;
  bool ok() const { return line && reply && sid; }
  // Keeps the first non-zero status and ignores zeros: Fail(0), Fail(1), Fail(194) leaves 1. Steps
  // can therefore report without testing their status first.
  void Fail(uint32_t status) {
    if (failure == kUnset && status != 0) failure = status;
  }
  uint32_t Login(const char* command) {
    snprintf(line.get(), KCSPT_PROXY_LINE, "%s", command);
    return KcsPtPostLoginRequest(line.get(), reply.get(), 0, sid.get());
  }
  // The format must hold exactly one %s, which takes the session id. The reply is cleared first so
  // that a short or missing answer cannot be mistaken for the previous one.
  uint32_t Send(const char* format) {
    snprintf(line.get(), kLineSize, format, sid.get());
    memset(reply.get(), 0, kBufferSize);
    return QorMwProcessCmd_Proxy(line.get(), reply.get(), static_cast<uint32_t>(kBufferSize));
  }
  QorctlStatus Result() const { return static_cast<QorctlStatus>(failure == kUnset ? 0 : failure); }
  // The body runs before the members are freed, so the buffers still exist. explicit_bzero is used
  // because a plain memset just before a free may be optimised away. The null tests cover a
  // session whose allocation failed.
  ~Session() {
    if (line) explicit_bzero(line.get(), kLineSize);
    if (sid) explicit_bzero(sid.get(), KCSPT_PROXY_SID);
  }
};

// Pushes every section of the file; 25097 stops. The first failure (or 0).
uint32_t PushFile(QorctlExecutionContext* context, Session& s, const char* path, const char* mode) {
  IniFile* tree = nullptr;
  if (KcsPtIniFileOpen(path, &tree) != 0) {
    QorctlError("%s", kNoFile);
    return QORCTL_FILE_UNREADABLE;
  }
  // From here the tree is closed on each return, including the early ones in the loop.
  std::unique_ptr<IniFile, uint32_t (*)(IniFile*)> owner(tree, QorctlinifileClose);
  IniSection* section = QorctlinifileGetSection(tree, 0);
  if (section == nullptr) {
    QorctlError("%s", kNoData);
    // A file that opens but has no section is a failure of its own, so an empty configuration is
    // not reported as completed.
    return 17;
  }
  // A rejected section does not stop the push. Sections that answer 0, 1, 194 are all sent and the
  // result is 1. Only monitor mode ends the loop early, and even then a failure seen before it is
  // the one returned.
  uint32_t first = 0;
  for (; section != nullptr; section = section->next) {
    const uint32_t status = configSection_PROXY(context, &section, 1, mode, s.sid.get());
    if (status == KCSPT_PROXY_MONITOR_MODE) return first != 0 ? first : status;
    if (first == 0) first = status;
  }
  return first;
}

}  // namespace

// Fills the shared rr_config_* pointers, which the handlers read after arg_parse. They stay valid
// until QorctlConfigUninit_PROXY runs.
void** QorctlConfigInit_PROXY() {
  rr_config_f = arg_str0("f", nullptr, "", "");
  rr_config_p = arg_lit0("p", nullptr, "");
  rr_config_c = arg_lit0("c", nullptr, "");
  rr_config_continue = arg_lit0(nullptr, "continue", "");
  rr_Config_proxy = arg_lit0("NULL", "proxy", "");
  rr_config_end = arg_end(20);
  void* entries[] = {rr_config_f, rr_config_p, rr_config_c, rr_config_continue, rr_Config_proxy, rr_config_end};
  return Build(entries, 6);
}

void** QorctlSetInit_PROXY() {
  rr_config_f = arg_str0("f", nullptr, "", "");
  // Set has no such options. Clearing the shared pointers makes Given answer false instead of
  // reading entries left by an earlier config table.
  rr_config_p = nullptr;
  rr_config_c = nullptr;
  rr_config_continue = arg_lit0(nullptr, "continue", "");
  rr_Config_proxy = arg_lit0("NULL", "proxy", "");
  rr_config_end = arg_end(20);
  void* entries[] = {rr_config_f, rr_config_continue, rr_Config_proxy, rr_config_end};
  return Build(entries, 4);
}

// arg_freetable frees the entries and free the array that held them. The globals are cleared
// because they pointed at those entries; a later Given then sees null rather than freed memory.
void QorctlConfigUninit_PROXY(void** table) {
  if (table != nullptr) {
    arg_freetable(table, static_cast<size_t>(rr_config_numopt_Proxy));
    free(table);
  }
  rr_config_f = nullptr;
  rr_config_p = nullptr;
  rr_config_c = nullptr;
  rr_config_continue = nullptr;
  rr_Config_proxy = nullptr;
  rr_config_end = nullptr;
}

// Renders the section as one command line, sends it in the caller's session and judges the reply.
// Login and logout are left to the caller, so sid must belong to an open session. *section is read
// but not moved on; PushFile steps through the list itself.
uint32_t configSection_PROXY(QorctlExecutionContext* /*context*/, IniSection** section, uint32_t apply,
                             const char* mode, const char* sid) {
  if (section == nullptr || *section == nullptr || sid == nullptr) return QORCTL_FAILED;
  HeapBuffer line = HeapBufferZeroed(kLineSize);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_PROXY_MIN_REPLY);
  HeapBuffer resolved = HeapBufferZeroed(kBufferSize);
  if (!line || !reply || !resolved) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // Set has no verify form: apply is forced to 1 for it, and the progress text says "Configuring"
  // whatever the caller passed.
  const bool set = strcasecmp(mode, "set") == 0;
  KcsPtSectionCommand one{*section, 1, (*section)->name, 0};
  const std::string text = KcsPtRenderSection(set ? 1 : apply, set ? "set" : "config", one);
  // An empty rendering gets the same answer as one that is too long. The longest text sent is 8183
  // bytes.
  if (text.empty() || text.size() >= KCSPT_PROXY_SECTION_COMMAND) {  // refused whole, never cut
    QorctlError("%s", KCSPT_LINE_TOO_LONG);
    return QORCTL_SYNTAX;
  }
  // Printed without a line end so that SYSCORE_CLEAR_LINE can wipe it before a result or an error
  // takes its place.
  QorctlPrintNoNewline(set || apply != 0 ? "Configuring: [%s]" : "Verifying: [%s]", (*section)->name);
  snprintf(line.get(), kLineSize, "%s --sid %s --export", text.c_str(), sid);
  const uint32_t status = QorMwProcessCmd_Proxy(line.get(), reply.get(), static_cast<uint32_t>(KCSPT_PROXY_MIN_REPLY));
  explicit_bzero(line.get(), kLineSize);  // key values and the session id
  KcsPtResolveReply(reply.get(), resolved.get());
  char code[KCSPT_PROXY_FIELD] = {};
  // A non-zero result means the tag was not found. Without it there is no exit status to judge the
  // section by, so this is treated as no answer, whatever the exchange status was.
  if (xmlHttpExtractXmlData(resolved.get(), code, sizeof code, "<CMDRC>", "</CMDRC>") != 0) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlError("%s", KCSPT_PROXY_NO_RESPONSE);
    return QORCTL_EMX_NO_RESPONSE;
  }
  QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
  // Tested before the general error check, which would turn this code into a plain rejection and
  // let PushFile carry on with the next section.
  if (KcsPtRelayCode(code) == KCSPT_PROXY_MONITOR_MODE) {
    KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
    return KCSPT_PROXY_MONITOR_MODE;
  }
  // A refusal in the output, or a non-zero exit status of the section's command, rejects it.
  const bool error = QorctlReplyRefused(resolved.get(), "ERROR:") || KcsPtRelayCode(code) != 0;
  if (status == 0 && !error) return QORCTL_SUCCESS;
  // Reached when the exchange status is non-zero but neither the text nor the exit status shows an
  // error. A reply that mentions "corvane.alert" then counts as pushed; any other is shown and
  // rejected.
  if (!error && strstr(resolved.get(), "corvane.alert") != nullptr) return QORCTL_SUCCESS;
  KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
  return QORCTL_FAILED;
}

// First sorts the line by its options, then relays it. Results 3 and 4 come back before anything
// is sent, so the caller can still choose another way within the same session.
uint32_t LocalEnumerateSetFileOperationType_PROXY(QorctlExecutionContext* /*context*/, int count, char** words,
                                                  const char* sid) {
  HeapBuffer resolved = HeapBufferZeroed(kBufferSize);
  HeapBuffer reply = HeapBufferZeroed(kBufferSize);
  Table table(QorctlXMLSetconfigInit(), QorctlXMLSetUninit);
  if (!resolved || !reply || !table) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_FAILED;
  }
  // Gives each malformed line the same message and the result 1, which the caller passes on
  // unchanged.
  auto syntax = [] {
    QorctlError("%s", KCSPT_SYNTAX_CONFIG);
    return QORCTL_FAILED;
  };
  if (count > 1 && words[1] != nullptr && strcasecmp(words[1], "copyfromtavor") == 0) return syntax();
  if (arg_parse(count, words, table.get()) > 0) return 3;
  if (!Given(xmlset_f)) return syntax();
  // A bare "--" makes the option parser take the following words as operands, so a line with one
  // is refused.
  for (int i = 0; i < count; ++i) {
    if (words[i] != nullptr && strcmp(words[i], "--") == 0) return syntax();
  }
  const bool share = Given(xmlset_l), user = Given(xmlset_u), password = Given(xmlset_p);
  const bool placement = Given(xmlset_es) || Given(xmlset_rt) || xmlset_wt->count > 0;
  // Without a type, share or placement options make no sense and are a syntax error. Otherwise the
  // line is simply not handled here, and 3 leaves without a message.
  if (!Given(xmlset_t)) return share || user || placement ? syntax() : 3;
  const char* type = xmlset_t->sval[0];
  // An ini file goes through the section push, which has no place for a share, placement or
  // preview, so these are refused rather than dropped. Plain "-t ini -f a.ini" yields 4.
  if (strcasecmp(type, "ini") == 0) return share || user || placement || xmlset_pview->count > 0 ? syntax() : 4;
  if (strcasecmp(type, "xml") != 0 && strcasecmp(type, "json") != 0) return syntax();
  if (!KcsPtSetShareCredentialsOk(share, user, password)) return QORCTL_FAILED;
  char joined[KCSPT_PROXY_LINE] = {};
  if (!KcsPtJoinedCommand(count, words, joined, sizeof joined)) return QORCTL_FAILED;
  HeapBuffer line = HeapBufferZeroed(kLineSize);
  if (!line) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_FAILED;
  }
  // The format takes the joined command and then the session id. The returned status covers only
  // the exchange; what the controller said is in resolved, which callers must check as well. Both
  // buffers are cleared so that one reply does not run into the next.
  auto send = [&](const char* format) {
    snprintf(line.get(), kLineSize, format, joined, sid);
    memset(reply.get(), 0, kBufferSize);
    const uint32_t status = QorMwProcessCmd_Proxy(line.get(), reply.get(), static_cast<uint32_t>(kBufferSize));
    explicit_bzero(line.get(), kLineSize);  // the share password and the session id
    memset(resolved.get(), 0, kBufferSize);
    KcsPtResolveReply(reply.get(), resolved.get());
    return status;
  };
  uint32_t result = QORCTL_SUCCESS;
  if (share) {
    const uint32_t status = send("%s --sid %s --export");
    // With false the text is not shown by this call, so plain output is printed below, and only
    // when there is some and it is not a bare "<RC>" answer.
    const uint32_t code = KcsPtGenericDisplayContent(resolved.get(), false, nullptr);
    const bool output = code == 0 && strstr(resolved.get(), "<RC>") == nullptr && resolved.get()[0] != '\0';
    if (output) QorctlPrint("%s", resolved.get());
    // A failed exchange, a refused reply or an error text is no import.
    if (status != 0 || code != 0 || (output && QorctlReplyRefused(resolved.get(), "ERROR"))) result = QORCTL_FAILED;
  } else {
    HeapBuffer file = HeapBufferZeroed(KCSPT_PROXY_UPLOAD_MAX);
    if (!file) {
      QorctlError("%s", KCSPT_NO_MEMORY);
      return QORCTL_FAILED;
    }
    QorctlPrint("Please wait while qorctl transfers the file.");
    if (KCSPtSendFile(xmlset_f->sval[0], reinterpret_cast<uint8_t*>(file.get())) != 0) return QORCTL_FAILED;
    // The order is fixed: the file is uploaded, this line binds it to the command as "XMLIMPORT",
    // and the --export line then runs the import on it.
    snprintf(line.get(), kLineSize, "%s --sid %s --putfilename %s --importfile", joined, sid, "XMLIMPORT");
    memset(reply.get(), 0, kBufferSize);
    QorMwProcessCmd_Proxy(line.get(), reply.get(), static_cast<uint32_t>(kBufferSize));
    QorctlPrint("File transferred successfully. Initiating the import operation.");
    if (send("%s --sid %s --export") != 0) return QORCTL_FAILED;
    if (KcsPtGenericDisplayContent(resolved.get(), true, nullptr) != 0) return QORCTL_FAILED;
    // The display call can return 0 for a reply whose text is still a refusal, so the text is
    // searched too.
    if (QorctlReplyRefused(resolved.get(), "ERROR")) {
      QorctlPrint("%s", resolved.get());
      result = QORCTL_FAILED;
    }
  }
  explicit_bzero(joined, sizeof joined);
  return result;
}

// The host file of a relayed set -f, checked before the relay session begins: the ini of the
// plain form or of -t ini, the XML or JSON file of -t xml/json (none with a share, -l).
QorctlStatus CheckSetFile(int count, char** words, bool plain) {
  if (plain) return Given(rr_config_f) ? QorctlCheckInputFile(QORCTL_ROAD_PROXY_CONFIG_INI, rr_config_f->sval[0]) : 0;
  Table typed(QorctlXMLSetconfigInit(), QorctlXMLSetUninit);
  // A line that does not parse, lacks -f or a type, or names a share has no host file to check
  // here. Success only means that the check has nothing to say; the typed handler judges such a
  // line after login.
  if (!typed || arg_parse(count, words, typed.get()) > 0 || !Given(xmlset_f) || !Given(xmlset_t) || Given(xmlset_l))
    return QORCTL_SUCCESS;
  const char* type = xmlset_t->sval[0];
  if (strcasecmp(type, "ini") == 0) return QorctlCheckInputFile(QORCTL_ROAD_PROXY_CONFIG_INI, xmlset_f->sval[0]);
  if (strcasecmp(type, "xml") == 0 || strcasecmp(type, "json") == 0)
    return QorctlCheckInputFile(QORCTL_ROAD_PROXY_SET_XMLJSON, xmlset_f->sval[0]);
  return QORCTL_SUCCESS;
}

// Tries the plain set table first. If that parse fails, the line may be a typed form, which
// LocalEnumerateSetFileOperationType_PROXY parses with its own table. An answer of 4 brings it
// back here for the ini push, using the -f value that the first parse had already stored.
QorctlStatus QorctlSet_Function(QorctlExecutionContext* context, int count, char** words) {
  Table table(QorctlSetInit_PROXY(), QorctlConfigUninit_PROXY);
  Session s;
  if (!table || arg_nullcheck(table.get()) != 0 || !s.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // count - 1 leaves out the closing "--proxy" word, here and in the calls below.
  const bool plain = arg_parse(count - 1, words, table.get()) == 0;
  if (const QorctlStatus bad = CheckSetFile(count - 1, words, plain); bad != QORCTL_SUCCESS) return bad;
  // Starts at 4, the value that means "go on with the ini push", so a plain line and a typed ini
  // line continue alike.
  uint32_t typed = 4;
  if (const uint32_t rc = s.Login("qorctl set --proxy"); rc != 0) {
    s.Fail(QORCTL_FAILED);
  } else if (!plain &&
             (typed = LocalEnumerateSetFileOperationType_PROXY(context, count - 1, words, s.sid.get())) != 4) {
    // 0 and 1 pass through, and Fail ignores the 0. The remaining answer, 3 for a line nobody
    // handled, becomes 19.
    s.Fail(typed == 0 || typed == 1 ? typed : 19);
  } else if (Given(rr_config_continue) && !WordIs(count - 1, words, "--continue")) {
    // Reached when the parser accepted a shortened form of the option, such as "--cont"; only the
    // full word is allowed.
    QorctlError("%s", KCSPT_SYNTAX_CONFIG);
    s.Fail(QORCTL_SYNTAX);
  } else if (!Given(rr_config_f)) {
    s.Fail(19);
  } else {
    s.Fail(PushFile(context, s, rr_config_f->sval[0], "set"));
  }
  s.Send("qorctl set --sid %s --logout");
  return s.Result();
}

QorctlStatus QorctlConfig_PROXY(QorctlExecutionContext* context, int count, char** words) {
  if (words == nullptr || count < 2) return QORCTL_PASS_THROUGH;
  // The final true selects the relay mode of the shared config code, and count - 1 hides "--proxy"
  // from it.
  return KcsPtConfigForm(context, count - 1, words, true);
}

// Serves both the "config" and the "set" row. Lines without an "-f" word return pass-through
// before any table or session is made, so the generic relay gets them untouched.
QorctlStatus QorctlSet_PROXY(QorctlExecutionContext* context, int count, char** words) {
  if (words == nullptr || count < 2 || words[0] == nullptr) return QORCTL_PASS_THROUGH;
  const bool config = strcasecmp(words[0], "config") == 0;
  if (!config && strcasecmp(words[0], "set") != 0) return QORCTL_PASS_THROUGH;
  if (!WordIs(count - 1, words, "-f")) return QORCTL_PASS_THROUGH;
  if (!config) {
    const QorctlStatus status = QorctlSet_Function(context, count, words);
    // A failure leaves before the completion message, which is thus printed only when the whole
    // set succeeded.
    if (status != QORCTL_SUCCESS) return status;
    QorctlPrint("%s", kDone);
    return QORCTL_SUCCESS;
  }
  Table table(QorctlConfigInit_PROXY(), QorctlConfigUninit_PROXY);
  if (!table || arg_nullcheck(table.get()) != 0) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  if (arg_parse(count - 1, words, table.get()) > 0) return 19;
  if (Given(rr_config_continue) && !WordIs(count - 1, words, "--continue")) {
    QorctlError("%s", KCSPT_SYNTAX_CONFIG);
    return QORCTL_SYNTAX;
  }
  const bool removePasswords = Given(rr_config_p);
  const std::string path = Given(rr_config_f) ? rr_config_f->sval[0] : "";
  // Checked before the Session is made, so a rejected file costs no login and needs no logout.
  if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_PROXY_CONFIG_INI, path.c_str()); bad != QORCTL_SUCCESS)
    return bad;
  Session s;
  if (!s.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  if (s.Login("qorctl config --proxy") != 0) {
    s.Fail(QORCTL_FAILED);
  } else if (const uint32_t rc = s.Send("qorctl getconfig -g corvaneinfo --sid %s --export"); rc != 0) {
    // Shows the controller's reason for refusing the session check. If this buffer cannot be had,
    // the failure is still recorded, just without the text.
    HeapBuffer resolved = HeapBufferZeroed(kBufferSize);
    if (resolved) {
      KcsPtResolveReply(s.reply.get(), resolved.get());
      KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
    }
    s.Fail(QORCTL_FAILED);  // the file is not pushed, and that is no success
  } else {
    const uint32_t status = PushFile(context, s, path.c_str(), "config");
    s.Fail(status);
    // Printed only when each section returned 0; with one rejected section the others stay pushed
    // but the message is withheld.
    if (status == 0) QorctlPrint("%s", kDone);
  }
  // The logout status is not passed to Fail, so it cannot change the result of the push.
  s.Send("qorctl config --sid %s --logout");
  // Has to come after the push, which reads the passwords from this same file.
  if (removePasswords) QorctlConfigRemovePasswordsFromFile(path.c_str());
  return s.Result();
}
