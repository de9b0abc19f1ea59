// "swinventory" and "eventfilters": on current controllers the controller writes its report onto a
// "QORCTL" partition ("swinvlocal", "eventfilter") and the host prints it; older ones answer as text.
#include <argtable2.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "kcspt_tavor.h"
#include "output.h"
#include "tracelog.h"

namespace {

constexpr size_t kProbeSize = 0x42000;  // holds the longest pass-through reply
// The test against this is strict: generation 12 still gets the text form and 13 is the first to
// use the partition.
constexpr uint32_t kLastTextGeneration = 12;
constexpr size_t kEventFilterCommandRoom = 254;

// The eventfilters option table (process-wide, released before the handler returns).
arg_str* eventfilters_c = nullptr;
arg_str* eventfilters_get = nullptr;
arg_lit* eventfilters_f = nullptr;
struct arg_end* eventfilters_end = nullptr;
// This counts the three options plus arg_end; table, EventFiltersInit and arg_freetable must agree
// on it.
constexpr int kEventFiltersNumOpt = 4;

// Builds the table; false when an entry could not be made (what was made is in table).
bool EventFiltersInit(void** table) {
  eventfilters_c = arg_str1("c", nullptr, "<fqdd>", "fqdd");
  // The word "get", and the file of the -f form, which the controller handles itself.
  eventfilters_get = arg_strn(nullptr, nullptr, "get", 1, 2, "get");
  eventfilters_f = arg_lit0("f", nullptr, "file");
  // It keeps at most 20 parse errors and has to be the last entry, since argtable finds the end of
  // the table by it.
  eventfilters_end = arg_end(20);
  table[0] = eventfilters_c;
  table[1] = eventfilters_get;
  table[2] = eventfilters_f;
  table[3] = eventfilters_end;
  return arg_nullcheck(table) == 0;
}

// The entries are freed through the table, so the globals that point at the same memory are
// cleared with it. A table that was only partly built is fine: arg_freetable skips null entries.
void EventFiltersUninit(void** table) {
  arg_freetable(table, kEventFiltersNumOpt);
  eventfilters_c = nullptr;
  eventfilters_get = nullptr;
  eventfilters_f = nullptr;
  eventfilters_end = nullptr;
}

}  // namespace

// The probe buffer serves only the choice between the two forms. When the partition form is not
// available, the caller gets QORCTL_PASS_THROUGH and neither the command nor a partition session
// is started.
QorctlStatus KcsPtProbeAndFetch(QorctlExecutionContext* context, int count, char** words, const char* command,
                                 const char* fileName) {
  HeapBuffer probe = HeapBufferZeroed(kProbeSize);
  if (!probe) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_PT_FAILED;
  }
  if (!KcsPtUsePartitionForm(probe.get(), kProbeSize)) return QORCTL_PASS_THROUGH;
  return Qorctl_KcsPtGetFileThroughTavor(context, count, words, command, fileName);
}

// A reply with "ServerGen=14" and a line end gives 14, because strtoul stops at the first
// character that is no digit. A null reply, or one without the mark, gives 0, which counts as an
// old generation.
uint32_t KcsPtServerGeneration(const char* reply) {
  const char* at = reply != nullptr ? strstr(reply, "ServerGen=") : nullptr;
  if (at == nullptr) return 0;
  return static_cast<uint32_t>(strtoul(at + strlen("ServerGen="), nullptr, 10));
}

// Both questions share one buffer, so the generation is taken out of the first reply before the
// buffer is zeroed for the second. Either answer is enough: a generation above 12, or "Type=16" in
// the type reply.
bool KcsPtUsePartitionForm(char* probe, size_t probeSize) {
  if (probe == nullptr || probeSize == 0) return false;
  memset(probe, 0, probeSize);
  QorMwProcessCmd("qorctl get corvane.info.ServerGen", probe, static_cast<uint32_t>(probeSize));
  const uint32_t gen = KcsPtServerGeneration(probe);
  memset(probe, 0, probeSize);
  QorMwProcessCmd("qorctl get corvane.info.type", probe, static_cast<uint32_t>(probeSize));
  QOR_TRACE_DEBUG("Server generation %u\n", gen);
  return gen > kLastTextGeneration || strstr(probe, "Type=16") != nullptr;
}

// Only the bare word is handled here; with further words the command is passed through. The count
// is tested first, so words[0] is not read when there are no words.
QorctlStatus KcsPtSwInv(QorctlExecutionContext* context, int count, char** words) {
  TavorRegisterExitHook(hwinCloseTAVORSession);
  if (count < 1 || words == nullptr || strcasecmp(words[0], "swinventory") != 0 || count > 1)
    return QORCTL_PASS_THROUGH;
  QorctlPrint(
      "Please wait while the Software Inventory is being fetched.\nIt may take several minutes to complete this "
      "operation.\n");
  return KcsPtProbeAndFetch(context, 1, words, "qorctl swinventory swcreate", "swinvlocal");
}

QorctlStatus KcsPtEventFilter(QorctlExecutionContext* context, int count, char** words) {
  TavorRegisterExitHook(hwinCloseTAVORSession);
  if (context == nullptr || words == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_SUCCESS;
  }
  // With a count of 0 this test is skipped and the next one reports the syntax error.
  if (count >= 1 && strcasecmp(words[0], "eventfilters") != 0) return QORCTL_PASS_THROUGH;
  if (count < 2 || words[1] == nullptr) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  if (strcasecmp(words[1], "get") != 0) return QORCTL_PASS_THROUGH;

  // It starts as all nulls so that EventFiltersUninit can run whatever was filled in.
  void* table[kEventFiltersNumOpt] = {};
  QorctlStatus status = QORCTL_SUCCESS;
  if (!EventFiltersInit(table)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  } else if (arg_parse(count, words, table) > 0 ||
             (eventfilters_get->count > 1 && eventfilters_f->count == 0)) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    status = QORCTL_SYNTAX;
  } else if (eventfilters_f->count > 0) {
    status = QORCTL_PASS_THROUGH;  // the controller handles the file form itself
  } else {
    // The fixed part with its space takes 27 characters, which leaves 226 for the filter name
    // before the terminator; snprintf cuts what goes beyond.
    char command[kEventFilterCommandRoom] = {};
    snprintf(command, sizeof command, "%s %s", "qorctl eventfilters get -c", eventfilters_c->sval[0]);
    QorctlPrint(
        "Please wait while the Eventfilters data is being fetched.\nIt may take several minutes to complete this "
        "operation.\n");
    status = KcsPtProbeAndFetch(context, count, words, command, "eventfilter");
  }
  // Each branch above sets status instead of returning, so the table is released on all paths once
  // it has been set up.
  EventFiltersUninit(table);
  return status;
}
