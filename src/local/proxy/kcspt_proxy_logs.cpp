// Proxy chassis log, dump, getqorlog and fwupdate handlers (see kcspt_proxy_logs.h).
#include "kcspt_proxy_logs.h"

#include <argtable2.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "handlers/kcspt_fileoutput.h"
#include "handlers/kcspt_generichandler.h"
#include "heapbuffer.h"
#include "kcspt_proxy_tavor.h"
#include "kcspt_relay.h"
#include "kcspt_table.h"
#include "linux/qorctl_lnx.h"
#include "output.h"
#include "refusal.h"
#include "replacefile.h"
#include "syscore_copy.h"
#include "tracelog.h"
#include "xml.h"

// Relays chassislog, qordump, getqorlog and fwupdate to the chassis controller. The Init functions
// build argtable2 tables whose options live in the globals here, and the handlers parse the line
// into them. Chassislog and dump then log in through RelaySession, start the command, fetch
// numbered pieces until one carries the end flag, ask for the stored output to be removed, and log
// out. RelaySession owns the buffers and the first failure. Several forms return
// QORCTL_PASS_THROUGH, which leaves the line to the generic relay; fwupdate sends nothing itself.
arg_lit* proxy_rr_chassislog_i = nullptr;
arg_str* proxy_rr_chassislog_a = nullptr;
arg_str* proxy_rr_chassislog_b = nullptr;
arg_str* proxy_rr_chassislog_c = nullptr;
arg_str* proxy_rr_chassislog_e = nullptr;
arg_str* proxy_rr_chassislog_n = nullptr;
arg_int* proxy_rr_chassislog_q = nullptr;
arg_str* proxy_rr_chassislog_r = nullptr;
arg_str* proxy_rr_chassislog_s = nullptr;
arg_lit* proxy_rr_chassislog_m = nullptr;
arg_str* proxy_rr_chassislog_f = nullptr;
arg_str* proxy_rr_chassislog_l = nullptr;
arg_str* proxy_rr_chassislog_u = nullptr;
arg_str* proxy_rr_chassislog_p = nullptr;
arg_lit* proxy_rr_chassislog_proxy = nullptr;
arg_str* proxy_rr_chassislog_z = nullptr;
struct arg_end* proxy_rr_chassislog_end = nullptr;
// Set by whichever chassislog Init ran last and read by ProxyQorctlChassislogUninit. The view and
// export tables share this count and several option globals, so only one of them may exist at a
// time.
int proxy_rr_chassislog_numopt = 0;

arg_int* proxy_rr_getqorlog_c = nullptr;
arg_int* proxy_rr_getqorlog_s = nullptr;
arg_lit* proxy_rr_getqorlog_m = nullptr;
arg_lit* proxy_rr_getqorlog_proxy = nullptr;
struct arg_end* proxy_rr_getqorlog_end = nullptr;
int proxy_rr_getqorlog_numopt = 0;

arg_lit* proxy_rr_fwupdate_option_p = nullptr;
arg_lit* proxy_rr_fwupdate_option_u = nullptr;
arg_lit* proxy_rr_fwupdate_option_g = nullptr;
arg_lit* proxy_rr_fwupdate_option_f = nullptr;
arg_str* proxy_rr_fwupdate_option_v = nullptr;
arg_lit* proxy_rr_fwupdate_option_s = nullptr;
arg_str* proxy_rr_fwupdate_option_a = nullptr;
arg_str* proxy_rr_fwupdate_option_d = nullptr;
arg_lit* proxy_rr_fwupdate_proxy = nullptr;
arg_str* proxy_rr_fwupdate_option_m = nullptr;
arg_lit* proxy_rr_fwupdate_option_dcfg = nullptr;
struct arg_end* proxy_rr_fwupdate_end = nullptr;
int proxy_rr_fwupdate_numopt = 0;

namespace {

using Table = std::unique_ptr<void*, void (*)(void**)>;

constexpr size_t kCommandSize = 1024;
// Room for a command, the session id and the fixed words around them, such as "--sid" and
// "--export".
constexpr size_t kLineSize = KCSPT_PROXY_LINE + KCSPT_PROXY_SID + 64;
constexpr size_t kMaxFwupdatePath = 256;
// The failure field holds this value until the first Fail.
constexpr uint32_t kUnset = 0xFFFFFFFFu;
constexpr QorctlStatus kRefused = 19;  // a chassislog form this handler does not know

constexpr char kUnable[] = "Unable to perform requested operation.";
constexpr char kCouldNotOpen[] = "Could not open a file in the specified path";
constexpr char kCannotAppend[] = "Unable to open file on this system";
constexpr char kExported[] = "Chassislog exported successfully.";
constexpr char kPathTooLong[] = "Specified path is too long.";
constexpr char kNoLocalImage[] =
    "The -p option is not currently supported for remote QORCTL and the operating\nsystem being used.";
// The export animation by piece number modulo 4.
constexpr const char* kExporting[] = {"Exporting log....", "Exporting log.", "Exporting log..", "Exporting log..."};

// The exchange with the controller failed or ran out of time.
bool LinkFailure(uint32_t status) { return status == QORCTL_PT_FAILED || status == QORCTL_PT_TIMEOUT; }

// Sends one relay line into a cleared reply buffer.
uint32_t SendLine(const char* line, char* reply, size_t capacity) {
  // Cleared first, because an empty buffer is how the piece loops recognise that nothing came.
  memset(reply, 0, capacity);
  return QorMwProcessCmd_Proxy(line, reply, static_cast<uint32_t>(capacity));
}

// A piece the relay cannot use: "<RC>" missing, not 0, or no output. Fetching on would ask the
// chassis for the same nothing again and again.
bool PieceHoldsNothing(const char* piece, uint32_t* code) {
  *code = 1;
  // The caller's code starts as 1, so a reply without "<RC>" and one with an "<RC>" of 0 but no
  // output both report 1. An "<RC>" of 5 reports 5.
  uint32_t rc = 0;
  if (!KcsPtReplyCode(piece, &rc)) return true;
  if (rc != 0) {
    *code = rc;
    return true;
  }
  return strstr(piece, "<CMDOUTPUT>") == nullptr;
}

// The state of one relay session of a handler: buffers, session id, the first failure.
struct RelaySession {
  // Any of the buffers may be null after construction; ok() must hold before another method is
  // called.
  HeapBuffer line = HeapBufferZeroed(kLineSize);
  HeapBuffer sid = HeapBufferZeroed(KCSPT_PROXY_SID);
  HeapBuffer reply = HeapBufferZeroed(KCSPT_PROXY_MIN_REPLY);
  // The piece as received. SendPiece fills it, and the caller expands it into resolved, which has
  // the same size.
  HeapBuffer piece = HeapBufferZeroed(KCSPT_CHASSISLOG_PIECE);
  HeapBuffer resolved = HeapBufferZeroed(KCSPT_CHASSISLOG_PIECE);
  uint32_t failure = kUnset;

  bool ok() const { return line && sid && reply && piece && resolved; }
  void Fail(uint32_t status) {
    // Later failures do not replace the first one, so a failing clean-up cannot hide what went
    // wrong before it.
    if (failure == kUnset) failure = status;
  }
  // The logout's (or the last line's) status unless something failed before.
  QorctlStatus Result(uint32_t last) const { return static_cast<QorctlStatus>(failure != kUnset ? failure : last); }

  // Writes a line (format with %s for the session id where it has one) and sends it.
  uint32_t Login(const char* command) {
    // The login line is the command with "--proxy" at its end. On success the session id is left
    // in sid, where the following lines pick it up.
    snprintf(line.get(), kLineSize, "%s --proxy", command);
    memset(reply.get(), 0, KCSPT_PROXY_MIN_REPLY);
    return KcsPtPostLoginRequest(line.get(), reply.get(), 0, sid.get());
  }
  uint32_t Send(const char* format, const char* command = nullptr) {
    // With a command the format needs two %s, the command first and the session id second; without
    // one it needs a single %s for the id.
    if (command != nullptr) snprintf(line.get(), kLineSize, format, command, sid.get());
    else snprintf(line.get(), kLineSize, format, sid.get());
    return SendLine(line.get(), reply.get(), KCSPT_PROXY_MIN_REPLY);
  }
  uint32_t SendPiece(const char* name, uint32_t i) {
    // Pieces are asked for by number, for example "qorctl gimmelog 3 --sid S --export" for the
    // fourth one.
    snprintf(line.get(), kLineSize, "qorctl %s %u --sid %s --export", name, i, sid.get());
    uint32_t status = SendLine(line.get(), piece.get(), KCSPT_CHASSISLOG_PIECE);
    // Leaves an empty target for the caller's KcsPtResolveReply, so that no text of the previous
    // piece can show through.
    memset(resolved.get(), 0, KCSPT_CHASSISLOG_PIECE);
    return status;
  }
  ~RelaySession() {
    // The line usually holds the session id, and it may be null when its allocation failed.
    if (line) explicit_bzero(line.get(), kLineSize);
  }
};

// ---- chassislog ----

struct Chassislog : RelaySession {
  // The rebuilt command without the session id. It is kept apart from line because it is used
  // twice, for the login and for the line that starts the command, and line is overwritten in
  // between.
  char command[kCommandSize] = {};
  std::unique_ptr<QorctlCollectedText> page;  // view --more only

  // Appends a piece's output to the page text; false once it is full (the rest is dropped).
  bool Collect(const char* output) {
    if (page->Append(output)) return true;
    QOR_TRACE_ERROR("Chassis log over %zu bytes: the rest is not shown\n", KCSPT_CHASSISLOG_PAGE_TEXT - 1);
    return false;
  }

  // Fetches pieces from number 0 until one carries the end flag, an empty one comes or a step
  // fails. Without page each piece is printed as it arrives; with page it is collected and Finish
  // shows the whole text.
  void ViewPieces() {
    for (uint32_t i = 0;; ++i) {
      const uint32_t status = SendPiece("gimmelog", i);
      // Tested before the empty piece: a broken link can also leave the buffer empty, and that
      // would pass for the end of the log.
      if (LinkFailure(status)) {
        QorctlError("%s", kUnable);
        Fail(status);
        return;
      }
      if (piece.get()[0] == '\0') {
        // An empty first piece is a failure, as no log came at all. An empty later one simply ends
        // the log.
        if (i == 0) {
          QorctlError("%s", kUnable);
          Fail(QORCTL_FAILED);
        }
        return;
      }
      KcsPtResolveReply(piece.get(), resolved.get());
      if (status != 0 || QorctlReplyRefused(resolved.get(), "ERROR:")) {
        KcsPtGenericDisplayContent(resolved.get(), true, nullptr);
        // A refusal can arrive with status 0, and recording 0 would make the run look successful,
        // so it is replaced by QORCTL_FAILED.
        Fail(status != 0 ? status : static_cast<uint32_t>(QORCTL_FAILED));
        return;
      }
      uint32_t code = 0;
      if (PieceHoldsNothing(resolved.get(), &code)) {
        QOR_TRACE_ERROR("Chassis log piece %u holds no output\n", i);
        QorctlError("%s", kUnable);
        Fail(code);
        return;
      }
      uint32_t done = 0;
      // Printing is switched off when page exists. The call also reduces resolved to its output
      // text, which Collect then appends, so the order of these two lines matters.
      KcsPtGenericDisplayContent(resolved.get(), !page, &done);
      // A full page ends the fetching without a failure: what was collected is still shown.
      if (page && !Collect(resolved.get())) return;
      if (done != 0) return;
    }
  }

  // The pieces are appended to the file beside the host file (out), which replaces it once the
  // last piece came.
  void ExportPieces(OSReplaceFile* out) {
    // The path of the new file, not of the host file the user named.
    const char* path = OSReplaceFilePath(out);
    for (uint32_t i = 0;; ++i) {
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      // The index runs 0, 1, 2, 3, 0 and so on, so the dots grow and start again while the line is
      // rewritten in place.
      QorctlPrintNoNewline("%s", kExporting[i % 4]);
      const uint32_t status = SendPiece("gimmelog", i);
      if (LinkFailure(status)) {
        QorctlError("%s", kUnable);
        Fail(status);
        return;
      }
      if (status != 0) {
        if (piece.get()[0] != '\0') {
          QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
          KcsPtGenericDisplayContent(piece.get(), true, nullptr);
        }
        Fail(QORCTL_FAILED);
        return;
      }
      if (piece.get()[0] == '\0') {  // a lost piece, the first or a later one: the file is not whole
        QorctlError("%s", kUnable);
        Fail(QORCTL_FAILED);
        return;
      }
      KcsPtResolveReply(piece.get(), resolved.get());
      uint32_t code = 0;
      // Code 1 stands for a missing "<RC>", a missing output or an "<RC>" of 1. A piece with
      // another non-zero code goes on to the dump call below.
      if (PieceHoldsNothing(resolved.get(), &code) && code == 1) {
        QOR_TRACE_ERROR("Chassis log piece %u holds no output\n", i);
        QorctlError("%s", kUnable);
        Fail(QORCTL_FAILED);
        return;
      }
      uint32_t done = 0;
      // Appends the output of this piece to the new file and sets done on the last one. A non-zero
      // result covers both a file that cannot be opened and a write that failed, which get
      // different messages.
      if (const uint32_t dumped = KcsPtGenericDumptoDestBuffer_File(resolved.get(), const_cast<char*>(path), 0, &done);
          dumped != 0) {
        QorctlError("%s", dumped == KCSPT_DUMP_NOT_WRITTEN ? QORCTL_WRITE_FAILED_TEXT : kCannotAppend);
        Fail(QORCTL_FAILED);
        return;
      }
      if (done != 0) {
        QorctlPrint("%s", SYSCORE_CLEAR_LINE);
        // The success text waits for the commit, because until then the host file is still the old
        // one.
        if (!QorctlCommitHostFile(out)) {
          Fail(QORCTL_FAILED);
          return;
        }
        QorctlPrint("%s", kExported);
        return;
      }
    }
  }

  // Remove and logout, then the page text. The status of the last line sent unless a step failed.
  QorctlStatus Finish() {
    uint32_t status = Send("qorctl gimmelog remove --sid %s --export");
    bool linkFailed = LinkFailure(status);
    // No logout is tried over a link that has just failed.
    if (!linkFailed) {
      status = Send("qorctl chassislog --sid %s --logout");
      linkFailed = LinkFailure(status);
    }
    if (linkFailed) {
      QorctlError("%s", kUnable);
      // A broken link at this point is returned even if an earlier step failed, and collected page
      // text is not shown.
      return static_cast<QorctlStatus>(status);
    }
    // The pager comes after the logout, so a user who reads for a long time does not hold the
    // session open.
    if (page) QorctlPageText(page->text());
    return Result(status);
  }
};

bool AppendText(char* text, const char* more) {
  const size_t used = strlen(text), n = strlen(more);
  // The terminating null needs a byte too: 1023 characters fit, 1024 do not. On false the text is
  // left as it was.
  if (used + n >= kCommandSize) return false;
  memcpy(text + used, more, n + 1);
  return true;
}

// "qorctl" and the view's words, the values of -e and -r in double quotes (a start or end time
// with a blank stays one word on the chassis side). False when it does not fit, or when such a
// value holds a double quote itself (it would end the quotes early).
bool BuildViewCommand(const std::vector<char*>& words, char* command) {
  strcpy(command, "qorctl ");
  // The list must hold at least two words, or this subtraction wraps. The view handler is reached
  // with three or more, so the words chassislog and view remain even after "--more" is taken out.
  const size_t last = words.size() - 2;  // the word before "--proxy"
  for (size_t i = 0; i <= last; ++i) {
    const char* word = words[i];
    if (strcmp(word, "--proxy") == 0) continue;
    const bool timeOption = strcasecmp(word, "-e") == 0 || strcasecmp(word, "-r") == 0;
    // The words -r and x y become -r "x y" and a blank. An -e or -r that is the last word has no
    // value to quote and is copied like any other word.
    if (timeOption && i < last) {
      const char* value = words[++i];
      if (strchr(value, '"') != nullptr) return false;
      if (!AppendText(command, word) || !AppendText(command, " \"") || !AppendText(command, value) ||
          !AppendText(command, "\" "))
        return false;
      continue;
    }
    // The blank is added between words only, so a command that ends in a plain word has none at
    // its end.
    if (!AppendText(command, word) || (i != last && !AppendText(command, " "))) return false;
  }
  return true;
}

// "qorctl" and the export's words, every run of blanks one blank, no blank at the end.
bool BuildExportCommand(int count, char** words, char* command) {
  std::string text = "qorctl ";
  for (int i = 0; i < count - 1; ++i) {
    if (strcmp(words[i], "--proxy") == 0) continue;
    text += words[i];
    text += ' ';
  }
  std::string collapsed;
  for (char c : text) {
    // Drops a blank that follows a blank, also inside a word: "a  b" becomes "a b".
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed += c;
  }
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  // Measured after the blanks are collapsed, so a line that is too long only because of them is
  // still accepted.
  if (collapsed.size() >= kCommandSize) return false;
  memcpy(command, collapsed.c_str(), collapsed.size() + 1);
  return true;
}

// Checks and rebuilds the line before the login, starts the log on the controller, then fetches
// the pieces and cleans up through Finish.
QorctlStatus ChassislogView(Chassislog& run, int count, char** words) {
  Table table(ProxyQorctlChassislogViewInit(), ProxyQorctlChassislogUninit);
  // arg_nullcheck must precede arg_parse, since an option that could not be allocated is a null
  // entry in the table. The count leaves out the final "--proxy".
  if (table == nullptr || arg_nullcheck(table.get()) != 0 || arg_parse(count - 1, words, table.get()) != 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return kRefused;
  }
  // This form is left to the generic relay, with the global flag set before the return.
  if (proxy_rr_chassislog_i->count > 0) {
    gProxy_Cmd_Chassislog_View_i = 1;
    return QORCTL_PASS_THROUGH;
  }
  // A copy of the word pointers, so that taking "--more" out does not change the caller's array.
  std::vector<char*> view(words, words + count);
  if (proxy_rr_chassislog_m->count > 0) {
    run.page = std::make_unique<QorctlCollectedText>(KCSPT_CHASSISLOG_PAGE_TEXT);
    if (!run.page->ok()) {
      run.page.reset();
      QorctlError("%s", KCSPT_NO_MEMORY);
      run.Fail(QORCTL_NO_MEMORY);
      return run.Finish();
    }
    // Paging happens on this side, so the word is removed before the command is built for the
    // chassis.
    for (size_t i = 0; i < view.size(); ++i) {
      if (strcasecmp(view[i], "--more") == 0) {
        view.erase(view.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  if (!BuildViewCommand(view, run.command)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return kRefused;
  }
  uint32_t status = run.Login(run.command);
  if (status != 0) {
    QOR_TRACE_DEBUG("Login Request Failed\n");
    run.Fail(status);
    return run.Finish();
  }
  snprintf(run.line.get(), kLineSize, "%s --sid %s --export", run.command, run.sid.get());
  // Starts the command within the session; the log itself is fetched afterwards, piece by piece.
  status = KcsPtPostexecRequest(run.line.get(), run.reply.get());
  if (status == 0) run.ViewPieces();
  else run.Fail(status);
  return run.Finish();
}

QorctlStatus ChassislogExport(Chassislog& run, int count, char** words) {
  for (int i = 0; i < count - 1; ++i) {
    // Decided before the parse, so a share export reaches the generic relay without a file being
    // opened or a session started here.
    if (strcasecmp(words[i], "-l") == 0) return QORCTL_PASS_THROUGH;  // to a network share: relayed as it is
  }
  Table table(ProxyQorctlChassislogExportInit(), ProxyQorctlChassislogUninit);
  if (table == nullptr || arg_nullcheck(table.get()) != 0 || arg_parse(count - 1, words, table.get()) != 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // Lines with -l have already left, so a user name or password here belongs to no share and is
  // refused.
  if (proxy_rr_chassislog_u->count > 0 || proxy_rr_chassislog_p->count > 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    run.Fail(QORCTL_SYNTAX);
    return run.Finish();
  }
  OSReplaceFile out;
  // The new file is opened before the login, so a path that cannot be written is found before a
  // log is requested.
  if (OSReplaceFileBegin(&out, proxy_rr_chassislog_f->sval[0]) != OS_REPLACE_OK) {
    QorctlError("%s", kCouldNotOpen);
    run.Fail(QORCTL_FAILED);
    return run.Finish();
  }
  if (!BuildExportCommand(count, words, run.command)) {
    QorctlError("%s", KCSPT_LINE_TOO_LONG);
    return QORCTL_SYNTAX;
  }
  uint32_t status = run.Login(run.command);
  if (status != 0) {
    run.Fail(status);
    return run.Finish();
  }
  // Starts the export. Here the file stays empty; its text comes with the numbered pieces.
  status = run.Send("%s --sid %s --export", run.command);
  if (LinkFailure(status)) {
    QorctlError("%s", kUnable);
    run.Fail(status);
  } else if (status != 0) {
    KcsPtGenericDisplayContent(run.reply.get(), true, nullptr);
    run.Fail(status);
  } else {
    run.ExportPieces(&out);
  }
  return run.Finish();
}

}  // namespace

void** ProxyQorctlChassislogViewInit() {
  proxy_rr_chassislog_i = arg_lit0("i", nullptr, nullptr);
  proxy_rr_chassislog_a = arg_str0("a", nullptr, "AgentID", nullptr);
  proxy_rr_chassislog_b = arg_str0("b", nullptr, "Sub-Category", nullptr);
  proxy_rr_chassislog_c = arg_str0("c", nullptr, "Category", nullptr);
  proxy_rr_chassislog_e = arg_str0("e", nullptr, "EndTime", nullptr);
  proxy_rr_chassislog_n = arg_str0("n", nullptr, "Number of entries", nullptr);
  proxy_rr_chassislog_q = arg_int0("q", nullptr, "Sequence Number", nullptr);
  proxy_rr_chassislog_r = arg_str0("r", nullptr, "StartTime", nullptr);
  proxy_rr_chassislog_s = arg_str0("s", nullptr, "Severity", nullptr);
  proxy_rr_chassislog_m = arg_lit0(nullptr, "more", nullptr);
  // argtable2 reads the first argument as a set of single letters, so "NULL" makes -N, -U and -L
  // count as this option besides --proxy.
  proxy_rr_chassislog_proxy = arg_lit0("NULL", "proxy", nullptr);
  // The required plain word of the table. arg_parse skips words[0] as the program name, so this
  // entry takes the subcommand.
  proxy_rr_chassislog_z = arg_str1(nullptr, nullptr, "view", "view");
  // Stores up to 20 parse errors. argtable2 finds the end of a table by this entry, so it must
  // stay last in the list below.
  proxy_rr_chassislog_end = arg_end(20);
  return KcsPtMakeOptionTable({proxy_rr_chassislog_i, proxy_rr_chassislog_a, proxy_rr_chassislog_b,
                               proxy_rr_chassislog_c, proxy_rr_chassislog_e, proxy_rr_chassislog_n,
                               proxy_rr_chassislog_q, proxy_rr_chassislog_r, proxy_rr_chassislog_s,
                               proxy_rr_chassislog_m, proxy_rr_chassislog_proxy, proxy_rr_chassislog_z,
                               proxy_rr_chassislog_end},
                              &proxy_rr_chassislog_numopt);
}

void** ProxyQorctlChassislogExportInit() {
  // Required here, so a line without a file name fails in arg_parse and the handler can read
  // sval[0] without a test of its own.
  proxy_rr_chassislog_f = arg_str1("f", nullptr, "Filename", nullptr);
  proxy_rr_chassislog_l = arg_str0("l", nullptr, "Location", nullptr);
  proxy_rr_chassislog_u = arg_str0("u", nullptr, "Username", nullptr);
  proxy_rr_chassislog_p = arg_str0("p", nullptr, "Password", nullptr);
  proxy_rr_chassislog_proxy = arg_lit0("NULL", "proxy", nullptr);
  proxy_rr_chassislog_z = arg_str1(nullptr, nullptr, "export", "export");
  proxy_rr_chassislog_end = arg_end(20);
  return KcsPtMakeOptionTable({proxy_rr_chassislog_f, proxy_rr_chassislog_l, proxy_rr_chassislog_u,
                               proxy_rr_chassislog_p, proxy_rr_chassislog_proxy, proxy_rr_chassislog_z,
                               proxy_rr_chassislog_end},
                              &proxy_rr_chassislog_numopt);
}

// Relies on the count stored by the latest Init, so a table must be freed before another
// chassislog table is built.
void ProxyQorctlChassislogUninit(void** table) { KcsPtFreeOptionTable(table, proxy_rr_chassislog_numopt); }

void** ProxyQorctlGetqorlogInit() {
  proxy_rr_getqorlog_c = arg_int0("c", "count", nullptr, nullptr);
  proxy_rr_getqorlog_s = arg_int0("s", "start", nullptr, nullptr);
  proxy_rr_getqorlog_m = arg_lit0(nullptr, "more", nullptr);
  proxy_rr_getqorlog_proxy = arg_lit0("NULL", "proxy", nullptr);
  proxy_rr_getqorlog_end = arg_end(20);
  return KcsPtMakeOptionTable({proxy_rr_getqorlog_c, proxy_rr_getqorlog_s, proxy_rr_getqorlog_m,
                               proxy_rr_getqorlog_proxy, proxy_rr_getqorlog_end},
                              &proxy_rr_getqorlog_numopt);
}

void ProxyQorctlGetqorlogUninit(void** table) { KcsPtFreeOptionTable(table, proxy_rr_getqorlog_numopt); }

void** ProxyQorctlFwupdateInit() {
  proxy_rr_fwupdate_option_p = arg_lit0("p", nullptr, nullptr);
  proxy_rr_fwupdate_option_u = arg_lit0("u", nullptr, nullptr);
  proxy_rr_fwupdate_option_g = arg_lit0("g", nullptr, nullptr);
  proxy_rr_fwupdate_option_f = arg_lit0("f", nullptr, nullptr);
  // Has neither a letter nor a long name, so it collects up to three plain words from the line.
  proxy_rr_fwupdate_option_v = arg_strn(nullptr, nullptr, nullptr, 0, 3, nullptr);
  proxy_rr_fwupdate_option_s = arg_lit0("s", nullptr, nullptr);
  proxy_rr_fwupdate_option_a = arg_str0("a", nullptr, nullptr, nullptr);
  proxy_rr_fwupdate_option_d = arg_str0("d", nullptr, nullptr, nullptr);
  proxy_rr_fwupdate_proxy = arg_lit0("NULL", "proxy", nullptr);
  proxy_rr_fwupdate_option_m = arg_strn("m", nullptr, nullptr, 0, 16, nullptr);
  proxy_rr_fwupdate_option_dcfg = arg_lit0(nullptr, "clearcfg", nullptr);
  proxy_rr_fwupdate_end = arg_end(20);
  return KcsPtMakeOptionTable({proxy_rr_fwupdate_option_p, proxy_rr_fwupdate_option_u, proxy_rr_fwupdate_option_g,
                               proxy_rr_fwupdate_option_f, proxy_rr_fwupdate_option_v, proxy_rr_fwupdate_option_s,
                               proxy_rr_fwupdate_option_a, proxy_rr_fwupdate_option_d, proxy_rr_fwupdate_proxy,
                               proxy_rr_fwupdate_option_m, proxy_rr_fwupdate_option_dcfg, proxy_rr_fwupdate_end},
                              &proxy_rr_fwupdate_numopt);
}

void ProxyQorctlFwupdateUninit(void** table) { KcsPtFreeOptionTable(table, proxy_rr_fwupdate_numopt); }

QorctlStatus Qorctlchassislog_PROXY(QorctlExecutionContext* /*context*/, int count, char** words) {
  if (words == nullptr || count < 1) return kRefused;
  // words[count - 1] is "--proxy": the subcommand's own words come before it.
  const char* second = count >= 3 ? words[1] : nullptr;
  // Needs no pieces, so it leaves for the generic relay before the session buffers are allocated.
  if (second != nullptr && strcasecmp(second, "clear") == 0) return QORCTL_PASS_THROUGH;
  Chassislog run;
  if (!run.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  if (second != nullptr && strcasecmp(second, "view") == 0) return ChassislogView(run, count, words);
  if (second != nullptr && strcasecmp(second, "export") == 0) return ChassislogExport(run, count, words);
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  QOR_TRACE_ASSERT();
  return kRefused;
}

// Prints the dump piece by piece with a fixed command; the user's words are not looked at.
QorctlStatus QorctlQorDump_PROXY(QorctlExecutionContext* /*context*/, int /*count*/, char** /*words*/) {
  RelaySession run;
  if (!run.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  uint32_t status = run.Login("qorctl qordump");
  if (status != 0) {
    QOR_TRACE_DEBUG("Login Request Failed\n");
    run.Fail(status);
  } else {
    snprintf(run.line.get(), kLineSize, "qorctl qordump --sid %s --export", run.sid.get());
    status = KcsPtPostexecRequest(run.line.get(), run.reply.get());
    if (status != 0) run.Fail(status);
  }
  // Pieces are fetched only when both the login and the start of the dump gave 0.
  if (status == 0) {
    for (uint32_t i = 0;; ++i) {
      status = run.SendPiece("getqordump", i);
      if (run.piece.get()[0] == '\0') {
        if (i == 0) {
          QorctlError("%s", kUnable);
          // The link's own status is kept when it explains the empty first piece; otherwise the
          // status could be 0 and the run would look successful.
          run.Fail(LinkFailure(status) ? status : static_cast<uint32_t>(QORCTL_FAILED));
        }
        break;
      }
      KcsPtResolveReply(run.piece.get(), run.resolved.get());
      if (status != 0) {
        KcsPtGenericDisplayContent(run.resolved.get(), true, nullptr);
        run.Fail(status);
        break;
      }
      if (QorctlReplyRefused(run.resolved.get(), "ERROR")) {
        QorctlPrint("%s", run.piece.get());  // as received
        run.Fail(QORCTL_FAILED);
        break;
      }
      uint32_t code = 0;
      if (PieceHoldsNothing(run.resolved.get(), &code)) {
        QOR_TRACE_ERROR("Dump piece %u holds no output\n", i);
        QorctlError("%s", kUnable);
        run.Fail(code);
        break;
      }
      uint32_t done = 0;
      KcsPtGenericDisplayContent(run.resolved.get(), true, &done);
      if (done != 0) break;
    }
    // Sent however the loop ended, and before the logout, because it needs the session. Its status
    // is not used.
    run.Send("qorctl getqordump remove --sid %s --export");
  }
  // The logout is sent before Result looks at the failure, and its status counts only when no step
  // has failed.
  return run.Result(run.Send("qorctl qordump --sid %s --logout"));
}

// Uses a first request with -i to learn how the chassis will deliver the log, then either hands
// the line to the generic relay or reports the refusal. The logout status does not change the
// result.
QorctlStatus QorctlGetQorLog_PROXY(QorctlExecutionContext* /*context*/, int count, char** words) {
  Table table(ProxyQorctlGetqorlogInit(), ProxyQorctlGetqorlogUninit);
  // The null test of words stands before arg_parse, which would read them.
  if (table == nullptr || arg_nullcheck(table.get()) != 0 || words == nullptr ||
      arg_parse(count - 1, words, table.get()) != 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  RelaySession run;
  if (!run.ok()) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  uint32_t result = run.Login("qorctl getqorlog");
  if (result == 0) {
    const uint32_t status = run.Send("qorctl getqorlog -i --sid %s --export");
    KcsPtResolveReply(run.reply.get(), run.resolved.get());
    char capability[KCSPT_PROXY_FIELD];
    // Taken from the raw reply, not from the resolved text.
    const bool hasCapability = xmlHttpExtractXmlData(run.reply.get(), capability, sizeof capability, "<CAPABILITY>",
                                                     "</CAPABILITY>") == 0;
    if (status == 0 && !QorctlReplyRefused(run.resolved.get(), "ERROR:")) {
      if (hasCapability) {
        // The chassis keeps the output for pieces: the generic relay runs the whole line in a
        // session of its own and fetches them.
        QOR_TRACE_DEBUG("Capability: %s\n", capability);
        // The output kept for this session is removed while its id is still valid, since the
        // generic relay starts again with a session of its own.
        run.Send("qorctl getfile remove --sid %s --export");
        result = QORCTL_PASS_THROUGH;
      }
    } else {
      result = QORCTL_FAILED;
      KcsPtGenericDisplayContent(run.resolved.get(), true, nullptr);
      run.Send("qorctl getfile remove --sid %s --export");
    }
  }
  run.Send("qorctl getqorlog --sid %s --logout");
  return static_cast<QorctlStatus>(result);
}

// Checks the line and decides who handles it. The branches form one chain without an early return,
// so the closing steps run for every outcome.
QorctlStatus QorctlFwupdate_PROXY(QorctlExecutionContext* context, int count, char** words) {
  Table table(ProxyQorctlFwupdateInit(), ProxyQorctlFwupdateUninit);
  HeapBuffer work = HeapBufferZeroed(kCommandSize);
  QorctlStatus status = QORCTL_PASS_THROUGH;
  if (table == nullptr || !work) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    status = QORCTL_PT_FAILED;
  } else if (words == nullptr || count < 1 || strcmp(words[0], "fwupdate") != 0) {
    status = QORCTL_PASS_THROUGH;
  } else if (context == nullptr || count < 2) {
    QOR_TRACE_ASSERT();
    QorctlError("Subcommand requires parameters");
    status = QORCTL_SYNTAX;
  } else if (arg_nullcheck(table.get()) != 0) {
    status = kRefused;
  } else if (arg_parse(count - 1, words, table.get()) != 0) {
    status = QORCTL_PASS_THROUGH;  // the chassis judges the options
  } else if (proxy_rr_fwupdate_option_p->count > 0) {
    // The path length only chooses the message: 256 characters are accepted, 257 are too long, and
    // -p ends in QORCTL_FAILED either way.
    const bool longPath = proxy_rr_fwupdate_option_d->count > 0 &&
                          strlen(proxy_rr_fwupdate_option_d->sval[0]) > kMaxFwupdatePath;
    QorctlError("%s", longPath ? kPathTooLong : kNoLocalImage);
    status = QORCTL_FAILED;
  }
  // Frees the options before the services start; the proxy_rr_fwupdate globals must not be read
  // after this line.
  table.reset();
  // Set on every path, including refused lines, before the services are started.
  create_tavor_partition_proxy = SYSCORE_STEP_NOT_TRIED;
  QorctlStartZVServices();
  return status;
}
