// qorctl bioscert and httpsbootcert end to end: the BIOS certificate export (command, Base64 text in
// file slot 0, decoded host file) and import (the host file through the firmware-update partition,
// the command after the detach, the partition deleted by a second session), failures at each
// partition step undone; the HTTPS boot certificate sent and received whole in file slot 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostxfer_env.h"
#include "sim_ledger.h"

namespace {

using e2e::Concat;
using e2e::Road;

const std::string kSyntaxB =
    "ERROR: QOR917 : The syntax of the specified command is not correct.\n       See the command help text.To see "
    "the help text, run\n       \"qorctl help <subcommand>\".\n";
const std::string kUsbError = "ERROR: Error in Update Operation\n\t For this feature to function USB ports must be enabled\n";
// A certificate with NUL bytes, and its Base64 text as the controller sends it.
const std::string kCertificate("\x30\x82\x00\x0a\x00\x00" "DBCERT\x00\xff\x10", 15);
// Fifteen bytes make exactly 20 Base64 characters, so the text has no padding. The byte literal is
// split before DBCERT because D, B, C and E are hex digits and would otherwise be read as part of
// the \x00 escape, and its length is given because the constructor would stop at the first NUL.
const std::string kCertificateText = "MIIACgAAREJDRVJUAP8Q";

const Road kSession1 = {"begin", "create", "index", "attach"};
const Road kSession2 = {"begin", "index", "delete", "end"};

TEST(BiosCert, ExportWritesTheDecodedCertificate) {
  e2e::XferHost h;
  h.sim.command("qorctl bioscert export -t 1 -k 2 -f bioscertexportfile")
      .output("Certificate exported.\n")
      .giveFile(0, kCertificateText);
  // The type 257 goes out as 1, its low byte (257 - 256), and the host path is replaced by a fixed
  // name, so the scripted command has to use both forms to match.
  auto r = h.Qorctl({"bioscert", "export", "-t", "257", "-k", "2", "-f", h.files.file("db.cer")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Certificate exported.\n\n");
  EXPECT_TRUE(qortest::ReadFile(h.files.file("db.cer")) == kCertificate);
  EXPECT_EQ(h.Road(), Road{"run qorctl bioscert export -t 1 -k 2 -f bioscertexportfile"});
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST(BiosCert, ExportFailures) {
  // An error can sit in the command's reply, in the text from the file slot, or in that text once
  // decoded, and each of them fails the export even when the controller's status is 0. The text in
  // the row "not Base64" has 15 characters, which is not a multiple of four.
  const struct {
    const char* name;
    std::string reply;
    int exitStatus;
    std::string given;
    std::vector<std::string> args;
    int exit;
    std::string out;
    std::string err;
  } cases[] = {
      {"reply with ERROR:", "ERROR: No such key.\n", 3, kCertificateText, {"-f", "db.cer"}, 7,
       "ERROR: No such key.\n\n", ""},  // the controller's exit status 3
      {"reply with ERROR: and status 0", "ERROR: No such key.\n", 0, kCertificateText, {"-f", "db.cer"}, 1,
       "ERROR: No such key.\n\n", ""},
      {"received ERROR:", "", 0, "ERROR: Key not present.", {"-f", "db.cer"}, 1, "ERROR: Key not present.\n", ""},
      {"received syntax error", "", 0, "QOR917 : bad", {"-f", "db.cer"}, 1, "QOR917 : bad\n", ""},
      {"decoded ERROR:", "", 0, "RVJST1I6IEtleSBnb25lLg==", {"-f", "db.cer"}, 1, "ERROR: Key gone.\n", ""},
      {"not Base64", "", 0, "MIIACgAAREJDRVJ", {"-f", "db.cer"}, 7, "", "ERROR: Unable to write to specified file\n"},
      {"no -f", "", 0, kCertificateText, {}, 1, "",
       "ERROR: Unable to open specified certificate file for writing\n"},
      {"host file cannot be opened", "", 0, kCertificateText, {"-f", "no/such/dir/db.cer"}, 1, "",
       "ERROR: Unable to open specified certificate file for writing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    h.sim.commandGlob("qorctl bioscert export -t 1*").output(c.reply).exitStatus(c.exitStatus).giveFile(0, c.given);
    std::vector<std::string> args = {"bioscert", "export", "-t", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // Two rows never name db.cer, so a file that does not exist reads as empty text here; the
    // check holds for an absent and for an empty file.
    EXPECT_EQ(qortest::ReadFile(h.files.file("db.cer")), "");
  }
}

// The parameter picks the host kind: false for Linux, true for ESXi. Plain TEST cases below share
// the suite name, which works because the instantiation prefix makes the parameterised suite
// Host/BiosCertImport, a separate suite from BiosCertImport.
class BiosCertImport : public ::testing::TestWithParam<bool> {};

TEST_P(BiosCertImport, FileGoesOntoThePartitionBeforeTheCommandAndASecondSessionDeletesIt) {
  e2e::XferHost h(GetParam());
  // Has to come before the run: the second session deletes the partition, and PartitionFile below
  // reads the image kept from it.
  h.KeepDeletedImages();
  if (h.esxi()) h.Volumes();
  const std::string hash = "hash bytes\n" + std::string(3000, 'h');
  qortest::WriteFile(h.files.file("db.hsh"), hash);
  // The .hsh ending of the host file carries over to the name on the partition; a later test shows
  // db.cer becoming plain bioscertimportfile.
  h.sim.command("qorctl bioscert import -t 1 -k 2 -f bioscertimportfile.hsh")
      .readFromPartition("bioscertimportfile.hsh")
      .output("Hash imported.\n");
  auto r = h.Qorctl({"bioscert", "import", "-t", "1", "-k", "2", "-f", h.files.file("db.hsh")});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Only the first 10 and the last 16 characters are compared, the lengths of the two expected
  // strings, so whatever is printed between them stays unchecked.
  EXPECT_EQ(r.out.substr(0, 10), "Copying..\n");
  EXPECT_EQ(r.out.substr(r.out.size() - 16), "Hash imported.\n\n");
  const Road copy = h.esxi() ? Road{"host.lsusb"} : e2e::CopyRoad(false);
  // Detach and end come before the command, so the file is complete when the controller runs the
  // import; the delete comes after it, since the command reads the partition.
  EXPECT_EQ(h.Road(), Concat({e2e::ArbitratorCheckRoad(h.esxi()), kSession1, copy,
                              {"detach", "end", "run qorctl bioscert import -t 1 -k 2 -f bioscertimportfile.hsh"},
                              kSession2}));
  EXPECT_EQ(h.PartitionFile(3, "bioscertimportfile.hsh", true), hash);
  if (!h.esxi()) {
    EXPECT_EQ(h.ToolCalls(), (std::vector<std::string>{"mount /dev/sdq /tmp/usbmount", "umount /tmp/usbmount"}));
  }
  // 5 s before the copy, 15 s after the detach, 1 s after the command.
  EXPECT_GE(h.SleptMs(), 21000);
  // The waits add up to exactly 21 s and less than 1 s is left above that, so one more wait of a
  // second or longer fails the test.
  EXPECT_LT(h.SleptMs(), 22000);
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Host, BiosCertImport, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Esxi" : "Linux"; });

// A partition that will not unmount is unmounted once more after 2 s; the lazy unmount is not used.
TEST(BiosCertImport, AFailedUnmountIsRetriedOnceAfterTwoSeconds) {
  e2e::XferHost h;
  qortest::WriteFile(h.files.file("db.cer"), "cert");
  qortest::WriteFile(h.state.file("umount-busy"), "");
  h.sim.command("qorctl bioscert import -f bioscertimportfile").output("");
  auto r = h.Qorctl({"bioscert", "import", "-f", "db.cer"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(h.ToolCalls(), (std::vector<std::string>{"mount /dev/sdq /tmp/usbmount", "umount /tmp/usbmount",
                                                      "umount /tmp/usbmount"}));
  EXPECT_GE(h.SleptMs(), 23000);  // 5 s, 2 s, 15 s, 1 s
  EXPECT_LT(h.SleptMs(), 24000);
}

TEST(BiosCertImport, CertificateNameAndAnImportWithoutFile) {
  {
    e2e::XferHost h;
    h.KeepDeletedImages();
    qortest::WriteFile(h.files.file("db.cer"), "cert");
    h.sim.command("qorctl bioscert import -t 3 -f bioscertimportfile").readFromPartition("bioscertimportfile");
    auto r = h.Qorctl({"bioscert", "import", "-t", "3", "-f", "db.cer"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(h.PartitionFile(3, "bioscertimportfile", true), "cert");
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
  {
    // Without -f the command is sent at once (an empty output reaches the host as one blank).
    e2e::XferHost h;
    h.sim.command("qorctl bioscert import -k 4").output("");
    auto r = h.Qorctl({"bioscert", "import", "-k", "4"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, " \n");
    EXPECT_EQ(h.Road(), Road{"run qorctl bioscert import -k 4"});
  }
}

// A failed partition step (or three failed copies) stops the import before the command, with what
// was done undone: a failed begin, create or attach is the failed exchange (exit 3); a failed copy,
// detach or end the USB text, status 1.
TEST(BiosCertImport, APartitionFailureIsUndoneAndFails) {
  const std::string failedExchange =
      "ERROR: Resource currently in use by another process. Please retry again later.\n";
  const struct {
    const char* name;
    const char* exchange;  // null: the partition never shows up on the host
    // Lists the failed exchange and the cleanup after it, which goes as far as the import got. A
    // failed create leaves nothing to delete, so only end follows; a failed attach leaves a
    // partition, so index and delete come before end; failed copies need a detach first. When end
    // itself fails, the partition is looked up and deleted and end is sent again.
    Road road;
    int exitCode = 1;
    std::string err = kUsbError;
  } cases[] = {
      {"begin", "tavor.begin", {"begin"}, 3, failedExchange},
      {"create", "tavor.create", {"begin", "create", "end"}, 3, failedExchange},
      {"attach", "tavor.attach", {"begin", "create", "index", "attach", "index", "delete", "end"}, 3, failedExchange},
      {"copies", nullptr, Concat({kSession1, {"index", "detach", "index", "delete", "end"}})},
      {"detach", "tavor.detach",
       Concat({kSession1, e2e::CopyRoad(false), {"detach", "index", "detach", "index", "delete", "end"}})},
      {"end", "tavor.end", Concat({kSession1, e2e::CopyRoad(false), {"detach", "end", "index", "delete", "end"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("db.cer"), "cert");
    h.sim.commandGlob("qorctl bioscert import *").output("imported");
    // The fault is set for the first such exchange, not for all from there on, so the second
    // detach or end in the cleanup can go through. A row without an exchange keeps the partition
    // off the host instead, which makes the copies fail.
    if (c.exchange != nullptr) h.sim.fault(c.exchange, 1, qorsim::Fault::Completion, 0xC1);
    else h.sim.value("tavor.present", "");
    auto r = h.Qorctl({"bioscert", "import", "-f", "db.cer"});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.find("imported"), std::string::npos);
    EXPECT_EQ(h.Road(), c.road);
    EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
  }
}

TEST(BiosCert, FormsRefusedOrPassedThrough) {
  // With -l or -u the text goes out as typed: -f x keeps its name and no file x has to exist,
  // while a plain import of a missing file stops with exit code 7 before anything is sent. The
  // option -q is refused for export, also with nothing sent.
  const struct {
    std::vector<std::string> args;
    int exit;
    std::string err;
    Road texts;
  } cases[] = {
      {{"bioscert"}, 4, kSyntaxB, {}},
      {{"bioscert", "export", "-q"}, 4, kSyntaxB, {}},
      {{"bioscert", "import", "-f", "missing.cer"}, 7, "ERROR: Specified file missing.cer does not exist.\n", {}},
      {{"bioscert", "export", "-l", "//share/x"}, 0, "", {"qorctl bioscert export -l //share/x"}},
      {{"bioscert", "import", "-u", "admin", "-f", "x"}, 0, "", {"qorctl bioscert import -u admin -f x"}},
      {{"bioscert", "view", "-t", "1"}, 0, "", {"qorctl bioscert view -t 1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    e2e::XferHost h;
    h.sim.commandGlob("qorctl bioscert *").output("passed");
    auto r = h.Qorctl(c.args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.texts);
    EXPECT_EQ(qorsim::ReadLedger(h.dir(), "tavor").size(), 0u);
  }
}

// ---- httpsbootcert ----

TEST(HttpsBootCert, ImportSendsTheFileThenTheCommand) {
  e2e::XferHost h;
  const std::string pem = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
  qortest::WriteFile(h.files.file("boot.pem"), pem);
  // The index 300 goes out as 44, its low byte (300 - 256), with the same fixed file name that
  // bioscert import uses.
  h.sim.command("qorctl httpsbootcert import -i 44 -f bioscertimportfile").expectFile(0).output("Imported.\n");
  auto r = h.Qorctl({"httpsbootcert", "import", "-i", "300", "-f", "boot.pem"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Imported.\n\n");
  EXPECT_EQ(qortest::ReadFile(h.state.file("files/received.0")), pem);
  EXPECT_EQ(h.RunTexts(), Road{"qorctl httpsbootcert import -i 44 -f bioscertimportfile"});
  EXPECT_EQ(qorsim::ReadViolations(h.dir()), std::vector<std::string>{});
}

TEST(HttpsBootCert, TheLargestCertificateOneFileCarries) {
  // 65535 is the largest 16-bit count and must arrive whole; one byte more is refused with exit
  // code 1 and no command sent. Without -i the index goes out as 0.
  for (size_t size : {size_t{65535}, size_t{65536}}) {
    SCOPED_TRACE(size);
    e2e::XferHost h;
    qortest::WriteFile(h.files.file("big.pem"), std::string(size, 'c'));
    h.sim.command("qorctl httpsbootcert import -i 0 -f bioscertimportfile").expectFile(0).output("");
    auto r = h.Qorctl({"httpsbootcert", "import", "-f", "big.pem"});
    if (size == 65535) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(qortest::ReadFile(h.state.file("files/received.0")).size(), size);
    } else {
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_EQ(r.err, "ERROR: Certificate file is too big.\n");
      EXPECT_EQ(h.RunTexts(), Road{});
    }
  }
}

TEST(HttpsBootCert, ExportWritesTheReceivedText) {
  e2e::XferHost h;
  const std::string pem = "-----BEGIN CERTIFICATE-----\nMIIC\n-----END CERTIFICATE-----\n";
  h.sim.command("qorctl httpsbootcert export -i 0 -f httpsbootcertexportfile").output("").giveFile(0, pem);
  auto r = h.Qorctl({"httpsbootcert", "export", "-f", "out.pem"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, " \n");
  // Unlike bioscert export, the received text is written as it came, with no Base64 decoding.
  EXPECT_EQ(qortest::ReadFile(h.files.file("out.pem")), pem);
}

TEST(HttpsBootCert, ExportFailuresAndOtherForms) {
  // The file is received after the command, so a failed receive still lists the command text and
  // exits 3, while a failed poll of the command exits 7. Export without -f ends with 0 and sends
  // nothing, but a trailing -i without a value, or a share given with -l, goes out as typed.
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* fault;  // exchange answered busy throughout
    int exit;
    std::string out;
    std::string err;
    Road texts;
    const char* reply = "passed";  // the command's output
    const char* given = "cert";    // the text in file slot 0
  } cases[] = {
      {"receive fails", {"export", "-f", "out.pem"}, "file.recv.start", 3, "",
       "ERROR: Resource currently in use by another process. Please retry again later.\n", {"qorctl httpsbootcert export -i 0 -f httpsbootcertexportfile"}},
      {"command fails", {"export", "-f", "out.pem"}, "cmd.poll", 7, "",
       "ERROR: Unable to perform requested operation\n", {"qorctl httpsbootcert export -i 0 -f httpsbootcertexportfile"}},
      {"host file", {"export", "-f", "no/dir/out.pem"}, nullptr, 1, "",
       "ERROR: Unable to open specified certificate file for writing\n",
       {"qorctl httpsbootcert export -i 0 -f httpsbootcertexportfile"}},
      {"no -f", {"export", "-i", "1"}, nullptr, 0, "", "", {}},
      {"reply with ERROR:", {"export", "-f", "out.pem"}, nullptr, 1, "ERROR: denied\n\n", "",
       {"qorctl httpsbootcert export -i 0 -f httpsbootcertexportfile"}, "ERROR: denied\n", "cert"},
      {"received ERROR:", {"export", "-f", "out.pem"}, nullptr, 1, "ERROR: No certificate.\n", "",
       {"qorctl httpsbootcert export -i 0 -f httpsbootcertexportfile"}, "passed", "ERROR: No certificate."},
      {"received syntax error", {"export", "-f", "out.pem"}, nullptr, 1, "QOR917 : bad\n", "",
       {"qorctl httpsbootcert export -i 0 -f httpsbootcertexportfile"}, "passed", "QOR917 : bad"},
      {"alone", {}, nullptr, 4, "QOR917 : The syntax of the specified command is not correct.\n",
       kSyntaxB, {"qorctl httpsbootcert"}},
      {"share", {"import", "-f", "boot.pem", "-l", "//s/b"}, nullptr, 0, "passed\n", "",
       {"qorctl httpsbootcert import -f boot.pem -l //s/b"}},
      {"-i last", {"export", "-i"}, nullptr, 0, "passed\n", "", {"qorctl httpsbootcert export -i"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::XferHost h;
    // The pattern needs a blank after httpsbootcert, so the bare command of the row "alone" does
    // not match it and gets the syntax answer instead of "passed".
    h.sim.commandGlob("qorctl httpsbootcert *").output(c.reply).giveFile(0, c.given);
    if (c.fault != nullptr) h.sim.fault(c.fault, qorsim::When::From(1), qorsim::Fault::Busy);
    std::vector<std::string> args = {"httpsbootcert"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = h.Qorctl(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(h.RunTexts(), c.texts);
    EXPECT_EQ(qortest::ReadFile(h.files.file("out.pem")), "");
  }
}

}  // namespace
