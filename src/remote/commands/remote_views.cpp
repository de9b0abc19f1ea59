/*
 * Runs the console views that the controller has to build before it hands them out in pieces. One
 * table row per view holds the accepted words, the commands, the statuses and the piece loop, and
 * RunView drives every view from its row. It settles ownership before anything is sent, sends the
 * creation command, polls the parse status where the row has a command for that, and then passes
 * the row's loop to QorctlViewByPieces. When creation or the wait ends with a status, the remove
 * command goes out from here instead.
 */
#include "commands/remote_views.h"

#include <cstring>

#include "chunked_output.h"
#include "command_text.h"
#include "heapbuffer.h"
#include "output.h"
#include "remote.h"
#include "strlib.h"
#include "tracelog.h"
#include "zerofill.h"

namespace {

constexpr uint32_t kCommandSize = 1024;
constexpr uint32_t kParsePollMs = 5000;

constexpr int kGoOn = -1;  // a failed parse-status request: fetch the pieces anyway

// Which words a view owns, as data: refused first words, the word count, the second word and the
// endpoints it runs on; everything else is the front end's.
struct Ownership {
  const char* refused[3];  // first words refused with the syntax message and status 2
  int minWords, maxWords;
  int wrongCountStatus;   // 2, 204, or 19
  const char* second;     // required second word, or null
  int wrongSecondStatus;  // 2 or 19
  // OnEndpoint reads a null first entry as "any endpoint", so a list must fill its slots from the
  // front.
  const char* endpoints[4];  // owned only on these; empty: any endpoint
};

// Parse-status answers: the result of a failed request, "ParseError", and whether "QOR995"
// (and a "ParseComplete" beside one of the two) stops the wait with the reply reported.
struct ParseOutcomes {
  int failedRequest;  // kGoOn or a status
  int parseError;
  bool strict;        // jobqueue: "ParseError" / "QOR995" reported, 208
};

struct ViewCommand {
  const char* word;
  Ownership owner;
  const char* notice;
  const char* create;     // plain creation command (the host view adds its one argument)
  // Null falls back to create, even on that endpoint.
  const char* createQvm;  // on a "QVM" endpoint
  const char* parseStatus;  // null: no wait
  ParseOutcomes parse;
  PieceLoop pieces;
};

// A view's piece loop: printed or written, with its statuses.
constexpr PieceLoop Pieces(const char* piece, const char* remove, PieceOutput output, const char* sendMessage,
                               int cmdrcStatus, int errorMarkerStatus, bool keepOn19) {
  // The values are positional and must follow the field order of PieceLoop. A failed send ends the
  // loop with 1 and a "Complete" piece with 0; with keepOn19 the remove command is skipped when
  // the loop ends with 19.
  return {nullptr, nullptr, piece, PieceTransport::Normal, PieceProgress::None, output, remove, keepOn19, nullptr,
          nullptr, false, sendMessage, 1, cmdrcStatus, errorMarkerStatus, nullptr, false, 0, nullptr, false, 0,
          PieceLastReply::UnlessExactlyComplete, false, false, false, false};
}

// Rows are indexed by RemoteViewId, so their order must match the enum.
constexpr ViewCommand kViews[kViewCount] = {
    {"gethostnetworkinterfaces",
     {{}, 1, 2, 2, nullptr, 2, {}},
     nullptr,
     "qorctl gethostnetworkinterfaces",
     nullptr,
     nullptr,
     {kGoOn, 0, false},
     Pieces("qorctl gethostosip %d", "qorctl gethostosip remove", PieceOutput::ConsoleNoNewline, nullptr,
            kPieceStatusCmdrc, 2, false)},
    {"swinventory",
     {{"getswinventory", "copystatus"}, 1, 1, 204, nullptr, 2, {"Corvane8", "Corvane9", "QVM"}},
     "Please wait while the software Inventory is being fetched. Depending on the network speed, \nit may take "
     "sometime to complete this operation.\n",
     "qorctl swinventory swcreate",
     "qorctl swinventory",
     "qorctl swinventory getparsestatus",
     {kGoOn, 201, false},
     Pieces("qorctl swview %d", "qorctl swview remove", PieceOutput::ConsoleNoNewline, nullptr, kPieceStatusCmdrc, 1,
            false)},
    {"faultlist",
     {{"faultlistview"}, 2, 2, 2, "view", 2, {}},
     "Please wait while the faultlist is being fetched. Depending on the network speed, \nit may take sometime to "
     "complete this operation.\n",
     "qorctl faultlist swcreate",
     "qorctl faultlist view",
     "qorctl faultlist getparsestatus",
     {kGoOn, 2, false},
     Pieces("qorctl flview %d", "qorctl flview remove", PieceOutput::ConsoleNoNewline, nullptr, 1, 2, false)},
    {"jobqueue",
     {{"jobqview"}, 2, 2, kRemoteNotMine, "view", kRemoteNotMine, {"Corvane9"}},
     nullptr,
     "qorctl jobqueue view",
     nullptr,
     "qorctl jobqueue getparsestatus",
     {1, 208, true},
     Pieces("qorctl jobqview %d", "qorctl jobqview remove", PieceOutput::ConsoleNewline, kPieceUnableText, kPieceStatusCmdrc,
            2, true)},
};

const char* Endpoint() { return remoteEndpoint != nullptr ? remoteEndpoint : ""; }

bool OnEndpoint(const Ownership& o) {
  if (o.endpoints[0] == nullptr) return true;
  for (const char* e : o.endpoints)
    if (e != nullptr && StrEqual(Endpoint(), e)) return true;
  return false;
}

// Status 19 passes silently because the command is then left to the front end; other statuses come
// with the syntax message.
int Refuse(int status) {
  if (status != kRemoteNotMine) QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
  return status;
}

// The result and command status are dropped, so the caller's own status stands. The answer lands
// in the caller's reply buffer, so text still needed from it must be used first.
void SendRemove(XmlHttpSession** slot, const char* command, char* reply) {
  uint32_t cmdrc = 0;
  xmlHttpSendCommand(*slot, command, reply, kPieceReplySize, &cmdrc);
}

// Waits until the controller has parsed the view: 0 fetch the pieces, else the status to end with.
int WaitForView(XmlHttpSession** slot, RemoteViewId id, char* reply) {
  RemoteWait wait(kParsePollMs);
  for (;;) {
    RemoteParseStep step{RemoteParseStep::Wait, 0};
    if (!wait.Next()) {
      // Next() has already printed its give-up text. Giving up counts as a failed request with rc
      // 1: jobqueue stops with 1, while swinventory and faultlist go on to the pieces.
      step = RemoteViewParseStep(id, 1, "");
    } else {
      // Cleared before each poll so that the marker search cannot find text left from an earlier
      // answer.
      ZeroFill(reply, kPieceReplySize);
      int rc = QorctlExportXmlHttpSendCommand(slot, kViews[id].parseStatus, reply, kPieceReplySize, 0);
      step = RemoteViewParseStep(id, rc, reply);
    }
    if (step.kind == RemoteParseStep::Pieces) return 0;
    if (step.kind == RemoteParseStep::Stop) return step.status;
  }
}

int RunView(XmlHttpSession** slot, RemoteViewId id, int argc, char** argv) {
  const ViewCommand& v = kViews[id];
  int owned = RemoteViewOwnership(id, argc, argv);
  if (owned != 0) return owned;
  ScannedHeapBuffer command(kCommandSize);
  ScannedHeapBuffer reply(kPieceReplySize);
  if (!command || !reply) {
    QorctlError("%s", kPieceNoMemoryText);
    return QORCTL_NO_MEMORY;
  }
  const bool qvm = StrEqual(Endpoint(), "QVM") != 0;
  snprintf(command.get(), kCommandSize, "%s", qvm && v.createQvm != nullptr ? v.createQvm : v.create);
  // Ownership has limited this view to two words, so at most argv[1] is added. Nothing has been
  // sent yet, so this return needs no remove command.
  if (id == kViewHostNet && argc == 2 && RemoteBuildCommandLine(1, argv + 1, command.get(), kCommandSize, kRemoteWordsPlain) != 0)
    return 104;

  int status = 0;
  if (id == kViewHostNet) {
    // This view has no parse status to poll, so the creation answer itself is judged, command
    // status included. The other views turn a nonzero send result into QORCTL_FAILED and learn the
    // rest from the wait.
    status = QorctlPieceSourceCommand(slot, command.get(), reply.get(), kPieceReplySize, nullptr);
  } else {
    if (v.notice != nullptr) QorctlPrint("%s", v.notice);
    if (QorctlExportXmlHttpSendCommand(slot, command.get(), reply.get(), kPieceReplySize, 0) != 0)
      status = QORCTL_FAILED;
  }
  if (status == 0 && v.parseStatus != nullptr) status = WaitForView(slot, id, reply.get());
  // The remove command is sent even when creation itself failed, and the earlier status is still
  // the one returned.
  if (status != 0) {
    SendRemove(slot, v.pieces.removeCommand, reply.get());
    return status;
  }
  // The loop sends the remove command itself.
  return QorctlViewByPieces(slot, v.pieces);
}

}  // namespace

// The endpoint is tested last, so wrong words are judged the same way on every endpoint. For
// example, "swinventory x" gives 204 with the syntax message anywhere, "faultlist" alone gives 2,
// and "jobqueue" alone gives 19 without a message.
int RemoteViewOwnership(RemoteViewId id, int argc, char* const* argv) {
  const Ownership& o = kViews[id].owner;
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) return kRemoteNotMine;
  for (const char* word : o.refused)
    if (word != nullptr && StrEqualNoCase(argv[0], word)) return Refuse(QORCTL_SYNTAX);
  if (!StrEqualNoCase(argv[0], kViews[id].word)) return kRemoteNotMine;
  if (argc < o.minWords || argc > o.maxWords) return Refuse(o.wrongCountStatus);
  // Reading argv[1] relies on each row with a second word having minWords of at least 2.
  if (o.second != nullptr && !StrEqualNoCase(argv[1], o.second)) return Refuse(o.wrongSecondStatus);
  return OnEndpoint(o) ? 0 : kRemoteNotMine;
}

// With a nonzero rc the reply is not looked at, which lets WaitForView pass an empty one when it
// gives up.
RemoteParseStep RemoteViewParseStep(RemoteViewId id, int rc, const char* reply) {
  const ParseOutcomes& p = kViews[id].parse;
  if (rc != 0) {
    if (p.failedRequest == kGoOn) return {RemoteParseStep::Pieces, 0};
    return {RemoteParseStep::Stop, p.failedRequest};
  }
  const bool complete = strstr(reply, "ParseComplete") != nullptr;
  const bool error = strstr(reply, "ParseError") != nullptr;
  const bool qor995 = strstr(reply, "QOR995") != nullptr;
  // A strict row tests for errors first: "ParseComplete" beside "QOR995" prints the reply and
  // stops jobqueue with 208. In the other rows "ParseComplete" wins over "ParseError", and
  // "QOR995" alone just keeps the wait going.
  if (p.strict) {
    if (error || qor995) {
      QorctlError("%s", reply);
      return {RemoteParseStep::Stop, p.parseError};
    }
    return {complete ? RemoteParseStep::Pieces : RemoteParseStep::Wait, 0};
  }
  if (complete) return {RemoteParseStep::Pieces, 0};
  // Stops without printing the reply; the status is 201 for swinventory and 2 for faultlist.
  if (error) return {RemoteParseStep::Stop, p.parseError};
  return {RemoteParseStep::Wait, 0};
}

// The reference points into the constant table, so it stays valid for the whole run.
const PieceLoop& RemoteViewPieces(RemoteViewId id) { return kViews[id].pieces; }

int RemoteQorctlGetHostNetInterfaces(XmlHttpSession** slot, int argc, char** argv) {
  return RunView(slot, kViewHostNet, argc, argv);
}
int RemoteQorctlswinv(XmlHttpSession** slot, int argc, char** argv) { return RunView(slot, kViewSwInv, argc, argv); }
int RemoteQorctlJobQueue(XmlHttpSession** slot, int argc, char** argv) {
  return RunView(slot, kViewJobQueue, argc, argv);
}
int RemoteQorctlFaultList(XmlHttpSession** slot, int argc, char** argv) {
  return RunView(slot, kViewFaultList, argc, argv);
}
