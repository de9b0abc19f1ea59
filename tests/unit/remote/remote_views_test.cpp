// The views built on the controller: ownership of the words and the parse-status judgement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/remote_views.h"
#include "console_capture.h"
#include "remote.h"

namespace {

using remotetest::Capture;
using remotetest::Captured;

// Compared as a whole, so the spacing and line breaks here must match the printed message exactly.
const std::string kQor917 =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";

// Keeps the strings together with the argv pointers into them, closed by a null. The pointers are
// taken only once texts is in place; a copy of this struct would still point into the strings of
// the original.
struct Words {
  explicit Words(std::vector<std::string> w) : texts(std::move(w)) {
    for (auto& t : texts) ptrs.push_back(t.data());
    ptrs.push_back(nullptr);
  }
  std::vector<std::string> texts;
  std::vector<char*> ptrs;
};

// The command words match without regard to case, but which endpoint owns a view varies: jobqueue
// view belongs to Corvane9 and not to Corvane8. The same command can end differently by its words:
// on Corvane7 a bare swinventory gives 19, and with an extra word 204.
TEST(RemoteViewOwnership, OwnedRefusedOrLeftToTheFrontEnd) {
  struct Case {
    RemoteViewId id;
    const char* endpoint;
    std::vector<std::string> words;
    // 19 leaves the command to the front end; the other nonzero values are refusals.
    int result;  // 0 owned
  } cases[] = {
      {kViewHostNet, "Corvane7", {"gethostnetworkinterfaces"}, 0},
      {kViewHostNet, "Corvane9", {"GetHostNetworkInterfaces", "eth0"}, 0},
      {kViewHostNet, "Corvane9", {"gethostnetworkinterfaces", "a", "b"}, 2},
      {kViewHostNet, "Corvane9", {"getniccfg"}, 19},
      {kViewSwInv, "Corvane9", {"swinventory"}, 0},
      {kViewSwInv, "Corvane8", {"SWINVENTORY"}, 0},
      {kViewSwInv, "QVM", {"swinventory"}, 0},
      {kViewSwInv, "Corvane7", {"swinventory"}, 19},
      {kViewSwInv, "Corvane7", {"swinventory", "x"}, 204},
      {kViewSwInv, "Corvane9", {"getswinventory"}, 2},
      {kViewSwInv, "EMX", {"copystatus", "x"}, 2},
      {kViewFaultList, "Corvane7", {"faultlist", "view"}, 0},
      {kViewFaultList, "Corvane9", {"faultlist"}, 2},
      {kViewFaultList, "Corvane9", {"faultlist", "show"}, 2},
      {kViewFaultList, "Corvane9", {"faultlist", "view", "-x"}, 2},
      {kViewFaultList, "Corvane9", {"faultlistview"}, 2},
      {kViewJobQueue, "Corvane9", {"jobqueue", "VIEW"}, 0},
      {kViewJobQueue, "Corvane8", {"jobqueue", "view"}, 19},
      {kViewJobQueue, "Corvane9", {"jobqueue", "delete"}, 19},
      {kViewJobQueue, "Corvane9", {"jobqueue", "view", "-i", "JID_1"}, 19},
      {kViewJobQueue, "Corvane9", {"jobqview"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " on " + c.endpoint);
    // remoteEndpoint needs writable characters, so it points into this local copy and is set back
    // to null before the string goes out of scope.
    std::string endpoint = c.endpoint;
    remoteEndpoint = endpoint.data();
    Words w(c.words);
    int result = -1;
    Captured out = Capture([&] { result = RemoteViewOwnership(c.id, int(w.texts.size()), w.ptrs.data()); });
    EXPECT_EQ(result, c.result);
    // Owned and passed-on commands must be silent on stderr, while each refusal, 2 or 204, prints
    // the syntax message.
    EXPECT_EQ(out.err, c.result == 0 || c.result == 19 ? "" : kQor917);
    remoteEndpoint = nullptr;
  }
}

// The views judge the same input differently. A nonzero rc still leads on to the pieces for the
// software inventory and the fault list, but stops the job queue with that rc. A QOR995 reply
// means wait for the inventory and stop with 208 for the job queue, where ParseError also wins
// over a ParseComplete in the same reply.
TEST(RemoteViewParseStep, WaitFetchOrStop) {
  using K = RemoteParseStep::Kind;
  struct Case {
    RemoteViewId id;
    int rc;
    const char* reply;
    K kind;
    int status;
    // Whether the reply itself is echoed to stderr behind "ERROR: "; in this table only the job
    // queue's 208 does so.
    bool reported;
  } cases[] = {
      {kViewSwInv, 1, "", K::Pieces, 0, false},
      {kViewSwInv, 0, "ParseComplete", K::Pieces, 0, false},
      {kViewSwInv, 0, "ParseError", K::Stop, 201, false},
      {kViewSwInv, 0, "QOR995 : busy", K::Wait, 0, false},
      {kViewSwInv, 0, "in progress", K::Wait, 0, false},
      {kViewFaultList, 5, "", K::Pieces, 0, false},
      {kViewFaultList, 0, "ParseError", K::Stop, 2, false},
      {kViewFaultList, 0, "ParseComplete", K::Pieces, 0, false},
      {kViewJobQueue, 1, "", K::Stop, 1, false},
      {kViewJobQueue, 0, "ParseComplete", K::Pieces, 0, false},
      {kViewJobQueue, 0, "ParseComplete ParseError", K::Stop, 208, true},
      {kViewJobQueue, 0, "QOR995 : The job queue is busy.", K::Stop, 208, true},
      {kViewJobQueue, 0, "in progress", K::Wait, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    RemoteParseStep step{K::Wait, -1};
    Captured out = Capture([&] { step = RemoteViewParseStep(c.id, c.rc, c.reply); });
    EXPECT_EQ(step.kind, c.kind);
    // The status has a meaning only when the step is Stop, so it is not compared for the other
    // kinds.
    if (c.kind == K::Stop) {
      EXPECT_EQ(step.status, c.status);
    }
    EXPECT_EQ(out.err, c.reported ? "ERROR: " + std::string(c.reply) + "\n" : "");
  }
}

}  // namespace
