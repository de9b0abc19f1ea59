// "raid" and "storage": the command runs on the controller and its report comes back as a piece
// view whose storage error ids give the status; on an EMX 2.0 chassis only "exportlog" is handled
// here, writing the storage controller's TTY log into a host file.
#include <argtable2.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "command_text.h"
#include "commands/remote_views.h"
#include "fetch_loop.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "replacefile.h"
#include "strlib.h"
#include "tracelog.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kExportLogCommandSize = 1024;
constexpr uint32_t kBufferSize = 65536;
constexpr const char* kFetchNotice = kPieceFetchNotice;
constexpr const char* const kQuoteAfterFile[] = {"-f", nullptr};

struct TableFree {
  int count;
  void operator()(void** table) const {
    arg_freetable(table, static_cast<size_t>(count));
    delete[] table;
  }
};

int Syntax() {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return QORCTL_SYNTAX;
}

// The command line goes first; its output then comes as pieces. 0 fetch them; otherwise the status,
// after the remove command unless the controller answered 19.
int RunFirst(XmlHttpSession** slot, const char* command, char* reply, const PieceLoop& pieces,
             const char* sendFailureMessage) {
  int status = QorctlPieceSourceCommand(slot, command, reply, kBufferSize, sendFailureMessage);
  if (status != 0 && status != kRemoteNotMine) {
    uint32_t cmdrc = 0;
    xmlHttpSendCommand(*slot, pieces.removeCommand, reply, kBufferSize, &cmdrc);
  }
  return status;
}

int ExportLog(XmlHttpSession** slot, int argc, char** argv) {
  std::string second = argv[1];
  for (char& c : second) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  if (second.find("exportlog") == std::string::npos) return kRemoteNotMine;
  if (argc < 3) {
    QOR_TRACE_ASSERT();
    return Syntax();
  }
  // The options are read over the words without the second one.
  arg_file* file = arg_file1("f", nullptr, "<file>", "file");
  arg_str* location = arg_str0("l", nullptr, "<location>", "location");
  arg_str* user = arg_str0("u", nullptr, "<user>", "user");
  arg_str* password = arg_str0("p", nullptr, "<password>", "password");
  struct arg_end* end = arg_end(20);
  std::unique_ptr<void*, TableFree> table(new void*[5]{file, location, user, password, end}, TableFree{5});
  if (arg_nullcheck(table.get()) != 0) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  std::unique_ptr<char*[]> words(new char*[static_cast<size_t>(argc)]);
  words[0] = argv[0];
  for (int i = 2; i < argc; ++i) words[i - 1] = argv[i];
  words[argc - 1] = nullptr;
  if (arg_parse(argc - 1, words.get(), table.get()) > 0) return Syntax();
  if (location->count > 0) return kRemoteNotMine;
  if (user->count > 0 || password->count > 0) return Syntax();

  // The whole line or nothing: a cut line would run something the user did not type.
  ScannedHeapBuffer command(kExportLogCommandSize);
  ScannedHeapBuffer reply(kBufferSize);
  if (!command || !reply) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  snprintf(command.get(), kExportLogCommandSize, "qorctl");
  if (RemoteBuildCommandLine(argc, argv, command.get(), kExportLogCommandSize, {false, kQuoteAfterFile}) != 0)
    return 104;

  const char* path = file->filename[0];
  if (OSReplaceFileProbe(path) != OS_REPLACE_OK) {  // the old file stays until the log replaces it
    QorctlError("Could not open a file in the specified path");
    return QORCTL_FAILED;
  }

  int status = RunFirst(slot, command.get(), reply.get(), kPieceLoops[kLoopTtyLogExport], kPieceUnableText);
  if (status != 0) return status;
  QorctlPrint("%s", kFetchNotice);
  return QorctlExportTextByPieces(slot, kPieceLoops[kLoopTtyLogExport], path);
}

int View(XmlHttpSession** slot, int argc, char** argv) {
  ScannedHeapBuffer command(kBufferSize);
  ScannedHeapBuffer reply(kBufferSize);
  if (!command || !reply) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  snprintf(command.get(), kBufferSize, "qorctl");
  if (RemoteBuildCommandLine(argc, argv, command.get(), kBufferSize, kRemoteWordsPlain) != 0) return 104;
  int status = RunFirst(slot, command.get(), reply.get(), kPieceLoops[kLoopStorageView], nullptr);
  if (status != 0) return status;
  return QorctlViewByPieces(slot, kPieceLoops[kLoopStorageView]);
}

}  // namespace

int RemoteQorctlRaid(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1 || argv == nullptr || !(StrEqualNoCase(argv[0], "raid") || StrEqualNoCase(argv[0], "storage")))
    return kRemoteNotMine;
  if (argc < 2 || argv[1] == nullptr) {
    QOR_TRACE_ASSERT();
    return Syntax();
  }
  const bool emx20 = remoteEndpoint != nullptr && remoteEndpointVersion != nullptr &&
                     StrEqual(remoteEndpoint, "EMX") && StrEqual(remoteEndpointVersion, "2.0");
  return emx20 ? ExportLog(slot, argc, argv) : View(slot, argc, argv);
}
