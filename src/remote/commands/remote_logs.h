// Logs the controller hands out longer than one exec reply: the event and trace logs (pieces on the
// Corvane endpoints, blocks of ten records elsewhere), the controller log (an audit view on every
// endpoint type), and the views and exports of the vault log and of the chassis log.
#pragma once
#include <cstddef>
#include <cstdint>

#include "transport/xmlhttp.h"

int RemoteQorctlGetsel(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlGettracelog(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlGetqorlog(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlQvlog(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlChassislog(XmlHttpSession** slot, int argc, char** argv);

// The log downloaded in pieces ("qorctl gimmesellog N") after the command ran; "--more" pages it.
int QorctlGetLogExt(XmlHttpSession** slot, int argc, char** argv);
// The record viewer: the count first, then blocks of at most ten records; argv[0] names the log.
int RemoteQorctlGetlog(XmlHttpSession** slot, int argc, char** argv);

// Option bits of the record viewer.
enum : uint32_t {
  kLogOptCount = 0x001,
  kLogOptStart = 0x002,
  kLogOptMore = 0x004,
  kLogOptInfo = 0x008,
  kLogOptAll = 0x010,
  kLogOptDelay = 0x020,
  kLogOptE = 0x040,
  kLogOptR = 0x080,
  kLogOptO = 0x100,
  kLogOptM = 0x200,
};
struct RemoteLogViewerOptions {
  uint32_t bits = 0;
  int count = 0, start = 0, delay = 0;
  char word[64] = {};  // -m
};
// Parses the viewer's options (argv[0] is the log's word): 0, or 2 after the message of the refusal
// (QOR917, or the count or start below 1).
int RemoteLogViewerParse(int argc, char** argv, RemoteLogViewerOptions* out);

// One request of the viewer: n records from the first.
struct RemoteLogBlock {
  int64_t first;
  int64_t n;
};
// The blocks that show the records asked of a log of `records` records (start 0: from the first;
// count 0: to the end), one at a time: the count comes from the controller and may be as large as
// 4294967295, so the blocks are never held all at once.
class RemoteLogBlocks {
 public:
  RemoteLogBlocks(uint32_t records, int64_t start, int64_t count);
  // The next block into *out; false after the last.
  bool Next(RemoteLogBlock* out);

 private:
  int64_t next_;
  int64_t last_;
};

// Where getqorlog goes on an endpoint.
enum class RemoteQorlogPath {
  Audit,      // EMX 2.0 and 3.0: the probe, then the chassis log's audit view in pieces
  ProbeThenViewer,  // other EMX versions: the probe, then the record viewer
  Qvlog,      // Corvane7, 8 and 9: rewritten into the vault log's audit view
  Viewer,     // every other endpoint: the record viewer
};
RemoteQorlogPath RemoteQorlogPathFor(const char* endpoint, const char* version);

// getqorlog's words as the vault log's audit view ("getqorlog" becomes "qvlog view -c audit", -c
// becomes -n, -s becomes -q). Refused for more than six words, and for a word over 63 characters
// (a word is never cut: the view would ask for what the user did not type).
constexpr int kQorlogRewriteRoom = 9;
constexpr size_t kQorlogWordMax = 63;
enum class RemoteQorlogRewriteResult { Rewritten, TooManyWords, WordTooLong };
RemoteQorlogRewriteResult RemoteQorlogRewrite(int argc, char* const* argv, char out[kQorlogRewriteRoom][64],
                                              int* outCount);

// Whether the firmware delivers the vault log compressed: the version in the controller
// information, major not 0 and minor at least 50. The request's status (the flag read from the
// reply even after a failed command), 1 when it was not sent or without memory.
int isFirmwareCompressionCapable(XmlHttpSession* session, bool* capable);

// The command text of a log view: "qorctl" and the words with the first "--more" (any case) left
// out, the word after "-e" or "-r" (any case) in double quotes. 0, or 104 after "Command line too
// long" when it does not fit in size bytes (text left empty).
int RemoteLogViewText(int argc, char* const* argv, char* text, size_t size);
