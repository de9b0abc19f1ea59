// The frame every legacy handler with options follows: build the option table, check the
// arguments, parse, run the body, release the table on every way out; and the shared messages.
#pragma once
#include <cstddef>
#include <cstdint>

#include "legacy_status.h"

struct QorctlExecutionContext;

inline constexpr char kQorctlSyntaxMessage[] =
    "QOR917 : The syntax of the specified command is not correct.\n"
    "       See the command help text.To see the help text, run\n"
    "       \"qorctl help <subcommand>\".";
inline constexpr char kQorctlPrivilegeMessage[] = "Insufficient user privileges to perform operation.";
inline constexpr char kQorctlUnableMessage[] = "Unable to perform requested operation.";
inline constexpr char kQorctlNoMemoryMessage[] = "Unable to allocate memory needed to perform operation.";
inline constexpr char kQorctlNoOptionsMessage[] = "Invalid syntax. The specified subcommand does not require any options.";
inline constexpr char kQorctlNotSupportedMessage[] = "The specified option is not supported with the interface being used.";

// Written over a progress line or a prompt: a carriage return, 77 blanks and a carriage return.
inline constexpr char kQorctlLineWipe[] =
    "\r                                                                             \r";
static_assert(sizeof kQorctlLineWipe == 80, "77 blanks between two carriage returns");

// Room for parse errors in every option table's end marker.
inline constexpr int kQorctlArgEndErrors = 20;

// A subcommand's option table: the builder fills its per-subcommand globals (entries, then arg_end
// with kQorctlArgEndErrors) and returns the table with its entry count; the releaser frees them.
struct QorctlOptionTable {
  void** (*build)(int* count);
  void (*release)(void** table, int count);
};

// The frame around one handler run. A missing context or argument vector: assertion trace, 2. An
// entry that could not be made: 2. A parse error: the syntax message, 2. Otherwise body(). The
// releaser runs on every way out.
QorctlLegacyStatus QorctlRunOptionFrame(const QorctlOptionTable& options, QorctlExecutionContext* context,
                                        int32_t argc, char** argv,
                                        QorctlLegacyStatus (*body)(QorctlExecutionContext* context, void* state),
                                        void* state);

// The same with a callable body: QorctlOptionFrame(table, context, argc, argv, [&](auto* c) { ... }).
template <typename Body>
QorctlLegacyStatus QorctlOptionFrame(const QorctlOptionTable& options, QorctlExecutionContext* context, int32_t argc,
                                     char** argv, Body&& body) {
  return QorctlRunOptionFrame(
      options, context, argc, argv,
      [](QorctlExecutionContext* c, void* state) -> QorctlLegacyStatus { return (*static_cast<Body*>(state))(c); },
      &body);
}

// Frees the entries of a table built by a builder (arg_freetable over count entries).
void QorctlReleaseOptionTable(void** table, int count);

// The end of every builder: its entries put into its table in order, *count set to their number.
template <size_t N, typename... Entries>
void** QorctlFillOptionTable(void* (&table)[N], int* count, Entries*... entries) {
  static_assert(sizeof...(Entries) == N, "one entry per slot of the table");
  size_t slot = 0;
  ((table[slot++] = entries), ...);
  *count = static_cast<int>(N);
  return table;
}
