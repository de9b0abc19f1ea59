/*
 * Fetches a remote controller's logs over an XML/HTTP session and prints or pages them, choosing
 * the method by the global endpoint name and version. On one route a source command runs first and
 * its output is then pulled in pieces; on the other a "-i" request yields the record count and the
 * log is read in blocks of ten. The getqorlog entry can also probe the controller first, or reword
 * its arguments and pass them to the qvlog command. A result of kRemoteNotMine means nothing here
 * handled the line and the controller should get it as typed, so it must stay distinct from
 * ordinary failures.
 */
#include "commands/remote_logs.h"

#include <argtable2.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "chunked_output.h"
#include "command_text.h"
#include "commands/remote_exec.h"
#include "heapbuffer.h"
#include "output.h"
#include "fetch_loop.h"
#include "remote.h"
#include "strlib.h"
#include "tracelog.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kCommandSize = 1024;
constexpr uint32_t kViewerReplySize = 4096;
// Largest number of records asked for in one request; RemoteLogBlocks uses it both as the step and
// as the cap on a block's size.
constexpr int64_t kViewerBlock = 10;

constexpr const char kCountBelowOne[] = "The number of records to display must be greater than zero.";
constexpr const char kStartBelowOne[] = "The starting record must be greater than zero.";
constexpr const char kStartBeyond[] = "Number of records specified exceeds number of records available";
constexpr const char kNoRecords[] = "There are no records available to display.";

// The event and trace logs of the Corvane endpoints: written as they come (or collected for the
// pager); an error piece ends with 2 and is shown, a refusal keeps the controller's status.
constexpr PieceLoop kSelPieces = {
    "SEL",   nullptr, "qorctl gimmesellog %d", PieceTransport::Normal, PieceProgress::None,
    PieceOutput::ConsoleNoNewline, "qorctl gimmesellog remove", true, nullptr, nullptr, false, nullptr, 1,
    kPieceStatusCmdrc, 2, nullptr, false, 0, nullptr, false, 0, PieceLastReply::UnlessExactlyComplete, false, false,
    false, false};

// The audit view of an EMX 2.0 or 3.0 chassis log: pieces printed a line each; an error piece
// answers 19, so the controller is asked the line as typed.
constexpr PieceLoop kAuditPieces = {
    "AUDIT", nullptr, "qorctl gimmelog %d", PieceTransport::Normal, PieceProgress::None,
    PieceOutput::ConsoleNewline, "qorctl gimmelog remove", true, nullptr, nullptr, false, nullptr, 1,
    kPieceStatusCmdrc, kRemoteNotMine, nullptr, false, 0, nullptr, false, 0, PieceLastReply::UnlessExactlyComplete,
    false, false, false, false};

// Turns an unset endpoint into an empty string, which matches none of the known names and so leads
// to the viewer route.
const char* Endpoint() { return remoteEndpoint != nullptr ? remoteEndpoint : ""; }

bool OnCorvane(const char* endpoint) {
  return StrEqual(endpoint, "Corvane7") || StrEqual(endpoint, "Corvane8") || StrEqual(endpoint, "Corvane9");
}

// The caller picks the status: QORCTL_SYNTAX ends the command here, while kRemoteNotMine still
// lets the controller try the line after the hint is printed.
int Syntax(int status) {
  QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return status;
}

// Used for cleanup requests, where neither the transport result nor the controller's code may
// replace the status already being returned. The reply buffer is overwritten, so read anything
// needed from it first.
void SendIgnored(XmlHttpSession** slot, const char* command, char* reply, uint32_t size) {
  uint32_t cmdrc = 0;
  xmlHttpSendCommand(*slot, command, reply, size, &cmdrc);
}

// getsel and gettracelog: the exact word; a word "-i" is the controller's.
int SelLike(XmlHttpSession** slot, int argc, char** argv, const char* word) {
  if (argc < 1 || argv[0] == nullptr || !StrEqual(argv[0], word)) return kRemoteNotMine;
  // The scan starts after the command word and runs before any request is sent, so a "-i" line
  // reaches the controller without side effects.
  for (int i = 1; i < argc; ++i)
    if (StrEqual(argv[i], "-i")) return kRemoteNotMine;
  return OnCorvane(Endpoint()) ? QorctlGetLogExt(slot, argc, argv) : RemoteQorctlGetlog(slot, argc, argv);
}

// The number after the first ':' of the count reply (at its start without one).
uint32_t RecordCount(const char* reply) {
  // For "Total: 37" this starts after the colon, skips the blank and gives 37. A reply without
  // digits there gives 0, which the caller reports as an empty log.
  const char* colon = strchr(reply, ':');
  const char* p = colon != nullptr ? colon + 1 : reply;
  while (*p == ' ' || *p == '\t') ++p;
  uint64_t value = 0;
  // The loop stops once the value passes UINT32_MAX, so the 64-bit sum cannot wrap however many
  // digits follow; the result is then clamped to UINT32_MAX.
  for (; *p >= '0' && *p <= '9' && value <= UINT32_MAX; ++p) value = value * 10 + static_cast<uint64_t>(*p - '0');
  return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// Sends one viewer request: 0, or 1 after showing the refusal.
int ViewerSend(XmlHttpSession** slot, const char* command, char* reply) {
  uint32_t cmdrc = 0;
  // A transport failure returns without printing the reply; only a refusal carrying a nonzero
  // cmdrc has its text shown below.
  if (xmlHttpSendCommand(*slot, command, reply, kViewerReplySize, &cmdrc) != 0) return QORCTL_FAILED;
  if (cmdrc == 0) return 0;
  if (reply[0] != '\0') QorctlPrint("%s", reply);
  return QORCTL_FAILED;
}

}  // namespace

int RemoteQorctlGetsel(XmlHttpSession** slot, int argc, char** argv) { return SelLike(slot, argc, argv, "getsel"); }
int RemoteQorctlGettracelog(XmlHttpSession** slot, int argc, char** argv) {
  return SelLike(slot, argc, argv, "gettracelog");
}

// Runs the typed command on the controller first, then fetches the output it produced piece by
// piece; the piece loop depends on that order. Memory failure, an unbuildable line and a refused
// source command each end it before any piece is requested.
int QorctlGetLogExt(XmlHttpSession** slot, int argc, char** argv) {
  std::vector<char*> words;
  bool more = false;
  for (int i = 0; i < argc; ++i) {
    // Paging happens on this side, so "--more" is taken out of the words sent to the controller
    // and kept only as a flag.
    if (StrEqual(argv[i], "--more"))
      more = true;
    else
      words.push_back(argv[i]);
  }
  ScannedHeapBuffer command(kCommandSize);
  ScannedHeapBuffer reply(kPieceReplySize);
  if (!command || !reply) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  strcpy(command.get(), "qorctl");
  if (RemoteBuildCommandLine(static_cast<int>(words.size()), words.data(), command.get(), kCommandSize,
                             kRemoteWordsPlain) != 0)
    return 104;
  int status = QorctlPieceSourceCommand(slot, command.get(), reply.get(), kPieceReplySize, nullptr);
  if (status != 0) {
    // A failed source command is followed by the remove request, but a line that is not ours is
    // handed back with no further traffic. The status was saved beforehand, so the outcome of the
    // removal cannot change it.
    if (status != kRemoteNotMine) SendIgnored(slot, kSelPieces.removeCommand, reply.get(), kPieceReplySize);
    return status;
  }
  // The source command's reply is not used by the piece loop, so its buffer is given up before
  // that loop starts.
  reply.reset();
  return QorctlViewByPieces(slot, kSelPieces, more);
}

// Fills *out only after argtable accepts the line; 0 means the options are usable. Presence is
// kept in bits apart from the values, so callers can tell an option left out from one given with a
// default-looking number.
int RemoteLogViewerParse(int argc, char** argv, RemoteLogViewerOptions* out) {
  arg_lit* info = arg_lit0("i", nullptr, "");
  arg_int* count = arg_int0("c", "count", "<n>", "");
  arg_int* start = arg_int0("s", "start", "<n>", "");
  arg_lit* more = arg_lit0(nullptr, "more", "");
  arg_str* word = arg_str0("m", nullptr, "<WORD>", "");
  arg_lit* all = arg_lit0("A", nullptr, "");
  arg_int* delay = arg_int0("d", "delay", "<n>", "");
  arg_lit* e = arg_lit0("E", nullptr, "");
  arg_lit* r = arg_lit0("R", nullptr, "");
  arg_lit* o = arg_lit0("o", nullptr, "");
  RemoteArgTable table{info, count, start, more, word, all, delay, e, r, o, arg_end(20)};
  if (!table.ok()) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_SYNTAX;
  }
  // arg_parse returns the number of errors and treats argv[0] as the program name, so the log's
  // command word is not parsed as an option.
  if (arg_parse(argc, argv, table.get()) != 0) return Syntax(QORCTL_SYNTAX);
  *out = RemoteLogViewerOptions{};
  const struct {
    int given;
    uint32_t bit;
  } seen[] = {{count->count, kLogOptCount}, {start->count, kLogOptStart}, {more->count, kLogOptMore},
              {info->count, kLogOptInfo},   {all->count, kLogOptAll},     {delay->count, kLogOptDelay},
              {e->count, kLogOptE},         {r->count, kLogOptR},         {o->count, kLogOptO},
              {word->count, kLogOptM}};
  for (const auto& s : seen)
    if (s.given > 0) out->bits |= s.bit;
  if (count->count > 0) out->count = count->ival[0];
  if (start->count > 0) out->start = start->ival[0];
  if (delay->count > 0) out->delay = delay->ival[0];
  // A word longer than the field is cut to fit and stays terminated.
  if (word->count > 0) snprintf(out->word, sizeof out->word, "%s", word->sval[0]);
  // The range checks look at the presence bits first, so an omitted count or start is not refused
  // for being below one. Later code relies on this when it casts start to unsigned.
  if ((out->bits & kLogOptCount) != 0 && out->count < 1) {
    QorctlError("%s", kCountBelowOne);
    return QORCTL_SYNTAX;
  }
  if ((out->bits & kLogOptStart) != 0 && out->start < 1) {
    QorctlError("%s", kStartBelowOne);
    return QORCTL_SYNTAX;
  }
  // "-i" may be combined only with "-A" and "-m"; for example "-i -c 5" is a syntax error.
  if ((out->bits & kLogOptInfo) != 0 && (out->bits & ~(kLogOptInfo | kLogOptAll | kLogOptM)) != 0)
    return Syntax(QORCTL_SYNTAX);
  return 0;
}

// Record numbers start at 1 and last_ is inclusive. A start or count of zero or less means "from
// the first" or "as many as the log holds". With 25 records, start 8 and count 12, last_ becomes 8
// + 12 - 1 = 19.
RemoteLogBlocks::RemoteLogBlocks(uint32_t records, int64_t start, int64_t count) : next_(start > 0 ? start : 1) {
  // In 64 bits: a count up to the largest int still ends at the log's last record.
  last_ = next_ + (count > 0 ? count : int64_t{records}) - 1;
  // Asking for more than exists is cut to the log's end: 25 records, start 20 and count 50 give
  // 69, reduced to 25. A start past the end leaves next_ above last_, so no block is produced.
  if (last_ > int64_t{records}) last_ = records;
}

// Hands out consecutive blocks until the range is used up. For records 8 to 19 it gives {8, 10},
// then {18, 2}, then false.
bool RemoteLogBlocks::Next(RemoteLogBlock* out) {
  if (next_ > last_) return false;
  *out = {next_, last_ - next_ + 1 < kViewerBlock ? last_ - next_ + 1 : kViewerBlock};
  // Advancing by a full block even after a short one pushes next_ past last_, which is what ends
  // the sequence.
  next_ += kViewerBlock;
  return true;
}

// Asks for the record count, then requests and shows the log block by block. A failure midway
// returns QORCTL_FAILED, with the earlier blocks already on the screen.
int RemoteQorctlGetlog(XmlHttpSession** slot, int argc, char** argv) {
  RemoteLogViewerOptions o;
  int status = RemoteLogViewerParse(argc, argv, &o);
  if (status != 0) return status;
  ScannedHeapBuffer reply(kViewerReplySize);
  RemoteCommandText count(kCommandSize);
  if (!reply || !count.allocated()) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_FAILED;
  }
  // The "-m" word goes into the count request as well as the block requests below, so the total
  // and the blocks are asked for with the same selection.
  if ((o.bits & kLogOptM) != 0)
    count.add("qorctl %s -i -m %s", argv[0], o.word);
  else
    count.add("qorctl %s -i", argv[0]);
  if (count.tooLong()) return RemoteCommandTooLong();
  if (ViewerSend(slot, count.c_str(), reply.get()) != 0) return QORCTL_FAILED;
  const uint32_t records = RecordCount(reply.get());
  // Tested before the empty-log case, so an explicit start on an empty log gives this error rather
  // than the "no records" message. The cast is sound because parsing refused any start below 1.
  if ((o.bits & kLogOptStart) != 0 && records < static_cast<uint32_t>(o.start)) {
    QorctlError("%s", kStartBeyond);
    return QORCTL_FAILED;
  }
  // The count request has already succeeded by now; had it failed, the line would have ended with
  // QORCTL_FAILED instead of going to the controller.
  if ((o.bits & kLogOptInfo) != 0) return kRemoteNotMine;
  if (records == 0) {
    QorctlPrint("%s", kNoRecords);
    return QORCTL_SUCCESS;
  }
  // Declared outside the loop so that its paging state carries over from one block to the next.
  QorctlPager pager;
  RemoteLogBlocks blocks(records, (o.bits & kLogOptStart) != 0 ? o.start : 0, (o.bits & kLogOptCount) ? o.count : 0);
  for (RemoteLogBlock b; blocks.Next(&b);) {
    // add() appends, so a fresh text is built for each block; reusing one would pile the requests
    // up behind each other.
    RemoteCommandText command(kCommandSize);
    if (!command.allocated()) {
      QorctlError("%s", kPieceNoMemoryText);
      return QORCTL_FAILED;
    }
    command.add("qorctl %s -c %lld -s %lld", argv[0], static_cast<long long>(b.n), static_cast<long long>(b.first));
    if ((o.bits & kLogOptAll) != 0) command.add(" -A");
    if ((o.bits & kLogOptDelay) != 0) command.add(" -d %u", static_cast<unsigned>(o.delay));
    if ((o.bits & kLogOptE) != 0) command.add(" -E");
    if ((o.bits & kLogOptR) != 0) command.add(" -R");
    if ((o.bits & kLogOptO) != 0) command.add(" -o");
    if ((o.bits & kLogOptM) != 0) command.add(" -m %s", o.word);
    if (command.tooLong()) return RemoteCommandTooLong();
    // Clears the previous block, so a reply that leaves the buffer untouched or shorter cannot
    // show old records again.
    ZeroFill(reply.get(), kViewerReplySize);
    if (ViewerSend(slot, command.c_str(), reply.get()) != 0) return QORCTL_FAILED;
    if ((o.bits & kLogOptMore) != 0) {
      // A true result from the pager ends the command as a success, and the remaining blocks are
      // never requested.
      if (QorctlPagePiece(&pager, reply.get())) return QORCTL_SUCCESS;
    } else {
      QorctlPrintNoNewline("%s", reply.get());
    }
  }
  return QORCTL_SUCCESS;
}

// Only the EMX endpoint looks at the version: "2.0" and "3.0" choose the audit view, while any
// other or null version is probed and then shown by the viewer.
RemoteQorlogPath RemoteQorlogPathFor(const char* endpoint, const char* version) {
  if (StrEqual(endpoint, "EMX")) {
    const char* v = version != nullptr ? version : "";
    return StrEqual(v, "2.0") || StrEqual(v, "3.0") ? RemoteQorlogPath::Audit : RemoteQorlogPath::ProbeThenViewer;
  }
  return OnCorvane(endpoint) ? RemoteQorlogPath::Qvlog : RemoteQorlogPath::Viewer;
}

// Turns a getqorlog line into a qvlog one: "getqorlog -c 5 -s 3" becomes "qvlog view -c audit -n 5
// -q 3". Both refusals come before the first write, leaving out and *outCount untouched.
RemoteQorlogRewriteResult RemoteQorlogRewrite(int argc, char* const* argv, char out[kQorlogRewriteRoom][64],
                                              int* outCount) {
  if (argc > 6) return RemoteQorlogRewriteResult::TooManyWords;
  for (int i = 0; i < argc; ++i)
    if (strlen(argv[i]) > kQorlogWordMax) return RemoteQorlogRewriteResult::WordTooLong;
  int n = 0;
  auto put = [&](const char* word) { snprintf(out[n++], 64, "%s", word); };
  for (int i = 0; i < argc; ++i) {
    if (StrEqual(argv[i], "getqorlog")) {
      for (const char* w : {"qvlog", "view", "-c", "audit"}) put(w);
    } else if (StrEqual(argv[i], "-c")) {
      put("-n");
    } else if (StrEqual(argv[i], "-s")) {
      put("-q");
    } else {
      put(argv[i]);
    }
  }
  *outCount = n;
  return RemoteQorlogRewriteResult::Rewritten;
}

namespace {

// The audit part of an EMX 2.0 or 3.0 chassis log: 0 after the pieces, or the status.
int AuditView(XmlHttpSession** slot, int argc, char** argv, char* reply) {
  arg_int* count = arg_int0("c", "count", "<n>", "");
  arg_int* start = arg_int0("s", "start", "<n>", "");
  arg_lit* more = arg_lit0(nullptr, "more", "");
  RemoteArgTable table{count, start, more, arg_end(20)};
  if (!table.ok()) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  // A refused line goes to the controller as typed.
  if (arg_parse(argc, argv, table.get()) != 0) return Syntax(kRemoteNotMine);
  char command[kCommandSize];
  int used = snprintf(command, sizeof command, "qorctl chassislog view -c audit");
  // The second append starts at used, so used must grow here. "-c 5 -s 3" gives "qorctl chassislog
  // view -c audit -n 5 -q 3".
  if (count->count > 0) used += snprintf(command + used, sizeof command - used, " -n %d", count->ival[0]);
  if (start->count > 0) snprintf(command + used, sizeof command - used, " -q %d", start->ival[0]);
  int status = QorctlPieceSourceCommand(slot, command, reply, kPieceReplySize, nullptr);
  if (status != 0) {
    if (status != kRemoteNotMine) SendIgnored(slot, kAuditPieces.removeCommand, reply, kPieceReplySize);
    return status;
  }
  return QorctlViewByPieces(slot, kAuditPieces, more->count > 0);
}

}  // namespace

// Picks the route before parsing any options, since the routes accept different ones. The two EMX
// routes send a probe first; the others go straight to the viewer or to qvlog.
int RemoteQorctlGetqorlog(XmlHttpSession** slot, int argc, char** argv) {
  if (argc < 1 || argv[0] == nullptr || !StrEqual(argv[0], "getqorlog")) return kRemoteNotMine;
  const RemoteQorlogPath path = RemoteQorlogPathFor(Endpoint(), remoteEndpointVersion);
  if (path == RemoteQorlogPath::Audit || path == RemoteQorlogPath::ProbeThenViewer) {
    ScannedHeapBuffer reply(kPieceReplySize);
    if (!reply) {
      QorctlError("%s", kPieceNoMemoryText);
      return QORCTL_NO_MEMORY;
    }
    uint32_t cmdrc = 0;
    const int sent = xmlHttpSendCommand(*slot, "qorctl getqorlog -i", reply.get(), kPieceReplySize, &cmdrc);
    int status = QorctlJudgeExec(sent, cmdrc, reply.get(), nullptr);
    // A successful probe on an endpoint with capability bit 0 set is not continued here: the
    // getfile remove request is sent and the line goes back as not ours.
    const bool fetchedByExec = status == 0 && (RemoteEndpointCapabilityBit & 1) != 0;
    if (sent == 0 && (status != 0 || fetchedByExec))
      SendIgnored(slot, "qorctl getfile remove", reply.get(), kPieceReplySize);
    if (fetchedByExec || status == kRemoteNotMine) return kRemoteNotMine;
    // The probe's buffer is reused for the audit view, so its text is lost from here on.
    if (status == 0 && path == RemoteQorlogPath::Audit) return AuditView(slot, argc, argv, reply.get());
    if (status != 0) {
      SendIgnored(slot, kAuditPieces.removeCommand, reply.get(), kPieceReplySize);
      return status;
    }
    // Reached only on the ProbeThenViewer route after a successful probe, as the audit route and
    // the failures have already returned.
    return RemoteQorctlGetlog(slot, argc, argv);
  }
  if (path == RemoteQorlogPath::Viewer) return RemoteQorctlGetlog(slot, argc, argv);
  char words[kQorlogRewriteRoom][64];
  int count = 0;
  switch (RemoteQorlogRewrite(argc, argv, words, &count)) {
    case RemoteQorlogRewriteResult::TooManyWords:
      QOR_TRACE_ASSERT();
      return Syntax(kRemoteNotMine);
    case RemoteQorlogRewriteResult::WordTooLong:
      // Called for its message only; its own return value is dropped in favour of QORCTL_SYNTAX.
      RemoteCommandTooLong();
      return QORCTL_SYNTAX;
    case RemoteQorlogRewriteResult::Rewritten: break;
  }
  // The extra slot stays null, so the list ends like an ordinary argv. The pointers lead into
  // words, which must outlive the qvlog call.
  char* list[kQorlogRewriteRoom + 1] = {};
  for (int i = 0; i < count; ++i) list[i] = words[i];
  return RemoteQorctlQvlog(slot, count, list);
}
