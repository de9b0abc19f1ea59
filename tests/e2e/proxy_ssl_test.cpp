// The SSL certificate, key and CSR commands with --proxy against the stand-in chassis: the relay
// lines of each, the imported names, the host file appended to, and the logout on every path.
#include <gtest/gtest.h>
#include <filesystem>

#include <string>
#include <vector>

#include "proxy_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Proxy;
using qorsim::Channel;
using Texts = std::vector<std::string>;

// The string is a carriage return, 77 blanks and another carriage return, so on a terminal it
// wipes the current line and leaves the cursor at its start. The CSR test expects it between the
// wait text and the final message.
const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";

// One session carries two imports, so five relay lines are expected instead of the four of an
// upload without a key. Scripting the bare command sets just its output text; tests that script a
// full relay line replace the whole raw reply instead.
TEST(ProxySsl, CertificateAndKeyAreImportedUnderTheirNamesBeforeTheCommand) {
  Proxy p;
  p.File("c.pem", "CERT\n");
  p.File("k.pem", "KEY\n");
  p.sim.command("qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t 1").channel(Channel::Proxy).output("Installed.");
  auto r = p.Run({"sslcertupload", "-f", "c.pem", "-k", "k.pem", "-t", "1", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Installed.\n");
  // The host names c.pem and k.pem must not show up here: the relay lines use fixed placeholder
  // names. The export line alone carries -k, while the login, both imports and the logout leave it
  // out. The list is compared in order, so both files must be imported before the export that uses
  // them.
  EXPECT_EQ(p.RelayLines(),
            (Texts{"qorctl sslcertupload -f sslcertfile -t 1 --hostID LocalHost --proxy",
                   "qorctl sslcertupload -f sslcertfile -t 1 --sid S1 --putfilename QORSSLCERT1 --importfile",
                   "qorctl sslcertupload -f sslcertfile -t 1 --sid S1 --putfilename QORSSLPVTKEY1 --importfile",
                   "qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t 1 --sid S1 --export",
                   "qorctl sslcertupload -f sslcertfile -t 1 --sid S1 --logout"}));
  EXPECT_EQ(p.Chassis("QORSSLCERT1"), "CERT\n");
  EXPECT_EQ(p.Chassis("QORSSLPVTKEY1"), "KEY\n");
  p.ExpectClean();
}

// Each row is either a full relay of four lines or a refusal with none. Accepted rows check how
// the options are rebuilt in the export line, and refused rows check that the session was not even
// begun.
TEST(ProxySsl, CertificateCommandByTypeAndRefusals) {
  struct Case {
    std::vector<std::string> options;  // after sslcertupload
    std::string command;               // the export line's command ("": no relay line at all)
    int exit;
    std::string err;
    // Four stands for login, one import, export and logout; zero means the command was refused on
    // the host.
    size_t lines;
  };
  // The password comes out quoted even though 1234 has no blanks. Syntax refusals end with status
  // 4, while a missing or oversized file ends with status 1, for the certificate and the key
  // alike.
  const Case cases[] = {
      {{"-f", "c.pem", "-t", "3", "-p", "1234"}, "qorctl sslcertupload -f sslcertfile -t 3 -p \"1234\"", 0, "", 4},
      {{"-f", "c.pem", "-t", "2"}, "qorctl sslcertupload -f sslcertfile -t 2", 0, "", 4},
      {{"-f", "c.pem", "-t", "5"}, "qorctl sslcertupload -f sslcertfile -t 5", 0, "", 4},
      {{"-f", "c.pem", "-t", "16", "-p", "1234"}, "", 4,
       "ERROR: The -p option is not required for any certificate other than type 3 and 16.\n", 0},
      {{"-f", "c.pem"}, "", 4, "ERROR: Invalid syntax. Certificate type (-t) must be specified.\n", 0},  // 204
      // A file that cannot be sent is refused before the relay session begins.
      {{"-f", "none.pem", "-t", "1"}, "", 1, "ERROR: Specified file none.pem does not exist.\n", 0},
      {{"-f", "c.pem", "-k", "big", "-t", "1"}, "", 1, "ERROR: Certificate key file is too big.\n", 0},
      {{"-f", "c.pem", "-k", "none.key", "-t", "1"}, "", 1, "ERROR: Specified file none.key does not exist.\n", 0},
      {{"-f", "big", "-t", "1"}, "", 1, "ERROR: Certificate file is too big.\n", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sslcertupload"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    // The flag has to be appended after the options, because it makes a proxy line only as the
    // last word.
    args.push_back("--proxy");
    SCOPED_TRACE(testing::PrintToString(args));
    Proxy p;
    p.File("c.pem", "CERT");
    // Both files exist in each run, so a row meets the size limit only by naming this one. The
    // names none.pem and none.key are never created.
    p.File("big", std::string(65536, 'b'));
    auto r = p.Run(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.err, c.err);
    const Texts lines = p.RelayLines();
    // The checks below index into the list, so a wrong count must stop the test here. ASSERT
    // leaves the whole test, and the remaining rows are then not run.
    ASSERT_EQ(lines.size(), c.lines);
    if (!c.command.empty()) {
      // With four lines, index 0 is the login, 1 the import, 2 the export and 3 the logout.
      EXPECT_EQ(lines[2], c.command + " --sid S1 --export");
    }
    if (c.lines > 0) {
      // The suffix with its leading blank is nine characters long. Rows without relay lines are
      // kept out because back() on an empty vector is undefined.
      EXPECT_EQ(lines.back().substr(lines.back().size() - 9), " --logout");
    }
    // This picks the refused rows, for which no file transfer may have started either.
    if (c.lines < 4) {
      EXPECT_TRUE(qorsim::ReadLedger(p.state.path(), "file.send.start").empty());
    }
    p.ExpectClean();
  }
}

// The login code is 0 but the id is a single character. This upload reports the failure and still
// sends the import and the export with that id, unlike sshpkauth, which goes straight to the
// logout in the same situation.
TEST(ProxySsl, LoginWithoutASessionIdGoesOnAndFailsAfterTheLogout) {
  Proxy p;
  p.File("c.pem", "CERT");
  p.sim.command("qorctl sslcertupload -f sslcertfile -t 2 --hostID LocalHost --proxy")
      .channel(Channel::Proxy)
      .output("<RC>0</RC><SID>X</SID>");
  auto r = p.Run({"sslcertupload", "-f", "c.pem", "-t", "2", "--proxy"});
  EXPECT_EQ(r.exitCode, 1);
  // The expected message is exactly 23 characters long. Only this prefix is compared, which leaves
  // room for messages from the lines that follow.
  EXPECT_EQ(r.err.substr(0, 23), "ERROR: Unable To Login\n") << r.err;
  const Texts lines = p.RelayLines();
  ASSERT_EQ(lines.size(), 4u);  // the chassis refuses the import and the command of an unknown session
  EXPECT_EQ(lines[1], "qorctl sslcertupload -f sslcertfile -t 2 --sid X --putfilename QORSSLCERT1 --importfile");
  EXPECT_EQ(lines[3], "qorctl sslcertupload -f sslcertfile -t 2 --sid X --logout");
  EXPECT_EQ(qorsim::ChassisOpenSessions(p.sim.state()), Texts{});
  // A refused login: its message, then only the logout, with no session id.
  Proxy q;
  q.File("c.pem", "CERT");
  q.sim.command("qorctl sslcsrgen --hostID LocalHost --proxy").channel(Channel::Proxy).output("<RC>0x8</RC>");
  r = q.Run({"sslcsrgen", "-f", "c.csr", "--proxy"});
  EXPECT_NE(r.err.find("ERROR: Login failed.\n"), std::string::npos) << r.err;
  // The missing id leaves two blanks between --sid and --logout, and the comparison is exact. The
  // logout line names csrfile although the login line has no -f.
  EXPECT_EQ(q.RelayLines(), (Texts{"qorctl sslcsrgen --hostID LocalHost --proxy",
                                   "qorctl sslcsrgen -f csrfile --sid  --logout"}));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  q.ExpectClean();
}

// The key travels under the certificate's placeholder and chassis name, not under the private key
// names that sslcertupload -k uses. Both types send the same sequence of lines; the difference is
// in what is printed.
TEST(ProxySsl, KeyUploadIsImportedAsTheCertificateName) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    Proxy p;
    p.File("k.pem", "KEY");
    auto r = p.Run({"sslkeyupload", "-f", "k.pem", "-t", std::to_string(type), "--proxy"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Type 1 reports success in a fixed text, while type 2 succeeds with nothing on standard
    // output.
    EXPECT_EQ(r.out, type == 1 ? "SSL key successfully uploaded to the QOR.\n" : "");
    const std::string t = std::to_string(type);
    EXPECT_EQ(p.RelayLines(),
              (Texts{"qorctl sslkeyupload -f sslcertfile -t " + t + " --hostID LocalHost --proxy",
                     "qorctl sslkeyupload -f sslcertfile -t " + t + " --sid S1 --putfilename QORSSLCERT1 --importfile",
                     "qorctl sslkeyupload -f sslcertfile -t " + t + " --sid S1 --export",
                     "qorctl sslkeyupload -f sslcertfile -t " + t + " --sid S1 --logout"}));
    EXPECT_EQ(p.Chassis("QORSSLCERT1"), "KEY");
    p.ExpectClean();
  }
}

// Three runs, each with its own Proxy so that relay lines and files start afresh: an existing host
// file, one that cannot be opened, and an empty certificate.
TEST(ProxySsl, CertificateDownloadAppendsToTheHostFile) {
  Proxy p;
  p.File("x.pem", "older\n");
  // The characters < & > are there because the text travels inside a tagged reply and must reach
  // the file unchanged.
  p.sim.command("qorctl sslcertdownload -f sslcertfile -t 1").channel(Channel::Proxy).output("<CERT & more>\n");
  auto r = p.Run({"sslcertdownload", "-t", "1", "-f", "x.pem", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Certificate successfully downloaded from the EMX\n");
  EXPECT_EQ(qortest::ReadFile(p.work.file("x.pem")), "older\n<CERT & more>\n");
  // The fetch ends in --exportfile instead of --export, and the logout line drops the -t that the
  // two lines before it carry.
  EXPECT_EQ(p.RelayLines(), (Texts{"qorctl sslcertdownload -f sslcertfile -t 1 --hostID LocalHost --proxy",
                                   "qorctl sslcertdownload -f sslcertfile -t 1 --sid S1 --exportfile",
                                   "qorctl sslcertdownload -f sslcertfile --sid S1 --logout"}));
  p.ExpectClean();
  // A host file that cannot be written is a failure, after the logout.
  Proxy q;
  q.sim.command("qorctl sslcertdownload -f sslcertfile -t 1").channel(Channel::Proxy).output("CERT");
  // The directory no/dir is not created, so opening the file fails. By then the certificate has
  // been fetched, and the session must still be closed.
  r = q.Run({"sslcertdownload", "-t", "1", "-f", "no/dir/x.pem", "--proxy"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "ERROR: Unable to open specified certificate file for writing\n");
  EXPECT_EQ(q.RelayLines().back(), "qorctl sslcertdownload -f sslcertfile --sid S1 --logout");
  q.ExpectClean();
  // An empty certificate: the download is told, so the file is there (empty when it was new).
  Proxy e;
  // Empty output still comes with a reply code and counts as success, in contrast to the replies
  // without a code in the next test.
  e.sim.command("qorctl sslcertdownload -f sslcertfile -t 1").channel(Channel::Proxy).output("");
  r = e.Run({"sslcertdownload", "-t", "1", "-f", "new.pem", "--proxy"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Certificate successfully downloaded from the EMX\n");
  EXPECT_TRUE(std::filesystem::exists(e.work.file("new.pem")));
  EXPECT_EQ(qortest::ReadFile(e.work.file("new.pem")), "");
  e.ExpectClean();
}

// A command reply without "<RC>" is no answer, output or not: the relay's no-response message, no
// success text, the host file as it was, and status 1 after the logout.
TEST(ProxySsl, AReplyWithoutRcFailsAfterTheLogout) {
  const struct {
    std::vector<std::string> args;
    std::string unanswered;  // the relay line answered without a code
    // For example, an upload gives four with login, import, the unanswered export and logout, and
    // a download gives three because it imports nothing.
    size_t lines;            // relay lines in all, the logout last
  } cases[] = {
      {{"sslcertdownload", "-t", "1", "-f", "x.pem"}, "qorctl sslcertdownload -f sslcertfile -t 1 --sid S1 --exportfile", 3},
      {{"sslcertupload", "-f", "c.pem", "-t", "2"}, "qorctl sslcertupload -f sslcertfile -t 2 --sid S1 --export", 4},
      {{"sslkeyupload", "-f", "c.pem", "-t", "1"}, "qorctl sslkeyupload -f sslcertfile -t 1 --sid S1 --export", 4},
      {{"sslcsrgen", "-f", "x.pem"}, "qorctl sslcsrgen -f csrfile --sid S1 --export", 3},
      {{"sslcsrgen", "-g", "-f", "x.pem"}, "qorctl sslcsrgen -g --sid S1 --export", 3},  // no download follows
      {{"sslcsrgen", "-s"}, "qorctl sslcsrgen -s --sid S1 --export", 3},
  };
  for (const auto& c : cases) {
    // These are no text at all, text without tags, and an output tag without a code. With six
    // commands that makes 18 runs, each in a fresh Proxy so that x.pem starts as "old\n" again.
    for (const char* answer : {"", "garbage", "<CMDOUTPUT>x</CMDOUTPUT>"}) {
      SCOPED_TRACE(c.unanswered + " answered \"" + answer + "\"");
      Proxy p;
      p.File("x.pem", "old\n");
      p.File("c.pem", "CERT");
      p.sim.command(c.unanswered).channel(Channel::Proxy).output(answer);
      std::vector<std::string> args = c.args;
      args.push_back("--proxy");
      auto r = p.Run(args);
      EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
      EXPECT_NE(r.err.find("ERROR: Unable to obtain response for proxy command from EMX\n"), std::string::npos)
          << r.err;
      EXPECT_EQ(r.out.find("success"), std::string::npos) << r.out;
      // This matters for the rows that name x.pem as their target; the others never touch it.
      EXPECT_EQ(qortest::ReadFile(p.work.file("x.pem")), "old\n");
      const Texts lines = p.RelayLines();
      ASSERT_EQ(lines.size(), c.lines);
      // The unanswered line must be the last one before the logout, which shows that nothing was
      // retried or continued after it.
      EXPECT_EQ(lines[lines.size() - 2], c.unanswered);
      EXPECT_EQ(lines.back().substr(lines.back().size() - 9), " --logout");
      p.ExpectClean();
    }
  }
}

// The login line carries none of the options and the logout line names csrfile in each form, even
// for -s, which downloads nothing. Only the lines between them depend on the options.
TEST(ProxySsl, CsrGenerationAndDownloadEndWithTheLogout) {
  struct Case {
    std::vector<std::string> options;
    Texts middle;
    std::string out;
  };
  // With -g and -f two exports share one session, first the generation and then the download, and
  // -t is repeated in both. Wait text, clearing string and final message must follow each other
  // directly on standard output.
  const Case cases[] = {
      {{"-f", "out.csr"}, {"qorctl sslcsrgen -f csrfile --sid S1 --export"}, "CSR file downloaded from QOR successfully\n"},
      {{"-g", "-f", "out.csr", "-t", "2"},
       {"qorctl sslcsrgen -g -t 2 --sid S1 --export", "qorctl sslcsrgen -f csrfile -t 2 --sid S1 --export"},
       "Generating CSR. Please wait..." + kClear + "CSR generated and downloaded from QOR successfully\n"},
      {{"-s"}, {"qorctl sslcsrgen -s --sid S1 --export"}, "In progress\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sslcsrgen"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("--proxy");
    SCOPED_TRACE(testing::PrintToString(args));
    Proxy p;
    p.File("out.csr", "old\n");
    // Both spellings are scripted because the download line carries -t 2 only when the user gave
    // it.
    for (const char* line : {"qorctl sslcsrgen -f csrfile", "qorctl sslcsrgen -f csrfile -t 2"})
      p.sim.command(line).channel(Channel::Proxy).output("-----CSR-----\n");
    // This text has no newline, yet one is expected in the printed output. The CSR text already
    // ends in one, and the file must not get a second.
    p.sim.command("qorctl sslcsrgen -s").channel(Channel::Proxy).output("In progress");
    auto r = p.Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    Texts expected = {"qorctl sslcsrgen --hostID LocalHost --proxy"};
    expected.insert(expected.end(), c.middle.begin(), c.middle.end());
    expected.push_back("qorctl sslcsrgen -f csrfile --sid S1 --logout");
    EXPECT_EQ(p.RelayLines(), expected);
    // The status query is the one row that must leave the host file alone; the other two append to
    // it.
    EXPECT_EQ(qortest::ReadFile(p.work.file("out.csr")), c.options[0] == "-s" ? "old\n" : "old\n-----CSR-----\n");
    p.ExpectClean();
  }
  Proxy p;  // -s with -g: nothing relayed
  auto r = p.Run({"sslcsrgen", "-s", "-g", "--proxy"});
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(p.RelayLines(), Texts{});
}

}  // namespace
