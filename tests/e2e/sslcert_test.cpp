// qorctl sslcertupload, sslkeyupload, sslcertdownload and sslcsrgen end to end against the stand-in:
// the files sent and received by slot, the command texts by type, the reset after a lost exchange,
// the option checks, the oversize refusals, and the KVX files through the "QORCTL" partition.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Concat;
using e2e::Road;
using Texts = std::vector<std::string>;

// Tests compare whole output with EXPECT_EQ, so the run-on "text.To see" and the indents after
// each line break are part of what must match.
const std::string kSyntax =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
// Expected after a lost exchange for types 1 and 16, and also for type 4 when the exchange is
// answered with an empty reply.
const std::string kReset =
    "Certificate successfully uploaded to the QOR. The QOR will now reset to enable\nthe new certificate and may be "
    "offline temporarily.\n";
const std::string kOversize = "ERROR: The file sent by the controller is larger than this command can take.\n";
// A carriage return, 77 blanks and another carriage return: this wipes a status text printed
// without a newline and leaves the cursor at column 0 for the next text.
const std::string kClear = std::string("\r") + std::string(77, ' ') + "\r";

std::string Received(const e2e::XferHost& h, uint8_t fileType) {
  std::string got;
  if (!qorsim::ReceivedFile(h.sim.state(), qorsim::FileSlot(fileType), &got)) return "<none>";
  return got;
}

// F_OK asks only for existence, so an empty or unreadable leftover still counts as present. The
// failure tests rely on that to show that no host file was created at all.
bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A host path of exactly n characters in the files directory.
std::string PathOfLength(const e2e::XferHost& h, size_t n) {
  // The directory prefix counts toward n. It must not be longer than n: the subtraction is
  // unsigned and would wrap to a huge count, making the string constructor throw.
  std::string p = h.files.file("");
  return p + std::string(n - p.size(), 'k');
}

// ---- uploads ----

// A controller that resets after the upload it ran may not answer the exit-status query either
// (silent): the same texts, exit 0, nothing on stderr.
TEST(SslcertUpload, CertificateThenKeyThenTheCommandAndTheResetAfterALostExchange) {
  // The four runs cover both flags: run 0 sets neither, run 1 loses the exchange, run 2 leaves
  // only the exit status unanswered, and run 3 does both.
  for (int run = 0; run < 4; ++run) {
    const bool lost = run % 2 == 1, silent = run >= 2;
    SCOPED_TRACE(std::string(lost ? "exchange lost" : "answered") + (silent ? ", exit status unanswered" : ""));
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("c.pem"), "CERT\n");
    qortest::WriteFile(h.files.file("k.pem"), "KEY\n");
    // The certificate must arrive in slot 0 and the key in slot 2, while the command text carries
    // fixed names in place of the host paths c.pem and k.pem.
    h.sim.command("qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t 1")
        .expectFile(0)
        .expectFile(2)
        .output("Certificate installed.");
    // From(1) makes the fault last from the first poll on, so retrying the poll cannot recover the
    // reply.
    if (lost) h.sim.fault("cmd.poll", qorsim::When::From(1), qorsim::Fault::Completion, 0xFF);
    if (silent) h.sim.fault("cmd.exit", qorsim::When::From(1), qorsim::Fault::Transport);
    auto r = h.Qorctl({"sslcertupload", "-f", "c.pem", "-k", "k.pem", "-t", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // With the exchange lost, the scripted "Certificate installed." cannot reach the host, so the
    // reset text stands in for it. Run 2 still prints the reply, because only the exit-status
    // query fails there.
    EXPECT_EQ(r.out, lost ? kReset : "Certificate installed.\n");
    EXPECT_EQ(Received(h, 0), "CERT\n");
    EXPECT_EQ(Received(h, 2), "KEY\n");
    // The ledger is checked for violations only in runs 0 and 2, where the polls were answered.
    if (!lost) {
      EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
    }
  }
}

TEST(SslcertUpload, CommandTextsAndOutcomesByType) {
  struct Case {
    std::vector<std::string> options;  // after -f c.pem
    std::string text;
    std::string reply;
    // The loop turns only 7 and 11 into faults. Any other nonzero value would inject nothing and
    // merely skip the command text check at the end.
    int lost;  // 0: answered; else the exchange ends in this status
    int exit;
    std::string out;
  };
  // An empty reply is replaced by a built-in text: the plain success message for types 2 and 8,
  // the reset text for type 4. A nonempty reply is printed as it is, and even one starting with
  // "ERROR:" exits 0. A lost exchange is success with the reset text for type 16 but exit 7 with
  // no output for type 2. The PIN is quoted whether or not it has blanks, and the last row's "-e
  // 1" is accepted but left out of the command text.
  const Case cases[] = {
      {{"-t", "2"}, "qorctl sslcertupload -f sslcertfile -t 2", "", 0, 0,
       "Certificate successfully uploaded to the QOR.\n"},
      {{"-t", "3", "-p", "1234"}, "qorctl sslcertupload -f sslcertfile -t 3 -p \"1234\"", "PIN taken", 0, 0,
       "PIN taken\n"},
      {{"-t", "16", "-p", "a b"}, "qorctl sslcertupload -f sslcertfile -t 16 -p \"a b\"", "", 11, 0, kReset},
      {{"-t", "8", "-i", "2"}, "qorctl sslcertupload -f sslcertfile -t 8 -i 2", "", 0, 0,
       "Certificate successfully uploaded to the QOR.\n"},
      {{"-t", "4"}, "qorctl sslcertupload -f sslcertfile -t 4", "", 0, 0, kReset},  // monolithic controller
      {{"-t", "5", "-d"}, "qorctl sslcertupload -f sslcertfile -t 5 -d", "ERROR: No such type.", 0, 0,
       "ERROR: No such type.\n"},
      {{"-t", "2"}, "qorctl sslcertupload -f sslcertfile -t 2", "", 7, 7, ""},  // no reset for type 2
      {{"-t", "1", "-e", "1"}, "qorctl sslcertupload -f sslcertfile -t 1", "ok", 0, 0, "ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("c.pem"), "CERT");
    h.sim.command(c.text).expectFile(0).output(c.reply);
    // Two different ways to lose the poll: status 7 comes from a completion code, status 11 from a
    // transport failure.
    if (c.lost == 7) h.sim.fault("cmd.poll", qorsim::When::From(1), qorsim::Fault::Completion, 0xFF);
    if (c.lost == 11) h.sim.fault("cmd.poll", qorsim::When::From(1), qorsim::Fault::Transport);
    std::vector<std::string> args = {"sslcertupload", "-f", "c.pem"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    // Checked for lost exchanges too: the file goes up before the command runs, so losing the
    // reply does not undo the transfer.
    EXPECT_EQ(Received(h, 0), "CERT");
    if (c.lost == 0) {
      EXPECT_EQ(h.RunTexts(), Texts{c.text});
    }
  }
}

TEST(SslcertUpload, PinIsMaskedInTheTrace) {
  e2e::XferHost h;
  qortest::WriteFile(h.files.file("c.pem"), "CERT");
  // A PIN that no trace line, count or dump can hold by chance.
  h.sim.command("qorctl sslcertupload -f sslcertfile -t 3 -p \"pQ7zKw\"").expectFile(0).output("done");
  // Here -d stands before the subcommand and turns on the trace. In the type 5 and type 38 cases
  // it follows the subcommand and is passed on in the command text.
  auto r = h.Qorctl({"-d", "sslcertupload", "-f", "c.pem", "-t", "3", "-p", "pQ7zKw"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The controller must still get the real PIN. Masking applies to what is printed, not to what is
  // sent.
  EXPECT_EQ(h.RunTexts(), Texts{"qorctl sslcertupload -f sslcertfile -t 3 -p \"pQ7zKw\""});
  // Both streams are searched together, so the check holds whichever one the trace is written to.
  const std::string all = r.out + r.err;
  EXPECT_NE(all.find("sslcertupload -f sslcertfile -t 3 -p ********"), std::string::npos) << all.substr(0, 3000);
  // Besides the plain text, the PIN's bytes are searched for as hex, spaced and unspaced, in both
  // letter cases, so a raw dump of the request would be caught as well.
  for (const char* leak : {"pQ7zKw", "70 51 37 7a 4b 77", "7051377a4b77", "70 51 37 7A 4B 77", "7051377A4B77"}) EXPECT_EQ(all.find(leak), std::string::npos) << leak;
}

TEST(SslcertUpload, RefusalsSendNothing) {
  struct Case {
    const char* command;  // sslcertupload or sslkeyupload
    std::vector<std::string> options;
    int exit;
    std::string err;
  };
  // The two sizes sit on either side of the limit: 65535 bytes go up, 65536 are refused.
  const std::string big(65536, 'b'), fits(65535, 'f');
  // The -p option is accepted for types 3 and 16 only, and its misuse has its own message, while a
  // misplaced -i or an unknown option gets the general syntax error. A missing host file exits 7,
  // an oversized one exits 1.
  const Case cases[] = {
      {"sslcertupload", {"-f", "c.pem"}, 4,  // status 204
       "ERROR: Invalid syntax. Certificate type (-t) must be specified.\n"},
      {"sslcertupload", {"-f", "c.pem", "-t", "5", "-i", "1"}, 4, kSyntax},
      {"sslcertupload", {"-f", "c.pem", "-t", "2", "-p", "1234"}, 4,
       "ERROR: The -p option is not required for any certificate other than type 3 and 16.\n"},
      {"sslcertupload", {"-f", "c.pem", "-t", "8", "-p", "1"}, 4,
       "ERROR: The -p option is not required for any certificate other than type 3 and 16.\n"},
      {"sslcertupload", {"-f", "c.pem", "-t", "1", "-x"}, 4, kSyntax},
      {"sslcertupload", {"-f", "none.pem", "-t", "1"}, 7, "ERROR: Specified file none.pem does not exist.\n"},
      {"sslcertupload", {"-f", "big", "-t", "1"}, 1, "ERROR: Certificate file is too big.\n"},
      {"sslcertupload", {"-f", "c.pem", "-k", "big", "-t", "1"}, 1, "ERROR: Certificate key file is too big.\n"},
      {"sslkeyupload", {"-f", "big", "-t", "1"}, 1, "ERROR: Certificate key file is too big.\n"},
      {"sslkeyupload", {"-f", "k.pem"}, 4, "ERROR: Invalid syntax. SSL key type (-t) must be specified.\n"},
      {"sslkeyupload", {"-f", "none.pem", "-t", "1"}, 7, "ERROR: Specified file none.pem does not exist.\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {c.command};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(args));
    e2e::XferHost h;
    // All three files exist in every case, so a refusal comes from the options or the size under
    // test. Only none.pem is deliberately absent.
    qortest::WriteFile(h.files.file("c.pem"), "CERT");
    qortest::WriteFile(h.files.file("k.pem"), "KEY");
    qortest::WriteFile(h.files.file("big"), big);
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(h.RunTexts(), Texts{});
    // In the row with a good certificate and an oversized key, slot 0 must stay empty too. Both
    // files are thus checked before the first one is sent, and the controller is not left with
    // half an upload.
    EXPECT_EQ(Received(h, 0), "<none>");
    EXPECT_EQ(Received(h, 2), "<none>");
  }
  // The largest file that goes up, as certificate and as key.
  e2e::XferHost h;
  // One file serves as both certificate and key, so a single run proves the limit for both slots.
  qortest::WriteFile(h.files.file("fits"), fits);
  h.sim.command("qorctl sslcertupload -f sslcertfile -k pvtkeyfile -t 2").expectFile(0).expectFile(2);
  auto r = h.Qorctl({"sslcertupload", "-f", "fits", "-k", "fits", "-t", "2"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Received(h, 0), fits);
  EXPECT_EQ(Received(h, 2), fits);
}

// With no -f there is nothing to transfer: the missing file is not an error here, and the
// controller's own reply is shown with a newline added.
TEST(SslcertUpload, WithoutAFileTheLineGoesToTheControllerUnchanged) {
  e2e::XferHost h;
  h.sim.command("qorctl sslcertupload -t 1").output("Usage: ...");
  auto r = h.Qorctl({"sslcertupload", "-t", "1"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Usage: ...\n");
  EXPECT_EQ(h.RunTexts(), Texts{"qorctl sslcertupload -t 1"});
}

// Type 38 takes a different path from the other types: the file is staged on the partition, a
// first command moves it in, and only then does the usual upload command run.
TEST(SslcertUpload, InventoryOfTypeThirtyEightIsStagedOnThePartitionAndMovedIn) {
  for (bool inventory : {true, false}) {
    SCOPED_TRACE(inventory ? "-d" : "certificate");
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("inv.xml"), "<inventory/>\n");
    // The staged name and the move command go together. With -d the file is an inventory, without
    // it a certificate, and mixing the pairs would make the move look for a file that was not
    // staged.
    const std::string name = inventory ? "_kvxinventoryimport" : "_kvxcertimport";
    const std::string move = inventory ? "qorctl sslcertupload copyinventoryfromtavor"
                                       : "qorctl sslcertupload copycertfromtavor";
    const std::string final = inventory ? "qorctl sslcertupload -f sslcertfile -t 38 -d"
                                        : "qorctl sslcertupload -f sslcertfile -t 38";
    h.sim.command(move).readFromPartition(name);
    // No file is expected in a slot here, although the text still says "-f sslcertfile": the
    // content has already travelled over the partition.
    h.sim.command(final).output("");
    std::vector<std::string> args = {"sslcertupload", "-f", "inv.xml", "-t", "38"};
    if (inventory) args.push_back("-d");
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The message is 46 characters long with its newline. Only the tail is compared, because other
    // text may precede it. Output shorter than 46 characters would wrap the unsigned subtraction
    // and make substr throw.
    EXPECT_EQ(r.out.substr(r.out.size() - 46), "Certificate successfully uploaded to the QOR.\n");
    // Staged and detached, moved in, the partition released, then the command.
    const Road road = h.Road();
    // An ASSERT rather than an EXPECT, because the next line steps back five entries from the end
    // and a shorter road would make that invalid.
    ASSERT_GE(road.size(), 5u);
    // The host detaches before the move command runs, and the partition is deleted and ended
    // before the final command.
    EXPECT_EQ(Road(road.end() - 5, road.end()), (Road{"detach", "run " + move, "delete", "end", "run " + final}));
    EXPECT_EQ(h.RunTexts(), (Texts{move, final}));
    std::string got;
    // Reads back what the move command found on the partition, which proves that the content
    // arrived whole and not just that the steps ran.
    EXPECT_TRUE(qorsim::ReceivedFile(h.sim.state(), "partition." + name, &got));
    EXPECT_EQ(got, "<inventory/>\n");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
}

TEST(SslcertUpload, TypeThirtyEightStagingOrMoveFailureReleasesThePartition) {
  {
    e2e::XferHost h;  // the partition cannot be created: the failed exchange (exit 3)
    qortest::WriteFile(h.files.file("inv.xml"), "<inventory/>\n");
    h.sim.fault("tavor.create", 1, qorsim::Fault::Completion, 0xC1);
    auto r = h.Qorctl({"sslcertupload", "-f", "inv.xml", "-t", "38", "-d"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "ERROR: Resource currently in use by another process. Please retry again later.\n");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(h.RunTexts(), Texts{});
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
  {
    e2e::XferHost h;  // the file never reaches the partition: the message on standard output, status 211
    qortest::WriteFile(h.files.file("inv.xml"), "<inventory/>\n");
    // With no device present the partition is created but does not show up on the host, so the
    // copy fails rather than the partition request.
    h.sim.value("tavor.present", "");
    auto r = h.Qorctl({"sslcertupload", "-f", "inv.xml", "-t", "38", "-d"});
    // Takes the last line only. The search starts at size - 2 to skip the final newline, finds the
    // one before it and steps past it. With no earlier newline, npos + 1 is 0 and the whole output
    // is compared.
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1),
              "TAVOR operation failed, could not copy the file over to Corvane.\n");
    EXPECT_EQ(r.exitCode, 11) << r.err;  // status 211
    EXPECT_EQ(h.RunTexts(), Texts{});
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
  {
    e2e::XferHost h;  // the move is refused: its reply and status, the partition released, no command
    qortest::WriteFile(h.files.file("c.crt"), "KVX CERT\n");
    h.sim.command("qorctl sslcertupload copycertfromtavor").readFromPartition("_kvxcertimport").output("Not moved.").exitStatus(5);
    h.sim.fault("cmd.poll", qorsim::When::From(1), qorsim::Fault::Completion, 0xFF);
    auto r = h.Qorctl({"sslcertupload", "-f", "c.crt", "-t", "38"});
    // The same poll fault gives the same exit 7 as the type 2 row of the upload table.
    EXPECT_EQ(r.exitCode, 7) << r.err;
    const Road road = h.Road();
    ASSERT_GE(road.size(), 3u);
    EXPECT_EQ(Road(road.end() - 2, road.end()), (Road{"delete", "end"}));
    // Only the move appears: once it fails, the upload command must not be sent.
    EXPECT_EQ(h.RunTexts(), Texts{"qorctl sslcertupload copycertfromtavor"});
  }
}

TEST(SslkeyUpload, KeyGoesUpAsFileTwoAndTypeOneSaysSo) {
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("k.pem"), "KEY");
    // The text says sslcertfile although the content is a key. What marks it as a key is slot 2,
    // checked below.
    const std::string text = "qorctl sslkeyupload -f sslcertfile -t " + std::to_string(type);
    h.sim.command(text).expectFile(2).output("");
    auto r = h.Qorctl({"sslkeyupload", "-f", "k.pem", "-t", std::to_string(type)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // On an empty reply only type 1 gets a success text; type 2 prints nothing.
    EXPECT_EQ(r.out, type == 1 ? "SSL key successfully uploaded to the QOR.\n" : "");
    EXPECT_EQ(Received(h, 2), "KEY");
    EXPECT_EQ(h.RunTexts(), Texts{text});
  }
}

// ---- downloads ----

TEST(SslcertDownload, CertificateIsWrittenUpToItsFirstNulAndReplacesTheHostFile) {
  e2e::XferHost h;
  // The old file is longer than the new one (100 bytes against 15), so a write that failed to
  // truncate would leave trailing 'o' characters and be noticed.
  qortest::WriteFile(h.files.file("a.pem"), std::string(100, 'o'));
  // The length 21 is given explicitly because the data holds a NUL: 15 bytes of certificate, the
  // NUL, 4 bytes of "tail" and the literal's own terminator. Without it the string would end at
  // the first NUL and the cut would go untested.
  h.sim.command("qorctl sslcertdownload -f sslcertfile -t 8 -i 2").output("Downloaded.").giveFile(0,
      std::string("-----CERT-----\n\0tail", 21));
  auto r = h.Qorctl({"sslcertdownload", "-f", "a.pem", "-t", "8", "-i", "2"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Downloaded.\n");
  EXPECT_EQ(qortest::ReadFile(h.files.file("a.pem")), "-----CERT-----\n");
  EXPECT_EQ(h.RunTexts(), Texts{"qorctl sslcertdownload -f sslcertfile -t 8 -i 2"});
}

TEST(SslcertDownload, FailuresAndRefusals) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string reply;
    std::string file;  // given in slot 0
    int exit;  // status 2: exit 4
    std::string out, err;
    // True when the command must have reached the controller. It separates refusals made from the
    // options alone from failures found only after the exchange.
    bool sent;
  };
  // A reply with "ERROR:" exits 0 and goes to standard output, but the file given along with it is
  // not written. The unwritable host path is noticed only after the command has run, so that row
  // counts as sent.
  const Case cases[] = {
      {"no -t", {"-f", "a.pem"}, "", "", 4, "", "ERROR: Subcommand requires certificate type to be specified (-t)\n",
       false},
      {"no -f", {"-t", "1"}, "", "", 4, "", "ERROR: Invalid syntax. Both -f and -t must be specified.\n", false},
      {"-i with type 1", {"-f", "a.pem", "-t", "1", "-i", "2"}, "", "", 4, "", kSyntax, false},
      {"reply with ERROR:", {"-f", "a.pem", "-t", "1"}, "ERROR: No certificate.", "C", 0, "ERROR: No certificate.\n", "",
       true},
      {"oversize", {"-f", "a.pem", "-t", "1"}, "", std::string(40000, 'c'), 1, "", kOversize, true},
      {"host file cannot be opened", {"-f", "no/dir/a.pem", "-t", "1"}, "", "C", 1, "",
       "ERROR: Unable to open specified certificate file for writing\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::XferHost h;
    // The glob lets one script serve every option set. For rows refused on the host it simply goes
    // unused, and the command count below shows that.
    h.sim.commandGlob("qorctl sslcertdownload *").output(c.reply).giveFile(0, c.file);
    std::vector<std::string> args = {"sslcertdownload"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts().size(), c.sent ? 1u : 0u);
    EXPECT_FALSE(Exists(h.files.file("a.pem")));
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
}

TEST(SslcertDownload, KvxCertificateComesThroughThePartition) {
  e2e::XferHost h;
  // 64 characters is the longest path this route accepts; a later test refuses 65.
  const std::string path = PathOfLength(h, 64);
  h.sim.command("qorctl sslcertdownload -f sslcertfile -t 11").writeOnPartition("KVX_Factory_inventory.crt", "KVX\n");
  auto r = h.Qorctl({"sslcertdownload", "-t", "11", "-f", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(r.out.size() - 46), "Certificate Downloaded from QOR successfully.\n");
  EXPECT_EQ(qortest::ReadFile(path), "KVX\n");
  // The order is the reverse of an upload: the command runs before the attach, so the controller
  // has written its file by the time the host mounts and copies it. The whole road is compared
  // here, not just its end.
  EXPECT_EQ(h.Road(), Concat({{"begin", "create", "index", "run qorctl sslcertdownload -f sslcertfile -t 11",
                               "attach"},
                              e2e::CopyRoad(false),
                              {"detach", "delete", "end"}}));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
}

TEST(SslcertDownload, KvxCommandRefusalsAreFailuresWithTheirReply) {
  struct Case {
    const char* what;
    std::string reply;
    bool lost;
    std::string out;
  };
  // All three rows exit 1. Unlike the slot download, where an "ERROR:" reply exits 0, here it is
  // printed and still counts as a failure. The "revert" reply is recognized as a failure too, but
  // is not shown.
  const Case cases[] = {
      {"ERROR: reply", "ERROR: No KVX certificate.", false, "ERROR: No KVX certificate.\n"},
      {"revert failed", "Tavor failed revert", false, ""},
      {"exchange lost", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::XferHost h;
    h.sim.command("qorctl sslcertdownload -f sslcertfile -t 11").output(c.reply);
    if (c.lost) h.sim.fault("cmd.poll", qorsim::When::From(1), qorsim::Fault::Completion, 0xFF);
    auto r = h.Qorctl({"sslcertdownload", "-t", "11", "-f", "k.crt"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out, c.out);
    const Road road = h.Road();
    ASSERT_GE(road.size(), 3u);
    // However the command failed, the partition must be detached, deleted and ended.
    EXPECT_EQ(Road(road.end() - 3, road.end()), (Road{"detach", "delete", "end"}));
    EXPECT_FALSE(Exists(h.files.file("k.crt")));
  }
}

TEST(SslcertDownload, KvxPathOverSixtyFourCharactersTouchesNoPartition) {
  e2e::XferHost h;
  auto r = h.Qorctl({"sslcertdownload", "-t", "11", "-f", PathOfLength(h, 65)});
  EXPECT_EQ(r.exitCode, 4) << r.err;  // status 2
  EXPECT_EQ(r.err, "ERROR: File path too long.\n");
  // An empty road shows that the length is checked before even the begin step.
  EXPECT_EQ(h.Road(), Road{});
}

TEST(SslcertDownload, KvxOnEsxiWaitsThreeTimesAndFailsWithThePartitionUndone) {
  e2e::XferHost h(true);
  // The controller does its part and writes the file, so the failure comes from the host side
  // alone.
  h.sim.command("qorctl sslcertdownload -f sslcertfile -t 11").writeOnPartition("KVX_Factory_inventory.crt", "KVX\n");
  auto r = h.Qorctl({"sslcertdownload", "-t", "11", "-f", "k.crt"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err, "");
  // The time is virtual, so the test does not really wait. Three waits make 15000 ms; the upper
  // bound leaves under a second for other sleeps and would catch a fourth wait, which would reach
  // 20000.
  EXPECT_GE(h.SleptMs(), 15000);  // three waits of 5 s
  EXPECT_LT(h.SleptMs(), 16000);
  const Road road = h.Road();
  EXPECT_EQ(Road(road.end() - 3, road.end()), (Road{"detach", "delete", "end"}));
  EXPECT_FALSE(Exists(h.files.file("k.crt")));
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
}

// A failed partition step is the failed exchange (exit 3), with nothing left open.
TEST(SslcertDownload, KvxPartitionStepFailuresAreFailuresWithNothingLeftOpen) {
  // Each step fails at a different depth. By the attach the command has already run and the file
  // is on the partition, yet the host file must still not appear.
  for (const char* step : {"tavor.begin", "tavor.create", "tavor.attach"}) {
    SCOPED_TRACE(step);
    e2e::XferHost h;
    h.sim.command("qorctl sslcertdownload -f sslcertfile -t 11").writeOnPartition("KVX_Factory_inventory.crt", "K");
    h.sim.fault(step, 1, qorsim::Fault::Completion, 0xC1);
    auto r = h.Qorctl({"sslcertdownload", "-t", "11", "-f", "k.crt"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.err, "ERROR: Resource currently in use by another process. Please retry again later.\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(Exists(h.files.file("k.crt")));
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  }
}

TEST(Sslcsrgen, GenerateThenDownloadClearsTheWaitLineAndReplacesTheFile) {
  e2e::XferHost h;
  // The old 200 bytes are longer than the new 14, so leftovers from a missing truncation would
  // show.
  qortest::WriteFile(h.files.file("out.csr"), std::string(200, 'o'));
  // One call becomes two commands: -g alone generates, then -f alone fetches the result from slot
  // 6. Joining them into one text would match neither script.
  h.sim.command("qorctl sslcsrgen -g").output("");
  h.sim.command("qorctl sslcsrgen -f csrfile").output("").giveFile(6, "-----CSR-----\n");
  auto r = h.Qorctl({"sslcsrgen", "-g", "-f", "out.csr"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The wait text has no newline, so the clearing sequence must come between it and the result.
  EXPECT_EQ(r.out, "Generating CSR. Please wait..." + kClear + "CSR generated and downloaded from QOR successfully\n");
  EXPECT_EQ(qortest::ReadFile(h.files.file("out.csr")), "-----CSR-----\n");
  EXPECT_EQ(h.RunTexts(), (Texts{"qorctl sslcsrgen -g", "qorctl sslcsrgen -f csrfile"}));
}

TEST(Sslcsrgen, OptionSetsAndTheirLines) {
  struct Case {
    std::vector<std::string> args;
    Texts texts;
    int exit;
    std::string out, err;
  };
  // Only the low byte of -t is sent: 257 is 256 + 1 and goes out as type 1. The wait line belongs
  // to -g, so -s and a plain -f do without it. -s excludes both -g and -f, and -t alone or no
  // option at all is a syntax error.
  const Case cases[] = {
      {{"-s"}, {"qorctl sslcsrgen -s"}, 0, "reply\n", ""},
      {{"-s", "-t", "2"}, {"qorctl sslcsrgen -s -t 2"}, 0, "reply\n", ""},
      {{"-g", "-t", "257"}, {"qorctl sslcsrgen -g -t 1"}, 0, "Generating CSR. Please wait..." + kClear + "reply\n", ""},
      {{"-f", "x.csr"}, {"qorctl sslcsrgen -f csrfile"}, 0, "CSR file downloaded from QOR successfully\n", ""},
      {{"-s", "-g"}, {}, 4, "", kSyntax},
      {{"-s", "-f", "x.csr"}, {}, 4, "", kSyntax},
      {{"-t", "2"}, {}, 4, "", kSyntax},
      {{}, {}, 4, "", kSyntax},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sslcsrgen"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(args));
    e2e::XferHost h;
    // The pattern covers the -s and -g forms only. The -f form has its own script with an empty
    // reply, which is what brings out the built-in success text.
    h.sim.commandGlob("qorctl sslcsrgen -[sg]*").output("reply");
    h.sim.command("qorctl sslcsrgen -f csrfile").output("").giveFile(6, "CSR");
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.texts);
  }
}

TEST(Sslcsrgen, FailuresOfTheDownload) {
  struct Case {
    const char* what;
    std::string reply;
    std::string file;
    const char* path;
    int exit;
    std::string out, err;
  };
  // As with certificates, an "ERROR:" reply exits 0 and suppresses the file, while an oversized
  // file or an unwritable path exits 1. The message for the path differs from the one in
  // sslcertdownload.
  const Case cases[] = {
      {"reply with ERROR:", "ERROR: No CSR.", "CSR", "x.csr", 0, "ERROR: No CSR.\n", ""},
      {"oversize", "", std::string(40000, 'c'), "x.csr", 1, "", kOversize},
      {"host file cannot be opened", "", "CSR", "no/dir/x.csr", 1, "", "ERROR: Unable to open file for writing.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::XferHost h;
    h.sim.command("qorctl sslcsrgen -f csrfile").output(c.reply).giveFile(6, c.file);
    auto r = h.Qorctl({"sslcsrgen", "-f", c.path});
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(Exists(h.files.file("x.csr")));
  }
}

TEST(Sslcsrgen, TypeThirtyEightTakesThePartitionAndOneByteOfTheType) {
  e2e::XferHost h;
  h.sim.command("qorctl sslcsrgen -f csrfile -t 38").writeOnPartition("KVX_corvane.csr", "KVX CSR\n");
  // 294 is 256 + 38, so its low byte is 38. That byte must both choose the partition route and
  // appear in the command text; testing the full number would send this call down the slot route.
  auto r = h.Qorctl({"sslcsrgen", "-f", "x.csr", "-t", "294"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // 42 is the length of the message with its newline; copy progress may come before it.
  EXPECT_EQ(r.out.substr(r.out.size() - 42), "CSR file downloaded from QOR successfully\n");
  EXPECT_EQ(qortest::ReadFile(h.files.file("x.csr")), "KVX CSR\n");
  EXPECT_EQ(h.RunTexts(), Texts{"qorctl sslcsrgen -f csrfile -t 38"});
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), Texts{});
  // 64 characters are taken, 65 refused before any partition request.
  e2e::XferHost longer;
  r = longer.Qorctl({"sslcsrgen", "-f", PathOfLength(longer, 65), "-t", "38"});
  EXPECT_EQ(r.exitCode, 4) << r.err;  // status 2
  EXPECT_EQ(r.err, "ERROR: File path too long.\n");
  EXPECT_EQ(longer.Road(), Road{});
  // A fresh host for each length keeps the empty road of the refused run separate from the steps
  // of the accepted one.
  e2e::XferHost exact;
  exact.sim.command("qorctl sslcsrgen -f csrfile -t 38").writeOnPartition("KVX_corvane.csr", "K");
  r = exact.Qorctl({"sslcsrgen", "-f", PathOfLength(exact, 64), "-t", "38"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(qortest::ReadFile(PathOfLength(exact, 64)), "K");
}

}  // namespace
