// qorctl -r update -f <package>: the type test, the upload under QORUPDATE, the command with the bare
// file name, upload failures, and the forms the controller carries out by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote_commands_env.h"

namespace {

using remotetest::kNobody;
using remotetest::kPrivilegesErr;
using remotetest::kQor1260Err;
using remotetest::kRunStart;
using remotetest::RemoteCommandEnv;
using Words = std::vector<std::string>;

const std::string kNotice =
    "\tThe Copying Operation has begun,\n\tThis might take several minutes to complete, depending on the "
    "network.\n\tDo not interrupt the operation.\n";
const std::string kInvalidType =
    "ERROR: Invalid File Type, please check command help for supported filetypes.\n\n";
const std::string kPackage = std::string("FWPKG\0\x01\x02", 8) + std::string(200000, 'p');

TEST(RemoteUpdate, PackageGoesUpThenTheControllerAppliesIt) {
  struct Case {
    std::string path;  // under the work directory
    Words extra;
    std::string command;
  } cases[] = {
      {"pkgs/firmimgFIT.k9", {"--reboot"}, "qorctl update -f \"firmimgFIT.k9\" --reboot"},
      {"FIRMWARE.K9", {}, "qorctl update -f \"FIRMWARE.K9\""},
      {"pkgs/bios.Exe", {}, "qorctl update -f \"bios.Exe\""},
      {"cpld.jed", {"--reboot"}, "qorctl update -f \"cpld.jed\" --reboot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    RemoteCommandEnv env;
    env.dir("pkgs");
    env.file(c.path, kPackage);
    env.scenario().command(c.command).expectFile("QORUPDATE").output("Update job scheduled.");
    Words words = {"update", "-f", c.path};
    words.insert(words.end(), c.extra.begin(), c.extra.end());
    auto r = env.Run(words);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kRunStart + kNotice + "Update job scheduled.\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(env.Received("QORUPDATE"), kPackage);
    EXPECT_EQ(env.Commands(), Words{c.command});
    EXPECT_EQ(env.Violations(), Words{});
  }
}

TEST(RemoteUpdate, RefusedTypesAndOtherFormsReachTheControllerAsText) {
  struct Case {
    Words words;
    std::string err;
  } cases[] = {
      {{"update", "-f", "notes.txt"}, kInvalidType},
      {{"update", "-f", "aexe"}, kInvalidType},  // no '.', no extension
      {{"update", "-f", "pkgs.k9/firmimg"}, kInvalidType},
      {{"update", "-f", "firmimg.k9", "-l", "//share/fw"}, ""},
      {{"update", "-t", "repo", "-f", "firmimg.k9", "--reboot"}, ""},
      {{"update", "viewreport"}, ""},
      {{"update", "-f"}, ""},
      {{"Update", "-f", "firmimg.k9"}, ""},
  };
  for (const Case& c : cases) {
    std::string line = "qorctl";
    for (const auto& w : c.words) line += " " + w;
    SCOPED_TRACE(line);
    RemoteCommandEnv env;
    env.file("notes.txt", "text");
    env.file("aexe", "text");
    env.file("firmimg.k9", kPackage);
    env.scenario().command(line).output("controller answer");
    auto r = env.Run(c.words);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, kRunStart + "controller answer\n");  // the controller took it: no job text
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Uploads(), Words{});
    EXPECT_EQ(env.Commands(), Words{line});
  }
}

TEST(RemoteUpdate, FailuresBeforeAndDuringTheUpload) {
  const std::string copyFailed =
      "ERROR: \tUnable to transfer update file to the QOR because the Copy Operation Failed.\n\tThe network "
      "connection may have been interrupted.Ensure connectivity to Corvane and try again.\n";
  struct Case {
    std::string name;
    std::string file;  // the -f value; "long" a name of 300 characters
    int mode;
    std::string putStatus;
    int exitCode;
    std::string out, err;
    Words commands;
  } cases[] = {
      {"other upload failure", "fw.exe", 0644, "7", 1, kNotice, copyFailed, {"qorctl update -f \"firmimg\""}},
      {"privileges", "fw.exe", 0644, "1", 5, kNotice, kPrivilegesErr, {}},
      {"default password", "fw.exe", 0644, "8", 1, kNotice, kQor1260Err, {}},
      {"unreadable", "fw.exe", 0000, "", 7, "", "ERROR: Unable to open specified file for reading.\n", {}},
      {"missing", "gone.exe", 0644, "", 7, "", "ERROR: Unable to open specified file for reading.\n", {}},
      {"name too long", std::string(236, 'n') + ".exe", 0644, "", 4, "", "ERROR: Command line too long\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteCommandEnv env;
    if (c.file != "gone.exe") env.file(c.file, kPackage, c.mode);
    if (!c.putStatus.empty()) env.web().web("putfile.status.1", c.putStatus);
    auto r = env.Run({"update", "-f", c.file}, kNobody);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out, kRunStart + c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(env.Commands(), c.commands);
    EXPECT_EQ(env.Uploads().size(), c.putStatus.empty() ? 0u : 1u);
  }
}

TEST(RemoteUpdate, ControllerRefusesThePackage) {
  RemoteCommandEnv env;
  env.file("fw.exe", kPackage);
  env.scenario().command("qorctl update -f \"fw.exe\"").exitStatus(3).output("");
  auto r = env.Run({"update", "-f", "fw.exe"});
  EXPECT_EQ(r.exitCode, 7);
  EXPECT_EQ(r.out, kRunStart + kNotice);
  EXPECT_EQ(r.err, "ERROR: Firmware failed request rc = 00000003\n");

  RemoteCommandEnv text;
  text.file("fw.exe", kPackage);
  text.scenario().command("qorctl update -f \"fw.exe\"").exitStatus(3).output("QOR1011: Package not valid.");
  auto t = text.Run({"update", "-f", "fw.exe"});
  EXPECT_EQ(t.exitCode, 7);
  EXPECT_EQ(t.out, kRunStart + kNotice + "QOR1011: Package not valid.\n");
  EXPECT_EQ(t.err, "");
}

}  // namespace
