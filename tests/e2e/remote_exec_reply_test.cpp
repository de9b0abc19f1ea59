// Remote mode end to end: exec replies that were cut (a tag opened and never closed) or carry no
// <RC> are requests without a usable answer, on every road that reads exec replies: the generic
// exec, a handler's command after its upload, a piece of a view, a handler's first command. Each
// road tells it as it tells a request whose answer was lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_run.h"

namespace {

using remotetest::QorctlAgainst;
using remotetest::Web;

const std::string kClear = "\r" + std::string(77, ' ') + "\r";
const std::string kNoAnswer =
    "ERROR: Unable to communicate with the controller (the command request got no usable answer).\n";
const std::string kCutCmdrc = "<EXEC><RC>0x0</RC><CMDOUTPUT>abc<CMDRC>0";
const std::string kNoRc = "<EXEC><CMDRC>0x0</CMDRC><CMDOUTPUT>abc</CMDOUTPUT></EXEC>";
const std::string kCutOutput = "<EXEC><RC>0x0</RC><CMDRC>0x0</CMDRC><CMDOUTPUT>abc";

struct Case {
  const char* road;
  std::vector<std::string> words;
  int badExec;  // which exec request gets the malformed body
  std::string body;
  int exitCode;
  std::string err;
};

TEST(RemoteExecReply, CutOrWithoutRcIsARequestWithoutAnswer) {
  qortest::TempDir dir("execreply");
  qortest::WriteFile(dir.path() + "/c.pem", "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
  const std::vector<std::string> getsysinfo = {"getsysinfo"};
  const std::vector<std::string> upload = {"sslcertupload", "-t", "1", "-f", "c.pem"};
  const std::vector<std::string> view = {"chassislog", "view"};
  const std::vector<std::string> raid = {"raid", "get", "vdisks"};
  const Case cases[] = {
      {"generic", getsysinfo, 1, kCutCmdrc, 1, kNoAnswer},
      {"generic", getsysinfo, 1, kNoRc, 1, kNoAnswer},
      {"generic", getsysinfo, 1, kCutOutput, 1, kNoAnswer},
      // <RC> without any <CMDRC>: the RC is the result, the reply empty (here RC 0: success, nothing shown).
      {"generic", getsysinfo, 1, "<EXEC><RC>0x0</RC><CMDOUTPUT>abc</CMDOUTPUT></EXEC>", 0, ""},
      // The command after the upload (the first exec asks for the controller's information).
      {"upload", upload, 2, kCutCmdrc, 1, kNoAnswer},
      {"upload", upload, 2, kNoRc, 1, kNoAnswer},
      // Roads whose send failure is status 1 without a message: a piece of a view (large form) and
      // the command before a storage view's pieces.
      {"view piece", view, 2, kCutOutput, 1, ""},
      {"raid", raid, 1, kNoRc, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.road) + ": " + c.body);
    Web web;
    web.scenario().command("qorctl getsysinfo").output("System Information");
    web.scenario().command("qorctl sslcertupload -f sslcertfile -t 1").output("Certificate uploaded");
    web.scenario().command("qorctl chassislog view").output("");
    qorsim::PieceSource pieces;
    pieces.pieceFormat = "qorctl gimmelog %d";
    pieces.removeCommand = "qorctl gimmelog remove";
    web.scenario().pieces(pieces, {"event 1"});
    web.shape("exec.body." + std::to_string(c.badExec), c.body);
    auto r = QorctlAgainst(web, c.words, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.find("abc"), std::string::npos) << r.out;
    EXPECT_EQ(web.Endpoints().back(), "logout");
  }
}

}  // namespace
