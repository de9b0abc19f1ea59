// "testkmsconnectivity -p <profile>": runs as command text with its own messages. No command-table
// row leads here, so the subcommand is passed through unchanged.
#include <argtable2.h>

#include <cstdlib>
#include <memory>

#include "heapbuffer.h"
#include "kcspt_fileoutput.h"
#include "kcspt_generichandler.h"
#include "kcspt_table.h"
#include "output.h"
#include "syscore_copy.h"
#include "tracelog.h"

arg_int* kcspt_kmstestconn_p = nullptr;
struct arg_end* kcspt_kmstestconn_end = nullptr;
int kcspt_kmstestconn_numopt = 0;

namespace {

constexpr size_t kCommandSize = 32768;
constexpr size_t kReplySize = 0x42000;

}  // namespace

void** KcsPtTestKmsConnectInit() {
  kcspt_kmstestconn_p = arg_int0("p", nullptr, "<userprofile>", "userprofile");
  kcspt_kmstestconn_end = arg_end(20);
  kcspt_kmstestconn_numopt = 2;
  void** table = static_cast<void**>(calloc(kcspt_kmstestconn_numopt, sizeof(void*)));
  if (table == nullptr) return nullptr;
  table[0] = kcspt_kmstestconn_p;
  table[1] = kcspt_kmstestconn_end;
  return table;
}

void KcsPtTestKmsConnectUninit(void** table) {
  if (table == nullptr) return;
  arg_freetable(table, kcspt_kmstestconn_numopt);
  free(table);
}

QorctlStatus KcsPtTestKmsConnectivity(QorctlExecutionContext* context, int count, char** words) {
  // Released on every path (the table is this handler's alone).
  std::unique_ptr<void*, void (*)(void**)> table(KcsPtTestKmsConnectInit(), KcsPtTestKmsConnectUninit);
  if (context == nullptr || words == nullptr) {
    QOR_TRACE_ASSERT();
    return QORCTL_SUCCESS;
  }
  if (table == nullptr || arg_nullcheck(table.get()) != 0) return QORCTL_SUCCESS;
  if (arg_parse(count, words, table.get()) > 0 || kcspt_kmstestconn_p->count == 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SUCCESS;
  }
  QorctlPrintNoNewline("Test connectivity is in progress. Please wait...");
  HeapBuffer command = HeapBufferZeroed(kCommandSize);
  HeapBuffer reply = HeapBufferZeroed(kReplySize);
  if (!command || !reply) {
    QorctlError("%s", KCSPT_NO_MEMORY);
    return QORCTL_SUCCESS;
  }
  // A line that does not fit is refused, never sent cut short.
  if (!KcsPtBuildCommand(nullptr, count, words, command.get(), kCommandSize)) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SUCCESS;
  }
  uint32_t status = QorMwProcessCmd(command.get(), reply.get(), kReplySize);
  if (status == 0) {
    QorctlPrintNoNewline("%s", SYSCORE_CLEAR_LINE);
    QorctlPrint("%s", reply.get());
  } else {
    KcsPtReportFailure(status);
  }
  return QORCTL_SUCCESS;
}
