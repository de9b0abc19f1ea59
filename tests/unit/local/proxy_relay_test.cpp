// The relay operations and the proxy dispatcher's pieces, over a controller interface table whose
// proxy slot answers from a script (the end-to-end runs against the stand-in chassis are in
// tests/e2e/proxy_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "capture_stdio.h"
#include "scripted_chassis.h"
#include "handlers/kcspt_generichandler.h"
#include "nsrun.h"
#include "proxy/kcspt_proxy.h"
#include "proxy/kcspt_relay.h"
#include "qoripmi.h"

namespace {

using qortest::CaptureStdio;
using Texts = std::vector<std::string>;

using qortest::Chassis;

// Login lines carry the address of the machine the test runs on, so the expected text has to be
// built at run time.
std::string HostAddress() {
  char address[100];
  KcsPtGetHostIP(address, 1);
  return address;
}

// The first word becomes "qorctl" whatever path it was called by. A word with a blank in it, or an
// empty one, is put in quotes so that it stays one word on the other side; the rest is copied as
// it is.
TEST(RelayRebuild, Words) {
  const struct {
    Texts words;
    const char* line;
    bool mac;
  } cases[] = {
      {{"qorctl", "getniccfg", "-i", "2"}, "qorctl getniccfg -i 2", false},
      {{"qorctl", "-d", "getniccfg"}, "qorctl getniccfg", false},
      {{"qorctl", "-d", "getniccfg", "-d"}, "qorctl getniccfg -d", false},  // only the first, at position 1
      {{"qorctl", "-D", "x"}, "qorctl -D x", false},                        // case counts
      {{"qorctl", "set", "a b", ""}, "qorctl set \"a b\" \"\"", false},
      {{"qorctl", "help", "GetMacAddress"}, "qorctl help GetMacAddress", true},
      {{"/usr/bin/qorctl"}, "qorctl ", false},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv;
    // The function takes writable words, and the table is constant.
    Texts copy = c.words;
    for (auto& w : copy) argv.push_back(w.data());
    char out[64];
    // Starts as true, so the false expected in most rows proves that the function writes the flag
    // even when no word asks for the MAC address.
    bool mac = true;
    ASSERT_TRUE(KcsPtRebuildRelayCommand(static_cast<int>(argv.size()), argv.data(), out, sizeof out, &mac));
    EXPECT_STREQ(out, c.line);
    EXPECT_EQ(mac, c.mac) << c.line;
  }
  std::string longWord(30, 'w');
  char* argv[] = {const_cast<char*>("qorctl"), longWord.data()};
  char out[38];  // "qorctl " + 30 characters need 38 bytes
  bool mac = false;
  EXPECT_TRUE(KcsPtRebuildRelayCommand(2, argv, out, 38, &mac));
  EXPECT_FALSE(KcsPtRebuildRelayCommand(2, argv, out, 37, &mac));
}

// The text is read as hex with or without "0x", so "25" is 2 * 16 + 5 = 37. Only the low 16 bits
// count: 0x10000 becomes 0, which is success, and 0x1000f becomes 15. An empty text gives 0 too.
TEST(RelayCodes, LowSixteenBitsOfHexAndTheirMessages) {
  EXPECT_EQ(KcsPtRelayCode("0x000F"), 15u);
  EXPECT_EQ(KcsPtRelayCode("0x10000"), 0u);
  EXPECT_EQ(KcsPtRelayCode("1000f"), 15u);
  EXPECT_EQ(KcsPtRelayCode("25"), 37u);
  EXPECT_EQ(KcsPtRelayCode(""), 0u);
  // Codes 15 and 16 share one text. The last two rows stand for codes without a text of their own,
  // which get the general address message.
  const struct {
    uint32_t code;
    const char* message;
  } cases[] = {
      {8, "Login failed."},
      {15, "Login failed - invalid username or password"},
      {16, "Login failed - invalid username or password"},
      {17, "Login failed - maximum session entries reached"},
      {21, "Logins are disabled for this user temporarily. Try again later."},
      {22, "BTM Capability is not enabled in EMX"},
      {23, "Corvane Chassis Management and Monitoring is disabled"},
      {24, "Unable to login to QOR using the specified address or Maximum session entries reached."},
      {36, "Unable to login - Local Config is disabled in corvane."},
      {37, "Unable to Execute Config command - Corvane Chassis Management and Monitoring is set to Monitor."},
      {1, "Unable to login to QOR using the specified address."},
      {0xFFFF, "Unable to login to QOR using the specified address."},
  };
  for (const auto& c : cases) {
    CaptureStdio cap;
    KcsPt_Login_Error_Handler_PROXY(c.code);
    EXPECT_EQ(cap.Err(), std::string("ERROR: ") + c.message + "\n");
  }
}

// Both kinds of slash separate, and the last of either kind decides. Callers must tell two results
// apart: null when the path has no separator, so "file.txt" gives null and not itself, and an
// empty string when the path ends in one.
TEST(RelayFileName, LastPartOfAPath) {
  const struct {
    const char* path;
    const char* name;  // null: none
  } cases[] = {
      {"dir/file.txt", "file.txt"}, {"c:\\keys\\", ""}, {"dir/", ""},    {"file.txt", nullptr},
      {"", nullptr},                {"a/b\\c", "c"},    {"a\\b/c", "c"}, {"/k.pub", "k.pub"},
  };
  for (const auto& c : cases) {
    const char* name = LgetFNfromPATH_Proxy(c.path);
    if (c.name == nullptr) {
      EXPECT_EQ(name, nullptr) << c.path;
    } else {
      ASSERT_NE(name, nullptr) << c.path;
      EXPECT_STREQ(name, c.name);
      // Compares the addresses, not the characters, so equal text in two different places would
      // fail here.
      EXPECT_EQ(name, LgetFNfromPATH(c.path));  // one implementation
    }
  }
  EXPECT_EQ(LgetFNfromPATH_Proxy(nullptr), nullptr);
}

// The code is looked at first: a reply with none, or with one that is not 0 in its low 16 bits,
// prints nothing and stays as it was. Otherwise the output is printed and replaces the reply in
// the same buffer. Entities such as "&amp;" are not decoded. The done flag needs an output that is
// exactly "Complete" in either case of letters; a final dot is enough to miss it.
TEST(RelayDisplay, CodesOutputsAndComplete) {
  const struct {
    const char* reply;
    uint32_t status;
    const char* printed;
    const char* after;  // the reply buffer afterwards
    uint32_t done;
  } cases[] = {
      {"<RC>0x5</RC><CMDOUTPUT>x</CMDOUTPUT>", 5, "", "<RC>0x5</RC><CMDOUTPUT>x</CMDOUTPUT>", 0},
      {"<RC>0</RC><CMDOUTPUT>a &amp; b</CMDOUTPUT>", 0, "a &amp; b\n", "a &amp; b", 0},
      {"<RC>0x10000</RC><CMDOUTPUT>ok</CMDOUTPUT>", 0, "ok\n", "ok", 0},
      {"<CMDOUTPUT>no code</CMDOUTPUT>", 0, "", "<CMDOUTPUT>no code</CMDOUTPUT>", 0},
      {"<RC>0</RC>", 0, "", "<RC>0</RC>", 0},
      {"<RC>0</RC><CMDOUTPUT>cOMPLETE</CMDOUTPUT>", 0, "cOMPLETE\n", "cOMPLETE", 1},
      {"<RC>0</RC><CMDOUTPUT>Complete.</CMDOUTPUT>", 0, "Complete.\n", "Complete.", 0},
  };
  for (const auto& c : cases) {
    std::vector<char> reply(KCSPT_PROXY_MIN_REPLY, '\0');
    strcpy(reply.data(), c.reply);
    uint32_t done = 0;
    CaptureStdio cap;
    EXPECT_EQ(KcsPtGenericDisplayContent(reply.data(), true, &done), c.status) << c.reply;
    EXPECT_EQ(cap.Out(), c.printed) << c.reply;
    EXPECT_STREQ(reply.data(), c.after);
    EXPECT_EQ(done, c.done) << c.reply;
  }
  // An output of 65536 characters does not fit its field: nothing shown.
  std::string reply = "<RC>0</RC><CMDOUTPUT>" + std::string(65536, 'o') + "</CMDOUTPUT>";
  CaptureStdio cap;
  EXPECT_EQ(KcsPtGenericDisplayContent(reply.data(), true, nullptr), 0u);
  EXPECT_EQ(cap.Out(), "");
}

// The length argument selects the form: 0 means that the second argument is a file name, another
// value that it is a buffer of that many bytes. Output is added behind what is there, without a
// line end, and the closing "Complete" is written to the file like other output.
TEST(RelayDump, AppendsToAFileOrABuffer) {
  qortest::TempDir dir("relay-dump");
  const std::string path = dir.file("out.txt");
  qortest::WriteFile(path, "head:");
  uint32_t done = 0;
  // Used for several calls below, which works because this function leaves the reply intact,
  // unlike KcsPtGenericDisplayContent.
  char reply[] = "<RC>0</RC><CMDOUTPUT>part</CMDOUTPUT>";
  EXPECT_EQ(KcsPtGenericDumptoDestBuffer_File(reply, const_cast<char*>(path.c_str()), 0, &done), 0u);
  char complete[] = "<RC>0</RC><CMDOUTPUT>Complete</CMDOUTPUT>";
  EXPECT_EQ(KcsPtGenericDumptoDestBuffer_File(complete, const_cast<char*>(path.c_str()), 0, &done), 0u);
  EXPECT_EQ(done, 1u);
  EXPECT_EQ(qortest::ReadFile(path), "head:partComplete");
  {
    CaptureStdio cap;
    // 0x11 is 17, a login code: its message is printed, the code is returned and the file is not
    // touched.
    char refused[] = "<RC>0x11</RC><CMDOUTPUT>x</CMDOUTPUT>";
    EXPECT_EQ(KcsPtGenericDumptoDestBuffer_File(refused, const_cast<char*>(path.c_str()), 0, &done), 17u);
    EXPECT_EQ(cap.Err(), "ERROR: Login failed - maximum session entries reached\n");
    char noCode[] = "<CMDOUTPUT>x</CMDOUTPUT>";
    EXPECT_EQ(KcsPtGenericDumptoDestBuffer_File(noCode, const_cast<char*>(path.c_str()), 0, &done), 0u);
    EXPECT_EQ(qortest::ReadFile(path), "head:partComplete");
  }
  std::string missing = dir.file("no/such/dir/out.txt");
  // A file that cannot be opened gives 1.
  EXPECT_EQ(KcsPtGenericDumptoDestBuffer_File(reply, missing.data(), 0, &done), 1u);
  // The buffer form keeps the whole buffer within its length and terminated.
  char buffer[8] = "ab";
  EXPECT_EQ(KcsPtGenericDumptoDestBuffer_File(reply, buffer, sizeof buffer, &done), 0u);
  EXPECT_STREQ(buffer, "abpart");
  EXPECT_EQ(KcsPtGenericDumptoDestBuffer_File(reply, buffer, sizeof buffer, &done), 0u);
  EXPECT_STREQ(buffer, "abpartp");
}

// Pieces are asked for by number from 0 until one ends the loop, and only "Complete" gives the
// result 0. The remove request follows in each of these endings, failed ones included; without it
// the output would stay behind on the other side.
TEST(RelayPieces, LoopEndsAndAlwaysRemovesWhatIsLeft) {
  const Texts fetched3{"qorctl getfile 0 --sid S9 --export", "qorctl getfile 1 --sid S9 --export",
                       "qorctl getfile 2 --sid S9 --export", "qorctl getfile remove --sid S9 --export"};
  const Texts fetched1{"qorctl getfile 0 --sid S9 --export", "qorctl getfile remove --sid S9 --export"};
  // In contrast to the display function, entities are decoded here, so "a&lt;" prints as "a<", and
  // "Complete" is found anywhere in the piece, whose other text is then not shown. A piece with
  // "ERROR:" goes to standard output. Status 11 appears in hex as 0000000b.
  const struct {
    const char* what;
    std::vector<Chassis::Reply> pieces;
    uint32_t result;
    const char* out;
    const char* err;
    Texts lines;
  } cases[] = {
      {"until a piece says Complete",
       {{"<RC>0</RC><CMDOUTPUT>a&lt;</CMDOUTPUT>"}, {"<RC>0</RC><CMDOUTPUT>b</CMDOUTPUT>"},
        {"<RC>0</RC><CMDOUTPUT>Complete</CMDOUTPUT>"}},
       0, "a<\nb\n", "", fetched3},
      {"Complete anywhere ends it unshown",
       {{"<RC>0</RC><CMDOUTPUT>last piece. Complete</CMDOUTPUT>"}}, 0, "", "", fetched1},
      {"a piece with ERROR: is shown and fails",
       {{"<RC>0</RC><CMDOUTPUT>ERROR: no log</CMDOUTPUT>"}}, 1, "ERROR: no log\n", "", fetched1},
      {"a failed piece without reply",
       {{"", 11}}, 1, "", "ERROR: Firmware failed request rc = 0000000b\n", fetched1},
      {"a piece without output",  // asked again it would never end
       {{"<RC>0</RC>"}}, 1, "", "", fetched1},
      {"a refused piece", {{"<RC>0x8</RC>"}}, 1, "", "", fetched1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Chassis starts with an empty record of lines, which lets each case compare the
    // complete list.
    Chassis chassis;
    for (const auto& p : c.pieces) chassis.then(p.text, p.status);
    CaptureStdio cap;
    EXPECT_EQ(QorctlTransferOutputByChunks_PROXY("S9"), c.result);
    EXPECT_EQ(cap.Out(), c.out);
    EXPECT_EQ(cap.Err(), c.err);
    EXPECT_EQ(Chassis::lines, c.lines);
  }
}

// The session id is taken over only from a reply with code 0 and a non-empty id that fits. In the
// other cases the caller's id stays as it was, even if the status is 0, so a status of 0 alone
// does not prove a new session. A failed exchange returns 1 without reading the code or printing a
// message.
TEST(RelayLogin, LineResultAndSessionId) {
  const std::string address = HostAddress();
  const struct {
    const char* what;
    Chassis::Reply reply;
    uint32_t status;
    const char* sid;  // afterwards; it starts as "OLD"
    const char* err;
  } cases[] = {
      {"a session", {"<RC>0</RC><SID>S4</SID>"}, 0, "S4", ""},
      {"a code", {"<RC>0x000F</RC><SID>S4</SID>"}, 15, "OLD", "ERROR: Login failed - invalid username or password\n"},
      {"no code", {"<SID>S4</SID>"}, 194, "OLD", "ERROR: Unable to obtain response for proxy command from EMX\n\n"},
      {"an empty id", {"<RC>0</RC><SID></SID>"}, 24, "OLD",
       "ERROR: Unable to login to QOR using the specified address or Maximum session entries reached.\n"},
      {"no id: the one it had stays", {"<RC>0</RC>"}, 0, "OLD", ""},
      {"an id too long for its buffer stays out", {"<RC>0</RC><SID>" + std::string(1024, 's') + "</SID>"}, 0, "OLD", ""},
      {"a failed exchange", {"<RC>0x8</RC>", 11}, 1, "OLD", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Chassis chassis;
    chassis.then(c.reply.text, c.reply.status);
    // The address is inserted into this buffer, so it needs the full line size and not just the
    // length of its text.
    char line[KCSPT_PROXY_LINE] = "qorctl getniccfg -i 2 --proxy";
    std::vector<char> reply(KCSPT_PROXY_MIN_REPLY, '\0');
    char sid[KCSPT_PROXY_SID] = "OLD";
    CaptureStdio cap;
    EXPECT_EQ(KcsPtPostLoginRequest(line, reply.data(), 0, sid), c.status);
    EXPECT_STREQ(sid, c.sid);
    EXPECT_EQ(cap.Err(), c.err);
    EXPECT_EQ(Chassis::lines, Texts{"qorctl getniccfg -i 2 --hostID " + address + " --proxy"});
    // The line sent and the caller's line are the same afterwards, because the edit is made in
    // place.
    EXPECT_EQ(std::string(line), Chassis::lines[0]);
  }
  // A line without "--proxy" (an import) goes out unchanged; one that would not fit goes nowhere.
  Chassis chassis;
  chassis.then("<RC>0</RC><SID>S5</SID>");
  char line[KCSPT_PROXY_LINE] = "qorctl x --sid S4 --putfilename N --importfile";
  std::vector<char> reply(KCSPT_PROXY_MIN_REPLY, '\0');
  // An import logs in while an older id is present, and the new one, S5, replaces it.
  char sid[KCSPT_PROXY_SID] = "S4";
  EXPECT_EQ(KcsPtPostLoginRequest(line, reply.data(), 0, sid), 0u);
  EXPECT_STREQ(sid, "S5");
  // 1010 characters and " --proxy" make 1018. Inserting "--hostID ", the address and a blank adds
  // 10 and the length of the address, which is more than the line can take.
  std::string longLine = std::string(1010, 'w') + " --proxy";
  char big[KCSPT_PROXY_LINE];
  strcpy(big, longLine.c_str());
  CaptureStdio cap;
  EXPECT_EQ(KcsPtPostLoginRequest(big, reply.data(), 0, sid), 2u);
  EXPECT_EQ(cap.Err(), "ERROR: Command line too long\n");
  // Only the S5 login was sent; the long line was refused before the exchange.
  EXPECT_EQ(Chassis::lines.size(), 1u);
}

// A subcommand without a row, like getniccfg, is left to the generic relay.
TEST(RelayDispatcher, RowsMatchIgnoringCaseAndStatusMessages) {
  EXPECT_NE(KcsPtFindCommand(Kcs_Pt_CommandTable_PROXY, "SSHPKAUTH"), nullptr);
  EXPECT_NE(KcsPtFindCommand(Kcs_Pt_CommandTable_PROXY, "KrbKeytabUpload"), nullptr);
  EXPECT_NE(KcsPtFindCommand(Kcs_Pt_CommandTable_PROXY, "usercertupload"), nullptr);
  EXPECT_EQ(KcsPtFindCommand(Kcs_Pt_CommandTable_PROXY, "getniccfg"), nullptr);
  // Status 194 has its text here, while 11 is silent, although KcsPtReportStatus prints one for
  // it. Code 15 is silent too, as KcsPt_Login_Error_Handler_PROXY is what prints the text for it.
  const struct {
    QorctlStatus status;
    const char* err;
  } cases[] = {
      {192, "ERROR: Unable to perform requested operation\n"},
      {193, "ERROR: The specified subcommand is not supported in the interface that is \ncurrently being used\n"},
      {194, "ERROR: Unable to obtain response for proxy command from EMX\n\n"},
      {254, "ERROR: SWC0245 : Failed to set object value because local configuration using\n QORCTL is disabled.\n"},
      {255, "ERROR: Failed to perform the requested operation\n"},
      {11, ""},
      {15, ""},
  };
  for (const auto& c : cases) {
    CaptureStdio cap;
    KcsPtProxyReportStatus(c.status);
    EXPECT_EQ(cap.Err(), c.err) << c.status;
  }
}

// A row whose handler hands the line back (22) is relayed afresh by the generic relay, and so is
// any line with a word "help", row or not.
TEST(RelayDispatcher, HandBackAndHelpGoToTheGenericRelay) {
  const struct {
    Texts line;
    const char* login;
  } cases[] = {
      {{"qorctl", "sshpkauth", "-i", "2", "-v", "--proxy"}, "qorctl sshpkauth -i 2 -v --hostID "},
      {{"qorctl", "sshpkauth", "help", "--proxy"}, "qorctl sshpkauth help --hostID "},
      {{"qorctl", "help", "krbkeytabupload", "--proxy"}, "qorctl help krbkeytabupload --hostID "},
  };
  for (const auto& c : cases) {
    Chassis chassis;
    chassis.then("<RC>0</RC><SID>S2</SID>").then("<RC>0</RC><CMDOUTPUT>out</CMDOUTPUT>");
    Texts copy = c.line;
    std::vector<char*> argv;
    for (auto& w : copy) argv.push_back(w.data());
    QorctlExecutionContext context{};
    CaptureStdio cap;
    // The count passed stops before the final "--proxy", though the word itself remains in the
    // array.
    const int proxyAt = static_cast<int>(argv.size()) - 1;
    EXPECT_EQ(Qorctl_Proxy_Passthr(proxyAt, argv.data(), 1, &context), 0);
    EXPECT_EQ(cap.Out(), "out\n");
    // The three lines are the login, the command and the logout.
    ASSERT_EQ(Chassis::lines.size(), 3u);
    // Only the beginning is compared, because the address of the host follows it.
    EXPECT_EQ(Chassis::lines[0].rfind(c.login, 0), 0u) << Chassis::lines[0];
    EXPECT_EQ(Chassis::lines[2].substr(Chassis::lines[2].size() - 18), " --sid S2 --logout");
  }
}

// The flag a chassislog view sets makes the relay fetch its output in pieces, then it is cleared.
TEST(RelayGeneric, ChassislogFlagFetchesInPiecesOnce) {
  // The replies answer the login, the command itself and pieces 0 and 1. The output that comes
  // with the command is ignored in this mode, and the log is printed from the pieces.
  Chassis chassis;
  chassis.then("<RC>0</RC><SID>S3</SID>")
      .then("<RC>0</RC><CMDOUTPUT>not shown</CMDOUTPUT>")
      .then("<RC>0</RC><CMDOUTPUT>entry 1</CMDOUTPUT>")
      .then("<RC>0</RC><CMDOUTPUT>Complete</CMDOUTPUT>");
  char w0[] = "qorctl", w1[] = "chassislog", w2[] = "view", w3[] = "-i";
  char* words[] = {w0, w1, w2, w3};
  gProxy_Cmd_Chassislog_View_i = 1;
  CaptureStdio cap;
  EXPECT_EQ(KcsPtGenericFunction(nullptr, 4, words), 0);
  // If the flag stayed set, the next command through the generic relay would be fetched in pieces
  // as well.
  EXPECT_EQ(gProxy_Cmd_Chassislog_View_i, 0u);
  EXPECT_EQ(cap.Out(), "entry 1\n");
  // Login, command, two pieces, remove and logout. The remove has to come before the logout, as it
  // still names the session.
  ASSERT_EQ(Chassis::lines.size(), 6u);
  EXPECT_EQ(Chassis::lines[1], "qorctl chassislog view -i --sid S3 --export");
  EXPECT_EQ(Chassis::lines[4], "qorctl getfile remove --sid S3 --export");
  EXPECT_EQ(Chassis::lines[5], "qorctl chassislog view -i --sid S3 --logout");
}

// The upload operation nothing calls: a proxy upload of at most 65535 bytes.
TEST(RelaySendFile, ChecksThenSendsAsProxyUpload) {
  qortest::TempDir dir("relay-send");
  std::vector<uint8_t> buffer(65536);
  Chassis chassis;
  CaptureStdio cap;
  EXPECT_EQ(KCSPtSendFile(dir.file("none").c_str(), buffer.data()), 1u);
  EXPECT_EQ(cap.Err(), "ERROR: Specified file " + dir.file("none") + " does not exist.\n");
  qortest::WriteFile(dir.file("big"), std::string(65536, 'b'));
  EXPECT_EQ(KCSPtSendFile(dir.file("big").c_str(), buffer.data()), 1u);
  // The capture also holds the message of the missing file, so only the last 31 characters, the
  // length of this message, are compared.
  EXPECT_EQ(cap.Err().substr(cap.Err().size() - 31), "ERROR: Upload file is too big.\n");
  // Neither of the two refused files got as far as an upload.
  EXPECT_TRUE(Chassis::files.empty());
  qortest::WriteFile(dir.file("ok"), std::string(65535, 'o'));
  EXPECT_EQ(KCSPtSendFile(dir.file("ok").c_str(), buffer.data()), 0u);
  ASSERT_EQ(Chassis::files.size(), 1u);
  EXPECT_EQ(Chassis::files[0].first, 16);
  EXPECT_EQ(Chassis::files[0].second, std::string(65535, 'o'));
}

// What the upload handlers read: exactly the limit fits, one byte more does not.
TEST(HostFiles, SizesAtTheLimit) {
  // An empty file is accepted with size 0, so callers that need content have to check the size
  // themselves.
  qortest::TempDir dir("hostfile");
  const struct {
    size_t size, max;
    KcsPtHostFile result;
  } cases[] = {
      {1024, 1024, KcsPtHostFile::Ok},      {1025, 1024, KcsPtHostFile::TooBig},
      {4096, 4096, KcsPtHostFile::Ok},      {4097, 4096, KcsPtHostFile::TooBig},
      {65535, 65535, KcsPtHostFile::Ok},    {65536, 65535, KcsPtHostFile::TooBig},
      {0, 1024, KcsPtHostFile::Ok},
  };
  std::vector<uint8_t> buffer(65536);
  for (const auto& c : cases) {
    const std::string path = dir.file("f" + std::to_string(c.size));
    qortest::WriteFile(path, std::string(c.size, 'x'));
    // Starts at 99, so the 0 expected for a file that is too big shows that the size is reset on
    // failure.
    size_t size = 99;
    EXPECT_EQ(KcsPtReadHostFile(path.c_str(), buffer.data(), c.max, &size), c.result) << c.size;
    EXPECT_EQ(size, c.result == KcsPtHostFile::Ok ? c.size : 0u);
  }
  size_t size = 0;
  EXPECT_EQ(KcsPtReadHostFile(dir.file("none").c_str(), buffer.data(), 10, &size), KcsPtHostFile::Missing);
  // A directory exists but is no file to read: refused as unreadable, before anything is read.
  EXPECT_EQ(KcsPtReadHostFile(dir.path().c_str(), buffer.data(), 10, &size), KcsPtHostFile::Unreadable);
}

}  // namespace
