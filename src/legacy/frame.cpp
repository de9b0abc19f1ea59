/*
 * Runs a handler body between the building and the release of its option table. The status starts
 * as LEGACY_SYNTAX and changes only if the body runs, so a failed check or parse needs no
 * assignment of its own.
 */
#include "frame.h"

#include <argtable2.h>

#include "output.h"
#include "tracelog.h"

void QorctlReleaseOptionTable(void** table, int count) {
  if (table != nullptr) arg_freetable(table, static_cast<size_t>(count));
}

QorctlLegacyStatus QorctlRunOptionFrame(const QorctlOptionTable& options, QorctlExecutionContext* context,
                                        int32_t argc, char** argv,
                                        QorctlLegacyStatus (*body)(QorctlExecutionContext* context, void* state),
                                        void* state) {
  int count = 0;
  void** table = options.build(&count);
  QorctlLegacyStatus status = LEGACY_SYNTAX;
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
  } else if (table == nullptr || arg_nullcheck(table) != 0) {
    QOR_TRACE_ASSERT();
  } else {
    if (arg_parse(argc, argv, table) != 0) {
      QorctlError("%s", kQorctlSyntaxMessage);
    } else {
      status = body(context, state);
    }
  }
  // Reached even when the build gave no table, which QorctlReleaseOptionTable passes over.
  options.release(table, count);
  return status;
}
