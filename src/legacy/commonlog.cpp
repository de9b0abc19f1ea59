/*
 * Lists the records of one message log through the object manager, for three subcommands that
 * differ in the log name they pass. QorctlGetlog runs its body inside the option frame: the parsed
 * options are folded into bits, CheckOptions refuses bad combinations, and ListRecords reads the
 * record count, clips the requested range to it and hands each record to PrintRecord. The row
 * count PrintRecord returns decides when --more pauses. The options live in file-scope pointers
 * that QorctlGetlogInit fills, so the checks and the listing belong inside the frame's body, and
 * two runs must not overlap.
 */
#include "commonlog.h"

#include <argtable2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmdtable.h"
#include "execution_context.h"
#include "frame.h"
#include "objmgr.h"
#include "output.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"

namespace {

// CheckOptions and ListRecords read these directly instead of taking the values as parameters. An
// ival[0] holds a given number only when the option was seen, so the matching OPT_ bit is tested
// before each read.
struct arg_int* getlog_c;
struct arg_int* getlog_s;
struct arg_lit* getlog_more;
struct arg_lit* getlog_i;
struct arg_lit* getlog_o;
struct arg_lit* getlog_A;
struct arg_lit* getlog_E;
struct arg_lit* getlog_R;
struct arg_end* getlog_end;
// Room for eight options and the arg_end entry. A further option needs a larger table, its line in
// QorctlGetlogInit and its pair in the list in QorctlGetlog.
void* getlog_table[9];

enum : uint32_t {
  OPT_COUNT = 1,
  OPT_START = 2,
  OPT_MORE = 4,
  OPT_INFO = 8,
  OPT_ONE_LINE = 16,
  OPT_BARE = 32,
  OPT_WITH_RAW = 64,
  OPT_RAW_ONLY = 128,
};

constexpr uint32_t kInterfaceWithoutPaging = 56;
constexpr uint32_t kWorkBufferSize = 4096;
constexpr uint32_t kInstanceSize = 1024;
constexpr uint16_t kCountSize = 1024;
constexpr int kScreenLines = 19;       // the prompt comes once the counter is above this
constexpr size_t kWideLine = 80;       // a line this long takes two rows
constexpr size_t kDescriptionLabel = 13;
constexpr char kDashes[] = "-------------------------------------------------------------------------------";
static_assert(sizeof kDashes == 80, "79 dashes");

struct SeverityText {
  const char* value;
  const char* text;  // null: no severity is printed
};
// Values are matched as text, so "4" gives "Critical" while "04" falls through to "Unknown". The
// null text of "255" makes both layouts leave the severity out.
constexpr SeverityText kSeverities[] = {
    {"0", "Unknown"},       {"1", "Informational"}, {"2", "Ok"},
    {"3", "Non-Critical"},  {"4", "Critical"},      {"5", "Non-Recoverable"},
    {"255", nullptr},
};

// The text of a severity value; null for "255"; "Unknown" for anything not in the table.
const char* SeverityOf(const char* value) {
  for (const SeverityText& row : kSeverities)
    if (std::strcmp(row.value, value) == 0) return row.text;
  return "Unknown";
}

// A null field is left out of the output. ListRecords reuses one instance buffer, so a record has
// to be printed before the next one is read.
struct Record {
  const char* number;
  const char* timestamp;
  const char* source;
  const char* severity;
  const char* description;
  const char* data;
};

// Prints one record and returns the rows it takes on the screen.
int PrintRecord(const Record& r, uint32_t bits) {
  const bool bare = (bits & OPT_BARE) != 0;
  // Raw-only output wins over the one-line and bare forms and adds nothing to the row count. A
  // record without data does not stop here but is printed in whichever ordinary form the other
  // bits choose.
  if ((bits & OPT_RAW_ONLY) != 0 && r.data != nullptr) {
    QorctlPrint("%s", r.data);
    return 0;
  }
  int rows = 0;
  // Each field that is present brings its own trailing blank, so a missing one leaves no gap; the
  // description comes last and needs none. A record with no field at all prints no line here.
  if ((bits & OPT_ONE_LINE) != 0) {
    std::string line;
    if (r.timestamp != nullptr) line.append(r.timestamp).append(" ");
    if (r.source != nullptr) line.append(r.source).append(" ");
    if (r.severity != nullptr) {
      if (const char* text = SeverityOf(r.severity)) line.append(text).append(" ");
    }
    if (r.description != nullptr) line.append(r.description);
    if (!line.empty()) QorctlPrint("%s", line.c_str());
    ++rows;
    if ((bits & OPT_WITH_RAW) != 0 && r.data != nullptr) {
      QorctlPrint("%s", r.data);
      if (std::strlen(r.data) >= kWideLine) ++rows;
    }
    return rows;
  }
  // The format reaches QorctlPrint as it stands, so callers pass a literal with exactly one %s.
  // The record's text is always an argument, never the format, and a percent sign in it is printed
  // as it is.
  auto labelled = [&](const char* format, const char* value) {
    if (bare) {
      QorctlPrint("%s", value);
    } else {
      QorctlPrint(format, value);
    }
  };
  if (r.number != nullptr && !bare) {
    QorctlPrint("Record:      %s", r.number);
    ++rows;
  }
  if (r.timestamp != nullptr) {
    labelled("Date/Time:   %s", r.timestamp);
    ++rows;
  }
  if (r.source != nullptr) {
    labelled("Source:      %s", r.source);
    ++rows;
  }
  if (r.severity != nullptr) {
    if (const char* text = SeverityOf(r.severity)) labelled("Severity:    %s", text);
  }
  if ((bits & OPT_WITH_RAW) != 0 && r.data != nullptr) {
    labelled("Log Data:    %s", r.data);
    ++rows;
  }
  if (r.description != nullptr) {
    labelled("Description: %s", r.description);
    ++rows;
    // The label counts towards the width: 67 characters plus 13 make 80 and take a second row,
    // while in the bare form the description alone must reach 80.
    const size_t width = std::strlen(r.description) + (bare ? 0 : kDescriptionLabel);
    if (width >= kWideLine) ++rows;
  }
  QorctlPrint("%s", kDashes);
  return rows + 1;
}

// The option checks before anything is read; 0 when the options may be used together.
QorctlLegacyStatus CheckOptions(const QorctlExecutionContext* context, uint32_t bits, const char* logName) {
  // The raw-data options are tied to this one log name, compared exactly; for QORLOG and TRACELOG
  // both -E and -R are refused before anything is read.
  const bool sel = std::strcmp(logName, "SEL") == 0;
  if ((bits & OPT_WITH_RAW) != 0 && !sel) {
    QorctlError("The -E option is not valid for the specified log.");
    return LEGACY_SYNTAX;
  }
  if ((bits & OPT_RAW_ONLY) != 0 && !sel) {
    QorctlError("The -R option is not valid for the specified log.");
    return LEGACY_SYNTAX;
  }
  if ((bits & OPT_MORE) != 0 && context->interfaceType == kInterfaceWithoutPaging) {
    QorctlError("The -m option is not supported by the interface being used.");
    return LEGACY_SYNTAX;
  }
  // ListRecords relies on this lower bound: a count of 0 would put the end of the range before its
  // start.
  if ((bits & OPT_COUNT) != 0 && getlog_c->ival[0] < 1) {
    QorctlError("The number of records to display must be greater than zero.");
    return LEGACY_SYNTAX;
  }
  if ((bits & OPT_START) != 0 && getlog_s->ival[0] < 1) {
    QorctlError("The starting record must be greater than zero.");
    return LEGACY_SYNTAX;
  }
  // Only -A may accompany -i. With -i -A the bits are 8 + 32 = 40 and nothing is left after
  // masking; with -i -s they are 10, the 2 remains and the call is refused.
  if ((bits & OPT_INFO) != 0 && (bits & ~(OPT_INFO | OPT_BARE)) != 0) {
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  return LEGACY_SUCCESS;
}

// Addresses the log as "OEM_ZELKOR_MessageLog.Name=SEL" to get its size, then each record by log
// name and number. The work buffer holds one path at a time and belongs to the caller, which frees
// it, so the many early returns here need no cleanup.
QorctlLegacyStatus ListRecords(QorctlExecutionContext* context, uint32_t bits, const char* logName, char* work) {
  const ObjMgrInterface* om = context->objMgr;
  snprintf(work, kWorkBufferSize, "%s.%s=%s", "OEM_ZELKOR_MessageLog", "Name", logName);
  char countText[kCountSize];
  const CimStatus read = om->GetProperty(context->handle, work, "NumRecords", sizeof countText, countText);
  if (read == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  if (read != CIM_SUCCESS) {
    QOR_TRACE_ERROR("Failed to read the record count of %s: %u\n", logName, read);
    return LEGACY_FAILED;
  }
  // Terminates the text even if the read filled the whole buffer, before it is converted to a
  // number.
  countText[sizeof countText - 1] = '\0';
  const uint32_t total = StrToUINT32(countText);
  const int32_t start = (bits & OPT_START) != 0 ? getlog_s->ival[0] : 1;
  // On an empty log a given -s ends here, because the start is at least 1 and the total is 0; the
  // "no records" message below is reached only without -s.
  if ((bits & OPT_START) != 0 && start > static_cast<int32_t>(total)) {
    QorctlError("Starting record specified exceeds number of records available.");
    return LEGACY_FAILED;
  }
  // Answered before the test for an empty log, so -i reports a count of 0 as a number.
  if ((bits & OPT_INFO) != 0) {
    if ((bits & OPT_BARE) != 0) {
      QorctlPrint("%u", total);
    } else {
      QorctlPrint("Total Records: %d", static_cast<int>(total));
    }
    return LEGACY_SUCCESS;
  }
  if (total == 0) {
    QorctlPrint("There are no records available to display.");
    return LEGACY_SUCCESS;
  }
  // In 64 bits: a large count must not wrap the end before the start.
  const int64_t count = (bits & OPT_COUNT) != 0 ? getlog_c->ival[0] : static_cast<int64_t>(total);
  // Both ends are inclusive: start 5 with count 3 gives 7, and a log of 6 records cuts that back
  // to 6.
  int64_t last = static_cast<int64_t>(start) + count - 1;
  if (last > static_cast<int64_t>(total)) last = total;

  alignas(8) unsigned char instanceBuffer[kInstanceSize];
  int rows = 0;
  for (int64_t number = start; number <= last; ++number) {
    memset(work, 0, kWorkBufferSize);
    snprintf(work, kWorkBufferSize, "%s.%s=%s,%s=%u", "OEM_ZELKOR_LogRecord", "LogName", logName, "RecordNum",
             static_cast<unsigned>(number));
    ObjMgrInstance* instance = om->InitInstance(instanceBuffer, sizeof instanceBuffer);
    if (instance == nullptr) {
      QorctlError("Insufficient resources to perform operation.");
      return LEGACY_NO_INSTANCE;
    }
    // One unreadable record ends the listing with a failure; the records before it have already
    // been printed.
    if (om->GetInstance(context->handle, work, nullptr, instance) != CIM_SUCCESS) {
      QorctlError("Unable to read available log records.");
      return LEGACY_FAILED;
    }
    const Record record = {
        om->InstanceGetPropertyValue(instance, "RecordNum"), om->InstanceGetPropertyValue(instance, "Timestamp"),
        om->InstanceGetPropertyValue(instance, "Source"),    om->InstanceGetPropertyValue(instance, "Severity"),
        om->InstanceGetPropertyValue(instance, "Description"), om->InstanceGetPropertyValue(instance, "LogData"),
    };
    rows += PrintRecord(record, bits);
    // With captured output there is no screen to page, so the flush, the prompt and the wait for a
    // key are all skipped, even with --more.
    if (context->interfaceType == QORCTL_IFACE_CAPTURED) continue;
    QorctlFlushOutputBuffer();
    // Tested between records, so a record is never split by the prompt. If 18 rows are counted and
    // the next record adds 4, the total of 22 pauses after that record, and counting starts again
    // at 0.
    if ((bits & OPT_MORE) != 0 && rows > kScreenLines) {
      fputs("[more]", stdout);
      fflush(stdout);
      const int key = getch();
      fputs(kQorctlLineWipe, stdout);
      fflush(stdout);
      if (key == 'q' || key == 'Q') return LEGACY_SUCCESS;
      rows = 0;
    }
  }
  return LEGACY_SUCCESS;
}

}  // namespace

// The arg_int0 and arg_lit0 entries accept an option at most once, so a repeated one is a parse
// error. Paging has a long name only, and -c and -s have both forms.
void** QorctlGetlogInit(int* count) {
  getlog_c = arg_int0("c", "count", nullptr, nullptr);
  getlog_s = arg_int0("s", "start", nullptr, nullptr);
  getlog_more = arg_lit0(nullptr, "more", nullptr);
  getlog_i = arg_lit0("i", nullptr, nullptr);
  getlog_o = arg_lit0("o", nullptr, nullptr);
  getlog_A = arg_lit0("A", nullptr, nullptr);
  getlog_E = arg_lit0("E", nullptr, nullptr);
  getlog_R = arg_lit0("R", nullptr, nullptr);
  getlog_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(getlog_table, count, getlog_c, getlog_s, getlog_more, getlog_i, getlog_o, getlog_A,
                               getlog_E, getlog_R, getlog_end);
}

void QorctlGetlogUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlGetlog(QorctlExecutionContext* context, int32_t argc, char** argv, const char* logName) {
  static constexpr QorctlOptionTable kOptions = {QorctlGetlogInit, QorctlGetlogUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    const std::pair<int, uint32_t> seen[] = {
        {getlog_c->count, OPT_COUNT},    {getlog_s->count, OPT_START}, {getlog_more->count, OPT_MORE},
        {getlog_i->count, OPT_INFO},     {getlog_o->count, OPT_ONE_LINE}, {getlog_A->count, OPT_BARE},
        {getlog_E->count, OPT_WITH_RAW}, {getlog_R->count, OPT_RAW_ONLY},
    };
    uint32_t bits = 0;
    for (const auto& [count, bit] : seen)
      if (count > 0) bits |= bit;
    if (QorctlLegacyStatus refused = CheckOptions(c, bits, logName); refused != LEGACY_SUCCESS) return refused;
    // Allocated after the option checks, so a refused call has nothing to release; the single free
    // below covers every way out of ListRecords.
    char* work = static_cast<char*>(calloc(1, kWorkBufferSize));
    if (work == nullptr) {
      QorctlError("%s", kQorctlNoMemoryMessage);
      return LEGACY_FAILED;
    }
    const QorctlLegacyStatus status = ListRecords(c, bits, logName, work);
    free(work);
    return status;
  });
}

QorctlLegacyStatus QorctlGetqorlog(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return QorctlGetlog(context, argc, argv, "QORLOG");
}
QorctlLegacyStatus QorctlGettracelog(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return QorctlGetlog(context, argc, argv, "TRACELOG");
}
QorctlLegacyStatus QorctlGetsel(QorctlExecutionContext* context, int32_t argc, char** argv) {
  return QorctlGetlog(context, argc, argv, "SEL");
}

QorctlLegacyStatus QorctlGetlogHelp(uint32_t /*unused*/, const char* name, const char* description) {
  // The subcommand name, not the log name, selects the SEL text. It keeps the listed options in
  // step with CheckOptions, which accepts -E and -R for that log alone.
  const bool sel = std::strcmp(name, "getsel") == 0;
  QorctlPrint("%s", "");
  QorctlPrint("%s -- %s", name, description);
  QorctlPrint("\nUsage:\n");
  if (sel) {
    QorctlPrint(" qorctl %s [-s <start>] [-c <count>] [-A] [-o] [-E] [-R] [--more]", name);
  } else {
    QorctlPrint(" qorctl %s [-s <start>] [-c <count>] [--more] [-A] [-o]", name);
  }
  QorctlPrint(" qorctl %s -i [-A]", name);
  QorctlPrint("%s", "");
  QorctlPrint("%s", kDashes);
  QorctlPrint("%s", "");
  QorctlPrint("Valid Options:\n");
  QorctlPrint(" -s : starting record number");
  QorctlPrint(" -c : number of records to display");
  QorctlPrint(" -i : display number of total records available");
  QorctlPrint(" --more : display a screen at a time");
  QorctlPrint(" -A : do not display headers or labels");
  QorctlPrint(" -o : display each record on a single line");
  if (sel) {
    QorctlPrint(" -E : display RAW SEL data along with other record data");
    QorctlPrint(" -R : display only RAW SEL data for each record");
  }
  QorctlPrint("%s", "");
  QorctlPrint("%s", kDashes);
  QorctlPrint("%s", "");
  QorctlPrint("Usage Examples:\n");
  QorctlPrint("- Display entire log:\n");
  QorctlPrint("  qorctl %s\n", name);
  QorctlPrint("- Display number of records in log:\n");
  QorctlPrint("  qorctl %s -i\n", name);
  QorctlPrint("%s", kDashes);
  QorctlPrint("%s", "");
  return 0;
}

QorctlLegacyStatus QorctlGetqorlogHelp(QorctlExecutionContext* /*context*/) {
  return QorctlGetlogHelp(0, "getqorlog", "display the QOR log");
}
QorctlLegacyStatus QorctlGettracelogHelp(QorctlExecutionContext* /*context*/) {
  return QorctlGetlogHelp(0, "gettracelog", "display the QOR diagnostic trace log");
}
QorctlLegacyStatus QorctlGetselHelp(QorctlExecutionContext* /*context*/) {
  return QorctlGetlogHelp(0, "getsel", "display records from the System Event Log (SEL)");
}
