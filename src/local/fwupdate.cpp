// Local firmware update.
#include "fwupdate.h"

#include <argtable2.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "handlers/kcspt_fileoutput.h"
#include "handlers/kcspt_generichandler.h"
#include "heapbuffer.h"
#include "input_check.h"
#include "kcspt_passthr.h"
#include "kcspt_table.h"
#include "linux/qorctl_lnx.h"
#include "output.h"
#include "qorctl.h"
#include "refusal.h"
#include "strlib.h"
#include "syscore_copy.h"
#include "system.h"
#include "tracelog.h"

// Parses the words of the fwupdate command, rejects option sets that do not belong together, and
// then takes one road: show the state, roll back, flash a local image, or have the controller
// fetch one. Controller work is sent as command text, and the text that comes back is searched for
// known phrases to get a numeric state, which decides whether an update may start and when
// following one ends. The option pointers are globals shared by setup, parsing and release, so
// they may be read only between the first and the last of these.
extern char** environ;

// One set of pointers serves the whole program: init fills them and uninit sets them back to null.
// A second init before the matching uninit would overwrite them and lose the first set.
arg_lit* fwupdate_option_p = nullptr;
arg_lit* fwupdate_option_u = nullptr;
arg_lit* fwupdate_option_g = nullptr;
arg_lit* fwupdate_option_s = nullptr;
arg_str* fwupdate_option_a = nullptr;
arg_str* fwupdate_option_d = nullptr;
arg_lit* fwupdate_option_r = nullptr;
arg_str* fwupdate_option_f = nullptr;
arg_str* fwupdate_option_username = nullptr;
arg_str* fwupdate_option_password = nullptr;
arg_lit* fwupdate_option_clearcfg = nullptr;
struct arg_end* fwupdate_option_end = nullptr;
// Sizes the allocation in init and the release in uninit, so it has to change together with the
// entries list when an option is added.
int fwupdate_numopt = 12;

namespace {

constexpr uint32_t kFollowWaitMs = 3000;
// Nine digits give at most 999999999, which still fits a 32-bit int; a tenth could overflow it.
constexpr int kMaxPercentDigits = 9;
constexpr uint32_t kCompletedAbove = 89;  // a percentage above this counts as completed
constexpr char kFlashTool[] = "bmcfwu.so";

constexpr char kInvalidAddress[] = "The specified IP address is not valid.";
constexpr char kStatusFailed[] = "Unable to get firmware update status.";
constexpr char kNoPrivilege[] = "Insufficient user privileges to perform operation.";
constexpr char kAlreadyRunning[] = "A firmware update operation is already in progress.";
constexpr char kUninitializing[] = "Uninitializing firmware update services. Please wait...";
constexpr char kCompletedNote[] =
    "Firmware update completed successfully. The QOR is in the process of resetting.\nYour connection will be "
    "lost. Please wait for a few minutes before\nstarting a new session.";
constexpr char kQor980[] =
    "QOR980: Unable to apply the firmware update because the file type is invalid. \n       The file type of the "
    "firmware image used is invalid.Only .k9 file type is supported. \n       For more information on supported "
    "file formats, refer to the Corvane User Guide on the support site.";

// The state texts, in the order they are searched for (after "ERROR: " and the empty answer).
struct StateText {
  const char* text;
  uint32_t state;
};
// The first row whose text occurs in the answer wins, so an answer that holds two of these texts
// gets the state of the upper one. The search is case-sensitive and finds a text at any position.
constexpr StateText kStateTexts[] = {
    {"Preparing for firmware update. Please wait...", FWUPDATE_PREPARING},
    {"Ready for firmware update", FWUPDATE_READY},
    {"Firmware update in progress", FWUPDATE_IN_PROGRESS},
    {"Firmware update completed successfully", FWUPDATE_COMPLETED},
    {"Firmware update operation failed.", FWUPDATE_FAILED},
    {"Invalid firmware image", FWUPDATE_INVALID_IMAGE},
    {"Firmware update is not currently in progress", FWUPDATE_NOT_IN_PROGRESS},
    {"Resetting the QOR. Please wait...", FWUPDATE_RESETTING},
    {"Remote host is not reachable or connection is interrupted.", FWUPDATE_HOST_UNREACHABLE},
};

bool ValidAddress(const char* text) { return StrIsIpAddress(text) == 1 || StrIsValidIPv6Address(text) == 1; }

// Appends text to out (size bytes); false when it does not fit.
bool Append(char* out, size_t size, const char* text) {
  // The buffer must already hold a terminated string, which is why the command builders write an
  // empty one first. The sum has to stay below size to leave room for the terminator: with 256
  // bytes and 250 used, 5 more characters fit and 6 are refused, leaving the buffer as it was.
  const size_t used = strlen(out);
  const size_t n = strlen(text);
  if (used + n >= size) return false;
  memcpy(out + used, text, n + 1);
  return true;
}

struct OptionTable {
  // Built and released with the scope, so each early return of the handler frees the options. The
  // release also runs when the table is null, because the single options may exist without it.
  void** table = QorctlFwupdateInit();
  ~OptionTable() { QorctlFwupdateUninit(table); }
};

uint32_t OptionMask() {
  // The username and password have no bit, so the handler has to look at their counts directly.
  uint32_t mask = 0;
  if (fwupdate_option_p->count > 0) mask |= FWUPDATE_MASK_P;
  if (fwupdate_option_u->count > 0) mask |= FWUPDATE_MASK_U;
  if (fwupdate_option_d->count > 0) mask |= FWUPDATE_MASK_D;
  if (fwupdate_option_g->count > 0) mask |= FWUPDATE_MASK_G;
  if (fwupdate_option_a->count > 0) mask |= FWUPDATE_MASK_A;
  if (fwupdate_option_s->count > 0) mask |= FWUPDATE_MASK_S;
  if (fwupdate_option_r->count > 0) mask |= FWUPDATE_MASK_R;
  if (fwupdate_option_f->count > 0) mask |= FWUPDATE_MASK_F;
  if (fwupdate_option_clearcfg->count > 0) mask |= FWUPDATE_MASK_CLEARCFG;
  return mask;
}

bool WordPresent(int count, char** words, const char* word) {
  // Compares whole words, ignoring case. The long-option parser also takes a unique beginning such
  // as --clear for --clearcfg; this search lets the handler insist on the full word.
  for (int i = 0; i < count; ++i) {
    if (words[i] != nullptr && strcasecmp(words[i], word) == 0) return true;
  }
  return false;
}

// The state query of the -r and update paths: 0 to go on, else the status after its message.
QorctlStatus CheckNotInProgress(QorctlExecutionContext* context) {
  // The starting value counts as in progress. An answer that names no known state leaves it in
  // place, so an unclear answer blocks a new update instead of letting it start.
  uint32_t state = FWUPDATE_PREPARING;
  char text[FWUPDATE_STATE_TEXT] = {};
  QorctlStatus rc = QorctlFwupdateGetStatus(context, &state, nullptr, text, sizeof text);
  if (rc == QORCTL_INSUFFICIENT_PRIV) {
    QorctlError("%s", kNoPrivilege);
    return QORCTL_INSUFFICIENT_PRIV;
  }
  if (rc != 0) {
    QorctlError("%s", kStatusFailed);
    return QORCTL_FAILED;
  }
  if (FwupdateStateInProgress(state)) {
    QorctlError("%s", kAlreadyRunning);
    return QORCTL_FAILED;
  }
  return QORCTL_SUCCESS;
}

// Sends a start command of the TFTP or FTP update and follows the update on one console line.
QorctlStatus StartAndFollow(QorctlExecutionContext* context, const char* command) {
  QorctlStatus status = QORCTL_SUCCESS;
  // The single reply buffer takes only the answer to the start command; each later status query
  // allocates its own.
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    status = QORCTL_PT_FAILED;
  } else if (uint32_t rc = QorMwProcessCmd(command, reply.get(), KCSPT_REPLY_SIZE); rc != 0) {
    status = static_cast<QorctlStatus>(rc);
  } else if (QorctlReplyRefused(reply.get(), "ERROR: ")) {
    QorctlPrint("%s", reply.get());
  } else {
    // Until the controller reports an end, for at most the OS layer's wait deadline: an answer that
    // names no state keeps the last one.
    OSWait wait{kFollowWaitMs};
    // Declared outside the loop because a query may leave it untouched; the last known state then
    // carries over to the next round.
    uint32_t state = FWUPDATE_IN_PROGRESS;
    bool ended = false;
    while (!ended && wait.Next()) {
      char text[FWUPDATE_STATE_TEXT] = {};
      if (QorctlFwupdateGetStatus(context, &state, nullptr, text, sizeof text) != 0) {
        QorctlError("%s", kStatusFailed);
        status = QORCTL_FAILED;
        break;
      }
      // The cursor stays on the same console line, so clearing it first keeps the rest of a longer
      // earlier text from showing behind a shorter new one.
      QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
      QorctlPrintNoNewline("%s", text);
      if (state == FWUPDATE_COMPLETED) {
        QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
        QorctlPrintNoNewline("%s", kCompletedNote);
      }
      // Only these three states keep the loop going. Resetting ends it, although
      // FwupdateStateInProgress counts that state as busy: once the controller resets, there is
      // nothing left to follow.
      ended = state != FWUPDATE_PREPARING && state != FWUPDATE_IN_PROGRESS && state != FWUPDATE_READY;
    }
    // Reached with no end state when the wait ran out. The status test keeps a failed query, which
    // has already printed this message, from printing it twice.
    if (!ended && status == QORCTL_SUCCESS) {
      QorctlError("%s", kStatusFailed);
      status = QORCTL_FAILED;
    }
  }
  // Ends the console line that the loop kept rewriting, so that later output starts on a new one.
  QorctlPrint("%s", "");
  QorctlFlushOutputBuffer();
  return status;
}

// Runs the flash tool through the command search path with its arguments as separate words.
// false when it could not be started; a tool that ran has its exit status traced only.
bool RunFlashTool(const char* image, bool clearConfig) {
  // The path is part of one argument and no shell is involved, so blanks or shell characters in it
  // reach the tool unchanged. The string must live until the spawn call, since argv only points
  // into it.
  const std::string imageArg = std::string("-i=") + image;
  // Without the clear option the fourth entry is null and ends the list there; with it, the fifth
  // does.
  const char* argv[] = {kFlashTool, "-f", imageArg.c_str(), clearConfig ? "-c" : nullptr, nullptr};
  // Writes out buffered text first, so that it appears ahead of what the tool prints.
  fflush(nullptr);
  pid_t pid = 0;
  // The error number is the return value and errno need not be set, hence strerror(rc) below.
  int rc = posix_spawnp(&pid, kFlashTool, nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (rc != 0) {
    QOR_TRACE_ERROR("Cannot run %s: %s\n", kFlashTool, strerror(rc));
    return false;
  }
  int wstatus = 0;
  // A signal can interrupt the wait, which is then repeated. Any other wait error still returns
  // true, because the tool was started and only its exit status is lost.
  while (waitpid(pid, &wstatus, 0) < 0) {
    if (errno != EINTR) return true;
  }
  // A tool ended by a signal has no exit status and is traced as -1.
  QOR_TRACE_DEBUG("%s ended with status %d\n", kFlashTool, WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1);
  return true;
}

}  // namespace

bool FwupdateStateInProgress(uint32_t state) {
  // Ready and resetting count as busy too, so neither a rollback nor a new update begins on top of
  // a prepared image or during a reset.
  return state == FWUPDATE_PREPARING || state == FWUPDATE_IN_PROGRESS || state == FWUPDATE_RESETTING ||
         state == FWUPDATE_READY;
}

void** QorctlFwupdateInit() {
  // Any of these constructors can return null when memory runs out; the handler finds that with
  // arg_nullcheck before it parses.
  fwupdate_option_p = arg_lit0("p", nullptr, "flash a local image file");
  fwupdate_option_u = arg_lit0("u", nullptr, "perform an update");
  fwupdate_option_g = arg_lit0("g", nullptr, "update from a TFTP server");
  fwupdate_option_s = arg_lit0("s", nullptr, "show the update state");
  fwupdate_option_a = arg_str0("a", nullptr, "<address>", "TFTP server address");
  fwupdate_option_d = arg_str0("d", nullptr, "<path>", "image path");
  fwupdate_option_r = arg_lit0("r", nullptr, "roll back to the previous firmware");
  fwupdate_option_f = arg_str0("f", nullptr, "<address>", "FTP server address");
  // With neither a short nor a long name, these two are positional: the first bare word becomes
  // the username and the second the password. Their order in the table therefore matters.
  fwupdate_option_username = arg_str0(nullptr, nullptr, "username", "FTP user name");
  fwupdate_option_password = arg_str0(nullptr, nullptr, "password", "FTP password");
  fwupdate_option_clearcfg = arg_lit0(nullptr, "clearcfg", "reset the controller configuration");
  // Keeps up to 20 parse errors; it has to be the last entry, where the parser stops.
  fwupdate_option_end = arg_end(20);
  void** table = static_cast<void**>(calloc(static_cast<size_t>(fwupdate_numopt), sizeof(void*)));
  // The options made above stay in the globals, from which uninit releases them.
  if (table == nullptr) return nullptr;
  void* entries[] = {fwupdate_option_p, fwupdate_option_u,        fwupdate_option_g,        fwupdate_option_s,
                     fwupdate_option_a, fwupdate_option_d,        fwupdate_option_r,        fwupdate_option_f,
                     fwupdate_option_username, fwupdate_option_password, fwupdate_option_clearcfg,
                     fwupdate_option_end};
  // Checks the list against the literal 12 only. The allocation above uses fwupdate_numopt, a
  // variable that the compiler cannot check here, and the copy below relies on the two being
  // equal.
  static_assert(sizeof entries / sizeof entries[0] == 12);
  memcpy(table, entries, sizeof entries);
  return table;
}

void QorctlFwupdateUninit(void** table) {
  if (table != nullptr) {
    // Releases the options but not the array that holds them, which came from calloc and is freed
    // separately.
    arg_freetable(table, static_cast<size_t>(fwupdate_numopt));
    free(table);
  } else {
    // The entries were made but the array was not: release them one by one.
    void* entries[] = {fwupdate_option_p, fwupdate_option_u,        fwupdate_option_g,        fwupdate_option_s,
                       fwupdate_option_a, fwupdate_option_d,        fwupdate_option_r,        fwupdate_option_f,
                       fwupdate_option_username, fwupdate_option_password, fwupdate_option_clearcfg,
                       fwupdate_option_end};
    arg_freetable(entries, sizeof entries / sizeof entries[0]);
  }
  // The options are gone by now; null pointers keep the globals from pointing at freed memory.
  fwupdate_option_p = fwupdate_option_u = fwupdate_option_g = fwupdate_option_s = fwupdate_option_r = nullptr;
  fwupdate_option_a = fwupdate_option_d = fwupdate_option_f = nullptr;
  fwupdate_option_username = fwupdate_option_password = nullptr;
  fwupdate_option_clearcfg = nullptr;
  fwupdate_option_end = nullptr;
}

QorctlStatus QorctlFwupdate(QorctlExecutionContext* context, int count, char** words) {
  if (context == nullptr || words == nullptr || count < 1) {
    QOR_TRACE_ASSERT();
    return QORCTL_SYNTAX;
  }
  // Only the command word itself was given.
  if (count == 1) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // The option strings are used by the calls in the return statements below; those calls finish
  // before this object is destroyed, so the strings stay valid throughout.
  OptionTable options;
  if (options.table == nullptr || arg_nullcheck(options.table) != 0) return QORCTL_SYNTAX;
  // The result is the number of errors. The first word is taken as the program name and is not
  // parsed.
  if (arg_parse(count, words, options.table) > 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  const uint32_t mask = OptionMask();
  if ((mask & FWUPDATE_MASK_CLEARCFG) != 0 && !WordPresent(count, words, "--clearcfg")) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // The address is checked only when -f is present. Without -f, any bare word lands in the
  // username and is refused here, which also catches stray words after other options.
  if ((mask & FWUPDATE_MASK_F) != 0) {
    if (!ValidAddress(fwupdate_option_f->sval[0])) {
      QorctlError("%s", kInvalidAddress);
      return QORCTL_SYNTAX;
    }
  } else if (fwupdate_option_username->count > 0 || fwupdate_option_password->count > 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  // A path of 64 characters passes and one of 65 does not.
  if ((mask & FWUPDATE_MASK_D) != 0 && strlen(fwupdate_option_d->sval[0]) > FWUPDATE_MAX_D) {
    QorctlError("Specified path is too long.");
    return QORCTL_SYNTAX;
  }
  if ((mask & FWUPDATE_MASK_A) != 0 && !ValidAddress(fwupdate_option_a->sval[0])) {
    QorctlError("%s", kInvalidAddress);
    return QORCTL_SYNTAX;
  }
  // The -r option is missing from the excluded set because its own rule below refuses it beside
  // any other option.
  if ((mask & FWUPDATE_MASK_P) != 0) {
    if ((mask & FWUPDATE_MASK_U) == 0) {
      QorctlError("The -p option requires -u to also be specifed.");
      return QORCTL_SYNTAX;
    }
    if ((mask & (FWUPDATE_MASK_G | FWUPDATE_MASK_A | FWUPDATE_MASK_S)) != 0) {
      QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
      return QORCTL_SYNTAX;
    }
  }
  // Comparing the whole mask refuses every other option that has a bit, without naming them one by
  // one. The username and password cannot get this far without -f, which has a bit.
  if ((mask & FWUPDATE_MASK_S) != 0 && mask != FWUPDATE_MASK_S) {
    QorctlError("The -s option is not valid with any other option.");
    return QORCTL_SYNTAX;
  }
  if ((mask & FWUPDATE_MASK_R) != 0 && mask != FWUPDATE_MASK_R) {
    QorctlError("The -r option is not valid with any other option.");
    return QORCTL_SYNTAX;
  }
  if ((mask & FWUPDATE_MASK_G) != 0 && (mask & FWUPDATE_MASK_U) == 0) {
    QorctlError("The -g option requires -u to also be specifed.");
    return QORCTL_SYNTAX;
  }
  // Both bits must be set. A command with -a and -g but no -u has already been stopped by the -g
  // rule above, so the user sees that message instead.
  if ((mask & FWUPDATE_MASK_A) != 0 && (mask & (FWUPDATE_MASK_G | FWUPDATE_MASK_U)) !=
                                           (FWUPDATE_MASK_G | FWUPDATE_MASK_U)) {
    QorctlError("The -a option requires -g and -u to also be specifed.");
    return QORCTL_SYNTAX;
  }
  if ((mask & FWUPDATE_MASK_D) != 0 && (mask & (FWUPDATE_MASK_P | FWUPDATE_MASK_G | FWUPDATE_MASK_F)) == 0) {
    QorctlError("The -d option requires -p or -g to also be specifed.");
    return QORCTL_SYNTAX;
  }
  // The option rules end here; up to this point nothing has been sent to the controller.
  if ((mask & FWUPDATE_MASK_R) != 0) {
    QorctlStatus rc = CheckNotInProgress(context);
    return rc != QORCTL_SUCCESS ? rc : QorctlFwupdateRollback(context);
  }
  // Goes ahead of the progress check because showing the state must also work while an update is
  // running.
  if ((mask & FWUPDATE_MASK_S) != 0) return QorctlFwupdateStatus(context);
  if (QorctlStatus rc = CheckNotInProgress(context); rc != QORCTL_SUCCESS) return rc;
  const char* path = (mask & FWUPDATE_MASK_D) != 0 ? fwupdate_option_d->sval[0] : nullptr;
  if ((mask & FWUPDATE_MASK_P) != 0) return QorctlFwupdateClientUpdate(context, path != nullptr ? path : ".", mask);
  if ((mask & FWUPDATE_MASK_G) != 0) {
    // An address from -a comes before one from -f. With neither, the command is sent without an
    // address.
    const char* address = (mask & FWUPDATE_MASK_A) != 0   ? fwupdate_option_a->sval[0]
                          : (mask & FWUPDATE_MASK_F) != 0 ? fwupdate_option_f->sval[0]
                                                          : nullptr;
    return QorctlFwupdateTftpUpdate(context, address, path, mask);
  }
  // Since -p and -g have returned above, -f is passed through only when neither of them is
  // present.
  return (mask & FWUPDATE_MASK_F) != 0 ? QORCTL_PASS_THROUGH : QORCTL_SUCCESS;
}

void QorctlFwupdateClassify(const char* answer, uint32_t* state) {
  if (answer == nullptr || state == nullptr) return;
  // Tested before the table, so a refusal counts as failed even if its text also contains one of
  // the state phrases.
  if (QorctlReplyRefused(answer, "ERROR: ")) {
    *state = FWUPDATE_FAILED;
    return;
  }
  if (answer[0] == '\0') {
    *state = FWUPDATE_UNKNOWN;
    return;
  }
  for (const StateText& row : kStateTexts) {
    if (strstr(answer, row.text) == nullptr) continue;
    *state = row.state;
    // Progress in brackets above 89 is reported as completed, which ends the follow loop. If the
    // answer's only digits are 90, the state becomes completed; with 89 it stays in progress.
    if (row.state == FWUPDATE_IN_PROGRESS && strstr(answer, "Firmware update in progress [") != nullptr &&
        QorctlFwupdatePercentageCompleted(answer) > static_cast<int>(kCompletedAbove))
      *state = FWUPDATE_COMPLETED;
    return;
  }
}

// The context is not used; the command goes straight to the pass-through call.
QorctlStatus QorctlFwupdateGetStatus(QorctlExecutionContext* /*context*/, uint32_t* state, uint8_t* /*unused*/,
                                     char* text, uint32_t textSize) {
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  // A null state or text pointer, or a text size of 0, ends here with the same message as a failed
  // allocation. The size check also keeps textSize - 1 below from wrapping around.
  if (!reply || state == nullptr || text == nullptr || textSize == 0) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  // On failure neither the state nor the text has been touched, so the caller still holds its own
  // starting values.
  if (uint32_t rc = QorMwProcessCmd("qorctl fwupdate -s", reply.get(), KCSPT_REPLY_SIZE); rc != 0)
    return static_cast<QorctlStatus>(rc);
  QorctlFwupdateClassify(reply.get(), state);
  const char* answer = reply.get();
  size_t n = strlen(answer);
  if (n == 0) {
    // The classification above has already set the unknown state for an empty answer; this gives
    // the user something to read.
    answer = "ERROR: Unknown error occurred";
    n = strlen(answer);
  } else {
    n -= 1;  // the closing newline
  }
  // Takes the smallest of the answer length, the caller's room and 255. With a 256-byte buffer and
  // a 400-character answer, 255 characters are copied and the terminator goes into the last byte.
  n = std::min({n, static_cast<size_t>(textSize - 1), FWUPDATE_STATE_TEXT - 1});
  memcpy(text, answer, n);
  text[n] = '\0';
  return QORCTL_SUCCESS;
}

QorctlStatus QorctlFwupdateStatus(QorctlExecutionContext* context) {
  uint32_t state = FWUPDATE_PREPARING;
  char text[FWUPDATE_STATE_TEXT] = {};
  if (QorctlFwupdateGetStatus(context, &state, nullptr, text, sizeof text) != 0) return QORCTL_SYNTAX;
  QorctlPrint("%s", text);
  return QORCTL_SUCCESS;
}

int QorctlFwupdatePercentageCompleted(const char* text) {
  if (text == nullptr) return 0;
  int value = 0;
  int digits = 0;
  // Everything but digits is skipped, so separate numbers run together: "45%" gives 45, but "4 of
  // 10" gives 410. Callers need a text whose only digits are the percentage.
  for (const char* c = text; *c != '\0' && digits < kMaxPercentDigits; ++c) {
    if (*c < '0' || *c > '9') continue;
    value = value * 10 + (*c - '0');
    ++digits;
  }
  return value;
}

bool FwupdateTftpCommand(const char* address, const char* path, uint32_t mask, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  bool ok = Append(out, size, "qorctl fwupdate -g -u ");
  // Once one piece does not fit, ok stays false and the remaining ones are not tried, so no later
  // option can follow a gap.
  if (address != nullptr) ok = ok && Append(out, size, " -a ") && Append(out, size, address);
  if (path != nullptr) ok = ok && Append(out, size, " -d ") && Append(out, size, path);
  if ((mask & FWUPDATE_MASK_CLEARCFG) != 0) ok = ok && Append(out, size, " --clearcfg ");
  // Leaves an empty string rather than a shortened command, which could still be a valid one with
  // a different meaning.
  if (!ok) out[0] = '\0';
  return ok;
}

bool FwupdateFtpCommand(const char* address, const char* user, const char* password, const char* path,
                        uint32_t mask, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  bool ok = Append(out, size, "qorctl fwupdate -f ");
  if (address != nullptr) ok = ok && Append(out, size, address);
  // The user and password go in as bare words after the address, in the order in which the option
  // table reads them.
  if (user != nullptr) ok = ok && Append(out, size, " ") && Append(out, size, user);
  if (password != nullptr) ok = ok && Append(out, size, " ") && Append(out, size, password);
  if (path != nullptr) ok = ok && Append(out, size, " -d ") && Append(out, size, path);
  if ((mask & FWUPDATE_MASK_CLEARCFG) != 0) ok = ok && Append(out, size, " --clearcfg");
  // Wipes the whole buffer and not just its first byte, since the password may already have been
  // copied in when a later piece did not fit.
  if (!ok) explicit_bzero(out, size);
  return ok;
}

QorctlStatus QorctlFwupdateTftpUpdate(QorctlExecutionContext* context, const char* address, const char* path,
                                      uint32_t mask) {
  // The fixed parts take up to 42 characters and a -d path from the handler up to 64, which leaves
  // 149 of the 255 usable ones for the address.
  char command[FWUPDATE_STATE_TEXT] = {};
  if (!FwupdateTftpCommand(address, path, mask, command, sizeof command)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  QOR_TRACE_DEBUG("Firmware update command: %s\n", command);
  return StartAndFollow(context, command);
}

QorctlStatus QorctlFwupdateFtpUpdate(QorctlExecutionContext* context, const char* address, const char* user,
                                     const char* password, const char* path, uint32_t mask) {
  char command[FWUPDATE_STATE_TEXT] = {};
  if (!FwupdateFtpCommand(address, user, password, path, mask, command, sizeof command)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  QorctlStatus status = StartAndFollow(context, command);
  // The command is needed until the follow loop returns. A plain memset just before the return
  // could be optimized away; explicit_bzero is not.
  explicit_bzero(command, sizeof command);
  return status;
}

QorctlStatus QorctlFwupdateRollback(QorctlExecutionContext* /*context*/) {
  HeapBuffer reply = HeapBufferZeroed(KCSPT_REPLY_SIZE);
  if (!reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    QorctlFlushOutputBuffer();
    return QORCTL_PT_FAILED;
  }
  uint32_t rc = QorMwProcessCmd("qorctl fwupdate -r", reply.get(), KCSPT_REPLY_SIZE);
  // When the exchange itself fails nothing is printed here, and its code goes back to the caller
  // as the status.
  if (rc == 0) {
    if (!QorctlReplyRefused(reply.get(), "ERROR: ")) {
      QorctlPrint("%s", "Successfully Rollback.");
    } else {
      QorctlPrint("%s", reply.get());
    }
  }
  QorctlFlushOutputBuffer();
  return static_cast<QorctlStatus>(rc);
}

int extractk7(const char* path, char* out) {
  constexpr size_t kOut = 256;
  if (path == nullptr || out == nullptr) return 0;
  const size_t n = strlen(path);
  // The length test comes first so that path + n - 3 never points before the start of the string.
  const bool image = n >= 3 && (strcmp(path + n - 3, ".k7") == 0 || strcmp(path + n - 3, ".k9") == 0);
  if (image) {
    // A path with a directory part stays as given; a bare name is taken from the current directory.
    snprintf(out, kOut, "%s%s", strchr(path, '/') != nullptr ? "" : "./", path);
    return 0;
  }
  // Generation 34 still takes the .k7 name; higher ones take the .k9 name.
  const char* name = generation <= 34 ? "firmimg.k7" : "firmimgFIT.k9";
  // Adds a slash only where the directory lacks one: for generation 34, both "/tmp/fw" and
  // "/tmp/fw/" give "/tmp/fw/firmimg.k7". Testing n first avoids reading before an empty string.
  snprintf(out, kOut, "%s%s%s", path, n > 0 && path[n - 1] == '/' ? "" : "/", name);
  return 0;
}

QorctlStatus QorctlFwupdateClientUpdate(QorctlExecutionContext* context, const char* path, uint32_t mask) {
  QorctlStatus status = QORCTL_SUCCESS;
  bool toolNotRun = false;
  // The checks form one chain without early returns, so every outcome, even a refused argument,
  // goes on to the services step at the end.
  if (context == nullptr || path == nullptr || mask == 0) {
    QOR_TRACE_ASSERT();
    status = QORCTL_SYNTAX;
  } else if (strlen(path) > FWUPDATE_MAX_IMAGE_PATH) {
    QorctlError("File path too long.");
    status = QORCTL_FAILED;
  } else if (const char* dot = strrchr(path, '.');
             dot == nullptr || (strcasecmp(dot + 1, "k7") != 0 && strcasecmp(dot + 1, "k9") != 0)) {
    QorctlError("%s", kQor980);
    status = 217;
  } else {
    // Large enough for the longest accepted path: 128 characters, a slash, the 13-character image
    // name and the terminator make 143 bytes.
    char image[256] = {};
    extractk7(path, image);
    // The file is checked under the name the tool will get, before the tool is started; a bad
    // result becomes the status as it is.
    if (const QorctlStatus bad = QorctlCheckInputFile(QORCTL_ROAD_FWUPDATE, image); bad != QORCTL_SUCCESS) {
      status = bad;
    } else if (!RunFlashTool(image, (mask & FWUPDATE_MASK_CLEARCFG) != 0)) {
      // A flash that never ran is no success; reported after the services step below.
      toolNotRun = true;
      status = QORCTL_FAILED;
    }
  }
  // Printed without a newline so that the clear after the services call can remove it.
  QorctlPrintNoNewline("%s", kUninitializing);
  QorctlStartZVServices();
  QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
  // Printed only after the clear, which would otherwise work on the line this message stands on.
  if (toolNotRun) QorctlError("Unable to run the firmware flash tool %s.", kFlashTool);
  return status;
}
