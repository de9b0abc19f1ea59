/*
 * Turns a memvolpartition command line into one method call on the partition class and prints the
 * outcome. The entry point near the end picks the action: create and delete parse their options
 * through the option frame, status and list read argv directly, and each path fills a Request.
 * Perform takes that Request, runs the card check, then calls the action's own method, and hands
 * over to Report only when both status words decode as success. The parsed options sit in
 * file-level argtable pointers, so the Init function of an action has to run before its request
 * builder reads them.
 */
#include "memvolpartition.h"

#include <argtable2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "execution_context.h"
#include "frame.h"
#include "memvolcmd.h"
#include "memvolpart.h"
#include "nvpair.h"
#include "objmgr.h"
#include "output.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

constexpr const char* kPartitionPath = "OEM_ZELKOR_MemvolPartition";
constexpr char kOperationFailed[] = "Failed to perform Memvol Partition operation.";
constexpr char kStatusFailed[] = "Failed to get Status of Memvol Partitions.";
constexpr char kMissingTags[] =
    "Some Necessary tag(s) are missing: -i -o -e -t -f & -s must be specified\nfor create partition.";
constexpr char kInvalidIndex[] = "Invalid partition index value.";
constexpr char kInvalidSize[] = "Invalid partition size value.";
// The methods' input texts; the provider writes its answers ("Present", "Enabled", "NumPartitions",
// "Return") into them, within 64 bytes.
constexpr size_t kInputSize = 256;
// Perform hands request.input to the action's method as a text that is both read and written, so
// it must hold at least the 64 bytes an answer may take.
static_assert(kInputSize >= kQorctlMemvolCheckSize);
constexpr uint32_t kOutputLength = 512;  // passed with the methods that have no output buffer
// Used as the highest index accepted, as the row count the output buffers are sized for and as the
// limit on the count an answer may claim. The three have to change together.
constexpr int kMaxPartitions = 16;
constexpr size_t kMaxLabel = 6;

// Filled by QorctlMemvolpartitionCreateInit and read by CreateRequest. Being file-level, they hold
// the result of one parse at a time.
struct arg_str* create_e;
struct arg_str* create_o;
struct arg_int* create_i;
struct arg_str* create_n;
struct arg_str* create_t;
struct arg_int* create_s;
struct arg_str* create_u;
struct arg_str* create_p;
struct arg_str* create_f;
struct arg_end* create_end;
// Nine options and the end marker make ten slots; the size has to follow the pointers handed to
// QorctlFillOptionTable.
void* create_table[10];

struct arg_int* delete_i;
struct arg_end* delete_end;
void* delete_table[2];

enum class Action { Create, Delete, StatusAll, StatusIndex, List };

// One action's method call: the method, its input text, the size of its output buffer (0: none).
struct Request {
  Action action;
  const char* method;
  // Stays 0 for create and delete, in which case Perform passes a null output pointer together
  // with kOutputLength.
  uint32_t outputSize;
  int index;  // status -i
  // Holds the method's arguments before the call and is searched for the answer items after it.
  char input[kInputSize];
};

QorctlLegacyStatus Syntax() {
  QorctlError("%s", kQorctlSyntaxMessage);
  return LEGACY_SYNTAX;
}

QorctlLegacyStatus Refuse(const char* message) {
  QorctlError("%s", message);
  return LEGACY_SYNTAX;
}

// Gives two messages, the syntax error first and the list of tags second; the status Syntax
// returns is the same one returned here.
QorctlLegacyStatus MissingTags() {
  Syntax();
  QorctlPrint("%s", kMissingTags);
  return LEGACY_SYNTAX;
}

// A method call that did not reach its end: 9 whatever the reason.
QorctlLegacyStatus CallFailed(CimStatus call) {
  QOR_TRACE_ERROR("memvolpartition: call status %u\n", call);
  // Only a denied access has its own text. The number of another call status goes to the trace
  // alone, so the trace is where to tell such failures apart.
  QorctlError("%s", call == CIM_ACCESS_DENIED ? kQorctlPrivilegeMessage : kOperationFailed);
  return LEGACY_PRIVILEGE;
}

bool OneOf(const char* text, std::initializer_list<const char*> words) {
  // The comparison ignores case, so "HDD" passes as an emulation type; CreateRequest then sends
  // the word as it was typed.
  for (const char* word : words)
    if (StrEqualNoCase(text, word)) return true;
  return false;
}

// The create checks in their order; then the input text.
QorctlLegacyStatus CreateRequest(Request* request) {
  // The parser accepts a command line without these options, so their presence is tested here
  // through the counts. The size is left out of this test and has its own further down.
  if (create_i->count == 0 || create_e->count == 0 || create_o->count == 0 || create_f->count == 0 ||
      create_t->count == 0)
    return MissingTags();
  const char* label = create_o->sval[0];
  if (!StrIsAlphanumeric(label)) return Refuse("Partition label must be an alphanumeric character string.");
  if (strlen(label) > kMaxLabel) return Refuse("Partition label exceeds maximum limit of 6 alphanumeric characters.");
  // Six characters and the terminator fill the seven bytes exactly, so the copy cannot be cut once
  // the length test above has passed. The copy is needed because argtable's text is const and the
  // upper-casing works in place.
  char upper[kMaxLabel + 1] = {};
  snprintf(upper, sizeof upper, "%s", label);
  StrToUpper(upper);
  const char* emulation = create_e->sval[0];
  if (!OneOf(emulation, {"floppy", "hdd", "cddvd"})) return Refuse("Invalid partition emulation type.");
  const char* type = create_t->sval[0];
  // Only "empty" goes on. "image" is a word the command knows but does not carry out, so it gets
  // its own message instead of the one for an unknown type.
  if (!StrEqualNoCase(type, "empty")) {
    if (StrEqualNoCase(type, "image")) return Refuse("Partition of type \"image\" not supported on local qorctl.");
    return Refuse("Invalid partition image type.");
  }
  const char* format = create_f->sval[0];
  if (!OneOf(format, {"raw", "ext2", "ext3", "fat16", "fat32"})) return Refuse("Invalid partition format type.");
  const int index = create_i->ival[0];
  if (index < 1 || index > kMaxPartitions) return Refuse(kInvalidIndex);
  // Tested this late, a missing -s is reported only when label, emulation, type, format and index
  // have passed.
  if (create_s->count == 0) return MissingTags();
  // Only a negative size is refused here; 0 is sent on like any other number.
  if (create_s->ival[0] < 0) return Refuse(kInvalidSize);
  // Every value is one of a few words, a short label or a number: none can add an item.
  const int written = snprintf(request->input, sizeof request->input,
                               "emulationtype=%s,oslabel=%s,userindex=%d,readwrite=%d,imagetype=%s,size=%d,format=%s",
                               emulation, upper, index, 0, type, create_s->ival[0], format);
  // snprintf returns the length the whole text would need, so 256 or more means it was cut. A cut
  // text is not sent, since its last item would be incomplete or absent.
  if (written < 0 || static_cast<size_t>(written) >= sizeof request->input) return Syntax();
  // For -i 1 -o Drive1 -e hdd -t empty -f fat16 -s 20 the text is now
  // emulationtype=hdd,oslabel=DRIVE1,userindex=1,readwrite=0,imagetype=empty,size=20,format=fat16.
  request->action = Action::Create;
  request->method = "MemvolPartitionCreate";
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus DeleteRequest(Request* request) {
  // A missing -i gives the general syntax message, while an index outside 1 to 16 gets the more
  // specific one; the status is the same for both.
  if (delete_i->count == 0) return Syntax();
  const int index = delete_i->ival[0];
  if (index < 1 || index > kMaxPartitions) return Refuse(kInvalidIndex);
  snprintf(request->input, sizeof request->input, "userindex=%d", index);
  request->action = Action::Delete;
  request->method = "MemvolPartitionDelete";
  return LEGACY_SUCCESS;
}

// status -a | status -i n, nothing after them. The number is checked whole: 257 is not partition 1.
QorctlLegacyStatus StatusRequest(int32_t argc, char** argv, Request* request) {
  // The count includes the command word and the action, so "status -a" arrives with argc 3 and
  // "status -i 4" with argc 4.
  if (argc == 3 && strcmp(argv[2], "-a") == 0) {
    request->action = Action::StatusAll;
    request->method = "MemvolPartitionStatusAll";
    // Room for a full table of 16 rows, which is also the largest count ShowRows accepts from the
    // answer.
    request->outputSize = kMaxPartitions * sizeof(MemvolPartitionStatusRow);
    return LEGACY_SUCCESS;
  }
  if (argc != 4 || strcmp(argv[2], "-i") != 0) return Syntax();
  // strtol reports an overflow through errno and leaves it alone on success, so it has to be
  // cleared first. Text without a leading number gives 0, which the range test refuses. That test
  // works on the long, before the cast to int further down.
  errno = 0;
  const long index = strtol(argv[3], nullptr, 10);
  if (errno != 0 || index < 1 || index > kMaxPartitions) return Syntax();
  request->action = Action::StatusIndex;
  request->method = "MemvolPartitionStatusIndex";
  request->outputSize = sizeof(MemvolPartitionStatusRow);
  request->index = static_cast<int>(index);
  // This method takes the bare number and not a named item: partition 4 is sent as "4", where
  // delete sends "userindex=4".
  snprintf(request->input, sizeof request->input, "%d", request->index);
  return LEGACY_SUCCESS;
}

// A 64-byte field of a row as text, whether or not the provider terminated it.
std::string Field(const char (&field)[64]) { return std::string(field, strnlen(field, sizeof field)); }

// The count an answer item holds, or -1 when it is missing or not a number.
long Count(const char* input, const char* item) {
  char value[32] = {};
  if (NvPairListGetValue(input, item, sizeof value, value) != 0 || !StrIsNumeric(value)) return -1;
  // Digits alone can still be too many for a long. strtol then sets errno, and clearing it first
  // keeps an older error from being taken for this one.
  errno = 0;
  const long count = strtol(value, nullptr, 10);
  return errno != 0 ? -1 : count;
}

// The buffer must hold at least `rows` whole records. The callers see to that: ShowRows allows up
// to 16 for the buffer of 16, and the single-index status allows 1 for the buffer of one.
void PrintStatusRows(const char* output, long rows) {
  QorctlPrint("\n %-12s %-20s  %-12s %-20s ", "Partition", "LastAction", "Progress", "Status");
  QorctlPrint("%s", std::string(62, '=').c_str());
  for (long n = 0; n < rows; ++n) {
    MemvolPartitionStatusRow row;
    // The output is a plain char array, so each record is copied into a real row object instead of
    // being read through a cast pointer. Record 2, for example, starts at twice the row size.
    memcpy(&row, output + n * sizeof row, sizeof row);
    QorctlPrint(" %-12s %-20s  %-12s %-20s", Field(row.index).c_str(), Field(row.operation).c_str(),
                Field(row.progress).c_str(), Field(row.status).c_str());
  }
  QorctlPrint("  \n");
}

// Has the same precondition as PrintStatusRows, but steps by the size of the list row, so the two
// printers must not be swapped between methods.
void PrintListRows(const char* output, long rows) {
  static constexpr char kFormat[] = " %-9s   %-6s   %-7s   %-8s   %-10s   %-8s   ";
  QorctlPrint("\n %-9s   %-6s   %-7s   %-8s   %-10s   %-8s   ", "Partition", "Label", "Size", "State", "Access",
              "Device Type");
  QorctlPrint("%s", std::string(68, '=').c_str());
  for (long n = 0; n < rows; ++n) {
    MemvolPartitionListRow row;
    memcpy(&row, output + n * sizeof row, sizeof row);
    // The State column shows the row's `attach` text and Device Type its `emulation` text; the
    // others go by the names in the heading.
    QorctlPrint(kFormat, Field(row.index).c_str(), Field(row.label).c_str(), Field(row.size).c_str(),
                Field(row.attach).c_str(), Field(row.access).c_str(), Field(row.emulation).c_str());
  }
  QorctlPrint("  \n");
}

// The table of the rows an answer item counts (up to 16), or `none` for no rows.
QorctlLegacyStatus ShowRows(const char* input, const char* item, const char* none, void (*print)(const char*, long),
                            const char* output) {
  const long rows = Count(input, item);
  // The count comes from the answer text and decides how far the printer walks the buffer, so it
  // is held to 0 to 16 first. A 17 would read past the end, and the -1 for an unreadable count is
  // refused here too.
  if (rows < 0 || rows > kMaxPartitions) return Refuse(kStatusFailed);
  if (rows == 0) {
    QorctlPrint("%s", none);
    return LEGACY_SUCCESS;
  }
  print(output, rows);
  return LEGACY_SUCCESS;
}

// What a successful action prints.
QorctlLegacyStatus Report(const Request& request, const char* output) {
  switch (request.action) {
    case Action::Create:
      QorctlPrint("Partition creation has been initiated.");
      return LEGACY_SUCCESS;
    case Action::Delete:
      QorctlPrint("Partition deletion has been initiated.");
      return LEGACY_SUCCESS;
    case Action::StatusAll:
      return ShowRows(request.input, "NumPartitions", "No Memvol activity currently in progress.", PrintStatusRows,
                      output);
    case Action::StatusIndex: {
      const long rows = Count(request.input, "Return");
      // The buffer was sized for one row, so 0 and 1 are the only counts that can be used.
      if (rows < 0 || rows > 1) return Refuse(kStatusFailed);
      if (rows == 0) {
        // An index without a partition is printed through QorctlError, and the command still ends
        // with LEGACY_SUCCESS.
        QorctlError("Partition %d does not exist.", request.index);
        return LEGACY_SUCCESS;
      }
      PrintStatusRows(output, rows);
      return LEGACY_SUCCESS;
    }
    case Action::List:
      return ShowRows(request.input, "Return", "No Memvol partitions currently exist.", PrintListRows, output);
  }
  return LEGACY_SYNTAX;
}

// The card check, the action's method, the decoding of its status word and the report.
QorctlLegacyStatus Perform(QorctlExecutionContext* context, Request& request) {
  std::unique_ptr<char[]> output;
  if (request.outputSize > 0) {
    // The empty parentheses zero the buffer, so a row the method leaves unwritten prints as empty
    // text. The allocation comes before the first call, so running out of memory ends the command
    // with nothing sent.
    output.reset(new (std::nothrow) char[request.outputSize]());
    if (output == nullptr) return Refuse(kQorctlNoMemoryMessage);
  }
  char check[kQorctlMemvolCheckSize] = {};
  uint32_t methodStatus = 0;
  // The check gets a text of its own, which keeps the arguments in request.input intact for the
  // action's call.
  CimStatus call = context->objMgr->InvokeMethod(context->handle, kPartitionPath, "MemvolPartitionCheck", check,
                                                 kOutputLength, nullptr, &methodStatus);
  if (call != CIM_SUCCESS) return CallFailed(call);
  // Two results are looked at for each call: the call status says whether the method ran, the
  // status word what the method reported. A status other than LEGACY_SUCCESS ends the command
  // here, before the action's method is called.
  if (QorctlLegacyStatus status = QorctlMemvolCheckAnswer(check, methodStatus, kOperationFailed, true)) return status;
  // Cleared so that the check's word cannot be taken for the action's if the call leaves it unset.
  methodStatus = 0;
  // The method may overwrite request.input with its answer, which is why Request comes in by
  // non-const reference and why Report searches that text.
  call = context->objMgr->InvokeMethod(context->handle, kPartitionPath, request.method, request.input,
                                       output != nullptr ? request.outputSize : kOutputLength, output.get(),
                                       &methodStatus);
  if (call != CIM_SUCCESS) return CallFailed(call);
  if (QorctlLegacyStatus status = QorctlMemvolReport(methodStatus)) return status;
  return Report(request, output.get());
}

// create and delete parse their options from the vector without the action word.
QorctlLegacyStatus ParseAndPerform(const QorctlOptionTable& options, QorctlExecutionContext* context, int32_t argc,
                                   char** argv, QorctlLegacyStatus (*build)(Request*)) {
  // For "memvolpartition delete -i 1" the four words become the command, -i and 1, with a closing
  // null and a count of 3. Taking argv + 2 needs an argc of at least 2, which the entry point has
  // tested.
  std::vector<char*> words = {argv[0]};
  words.insert(words.end(), argv + 2, argv + argc);
  words.push_back(nullptr);
  // The builder reads the parsed option pointers, so it is called from the body the frame runs and
  // not before it.
  return QorctlOptionFrame(options, context, argc - 1, words.data(), [&](QorctlExecutionContext* c) {
    Request request = {};
    if (QorctlLegacyStatus status = build(&request)) return status;
    return Perform(c, request);
  });
}

}  // namespace

void** QorctlMemvolpartitionCreateInit(int* count) {
  // The 0 in arg_str0 and arg_int0 allows the option to be absent, at most once present. A
  // repeated option is a parse error, while a missing one gets through to CreateRequest.
  create_e = arg_str0("e", nullptr, "emulationtype", nullptr);
  create_o = arg_str0("o", nullptr, "label", nullptr);
  create_i = arg_int0("i", nullptr, "userindex", nullptr);
  create_n = arg_str0("n", nullptr, "name", nullptr);
  create_t = arg_str0("t", nullptr, "type", nullptr);
  create_s = arg_int0("s", nullptr, "size", nullptr);
  create_u = arg_str0("u", nullptr, "user", nullptr);
  create_p = arg_str0("p", nullptr, "password", nullptr);
  create_f = arg_str0("f", nullptr, "format", nullptr);
  create_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(create_table, count, create_e, create_o, create_i, create_n, create_t, create_s,
                               create_u, create_p, create_f, create_end);
}

void** QorctlMemvolpartitionDeleteInit(int* count) {
  delete_i = arg_int0("i", nullptr, "userindex", nullptr);
  delete_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(delete_table, count, delete_i, delete_end);
}

void QorctlMemvolpartitionUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlCreatepartition(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  if (argc < 2 || argv[1] == nullptr) return Syntax();
  const char* action = argv[1];
  if (strcmp(action, "create") == 0) {
    static constexpr QorctlOptionTable kCreate = {QorctlMemvolpartitionCreateInit, QorctlMemvolpartitionUninit};
    return ParseAndPerform(kCreate, context, argc, argv, CreateRequest);
  }
  if (strcmp(action, "delete") == 0) {
    static constexpr QorctlOptionTable kDelete = {QorctlMemvolpartitionDeleteInit, QorctlMemvolpartitionUninit};
    return ParseAndPerform(kDelete, context, argc, argv, DeleteRequest);
  }
  // Zeroed, so outputSize is 0 and the input text empty until the branch for the action fills
  // them.
  Request request = {};
  if (strcmp(action, "status") == 0) {
    if (QorctlLegacyStatus status = StatusRequest(argc, argv, &request)) return status;
    return Perform(context, request);
  }
  if (strcmp(action, "list") == 0) {
    if (argc != 2) return Syntax();
    request.action = Action::List;
    request.method = "MemvolPartitionList";
    request.outputSize = kMaxPartitions * sizeof(MemvolPartitionListRow);
    // The same text is searched for the "Return" item after the call, which gives the number of
    // list rows.
    snprintf(request.input, sizeof request.input, "ListStruct=%u", 0u);
    return Perform(context, request);
  }
  return Syntax();
}

QorctlLegacyStatus QorctlCreatepartitionHelp(QorctlExecutionContext* /*context*/) {
  // The null entries in kLines stand for this text, which is built at run time and so cannot be an
  // element of the constexpr table.
  static const std::string kDashes = std::string(79, '-') + "\n";
  static constexpr const char* kLines[] = {
      "Usage:\n",
      "qorctl memvolpartition <create | delete | status | list> <options>\n",
      nullptr,  // the dash line
      "Valid Options:\n",
      "-i <index>: Index of partition, integer from 1 to 16\n",
      "Create Only Options:\n",
      "-o <label>:  Label that is shown when the partition is mounted on the OS. It  ",
      "             must be a string up to 6 alphanumeric characters.",
      "-e <type> :  Emulation type. Must be either \"floppy\" ,\"cddvd\" or \"hdd\".\n",
      "-s <size> :  Partition size in MB.\n",
      "-f <type> :  Format type for the partition based on the type of file system:",
      "             Valid options : raw, ext2, ext3, fat16, fat32\n",
      "-t <type> :  Create a partition of type:",
      "    empty :  Create an empty partition\n",
      "Status Only Options:\n",
      "-a        :  Display status of operations on all existing partitions.\n\n",
      nullptr,
      "Usage Examples:\n",
      "- Create a 20MB empty partition:\n",
      "  qorctl memvolpartition create -i 1 -o Drive1 -e hdd -t empty -f fat16 -s 20\n",
      "- Delete a partition:\n",
      "  qorctl memvolpartition delete -i 1\n",
      "- Get the status of operation on partition 1: \n",
      "  qorctl memvolpartition status -i 1 \n",
      "- Get the status of all existing partitions:\n",
      "  qorctl memvolpartition status -a \n",
      "- List all existing partitions and its properties:\n",
      "  qorctl memvolpartition list \n",
      nullptr,
  };
  QorctlPrint("\nmemvolpartition -- %s\n", "manage partitions on the Memvol SD card");
  for (const char* line : kLines) QorctlPrint("%s", line != nullptr ? line : kDashes.c_str());
  return 0;
}
