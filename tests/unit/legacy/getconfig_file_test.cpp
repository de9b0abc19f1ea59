// getconfig -f: the configuration file of one group or of all, its blocks per slot, the progress
// line, the closing message, and the file kept to its owner.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "legacy_fixture.h"
#include "sim_legacy.h"

namespace {

using legacytest::Driver;
using legacytest::Options;

using GetconfigFile = Driver;

const std::string kWipe = "\r" + std::string(77, ' ') + "\r";
const std::string kSaved = "QOR configuration saved to file successfully\n";

std::string PefBlock(int slot) {
  const std::string n = std::to_string(slot);
  return "[cfgIpmiPef]\n# cfgIpmiPefIndex=" + n + "\ncfgIpmiPefEnable=0\n# cfgIpmiPefName=Unknown\ncfgIpmiPefAction=0\n\n";
}

unsigned Mode(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

TEST_F(GetconfigFile, OneGroupIntoAFileForTheOwnerOnly) {
  const std::string path = dir.file("out.ini");
  qortest::WriteFile(path, "an older file that anyone could read\n", 0644);
  auto r = Legacy({"getconfig", "-f", path, "-g", "CORVANEINFO"});
  EXPECT_EQ(r.out, kWipe + "[corvaneInfo]" + kWipe + kSaved);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(qortest::ReadFile(path),
            "[corvaneInfo]\n# corvaneType=11\n# corvaneProductInfo=Integrated Zelkor Remote Access Controller\n"
            "# corvaneDescriptionInfo=Integrated management controller\n# corvaneVersionInfo=7.10.30.00\n"
            "# corvaneBuildInfo=\n# corvaneName=qor-sim\n\n");
  EXPECT_EQ(Mode(path), 0600u) << "it holds keys and community strings";
  // The SD-card providers see the file flag set during every read, and it is clear afterwards.
  ASSERT_FALSE(r.calls.empty());
  for (const legacytest::Call& c : r.calls)
    EXPECT_EQ(c.fileFlag, c.operation == "End" ? 0u : 1u) << c.operation << " " << c.name;
  EXPECT_EQ(r.calls.back().operation, "End");
  for (const legacytest::Call& c : Legacy({"getconfig", "-g", "corvaneInfo"}).calls) EXPECT_EQ(c.fileFlag, 0u);
  // A new file is made for the owner only as well; the captured interface gets no closing lines.
  const std::string fresh = dir.file("fresh.ini");
  r = Legacy({"getconfig", "-f", fresh, "-g", "corvaneInfo"}, Options().Iface(2));
  EXPECT_EQ(r.out, kWipe + "[corvaneInfo]");
  EXPECT_EQ(r.status, 0u);
  EXPECT_EQ(Mode(fresh), 0600u);
}

TEST_F(GetconfigFile, EverySlotOfAnIndexedGroupAndTheNineFiltersOfCorvane) {
  const std::string path = dir.file("pef.ini");
  auto r = Legacy({"getconfig", "-f", path, "-g", "cfgIpmiPef"});
  std::string blocks, progress;
  for (int slot = 1; slot <= 22; ++slot) {
    blocks += PefBlock(slot);
    progress += kWipe + "[cfgIpmiPef]";
  }
  EXPECT_EQ(qortest::ReadFile(path), blocks);
  EXPECT_EQ(r.out, progress + kWipe + kSaved);
  EXPECT_EQ(r.status, 0u);
  // The name is compared exactly: a controller named "Corvane" has nine filters in the file.
  ASSERT_TRUE(qorsim::SetControllerIdentity(sim.state(), "Corvane", "02.10"));
  r = Legacy({"getconfig", "-f", path, "-g", "cfgIpmiPef"});
  blocks.clear();
  for (int slot = 1; slot <= 9; ++slot) blocks += PefBlock(slot);
  EXPECT_EQ(qortest::ReadFile(path), blocks);
  EXPECT_EQ(r.status, 0u);
  ASSERT_TRUE(qorsim::SetControllerIdentity(sim.state(), "corvane", "02.10"));
  Legacy({"getconfig", "-f", path, "-g", "cfgIpmiPef"});
  EXPECT_EQ(qortest::ReadFile(path).size(), 22 * PefBlock(1).size() + 13);  // slots 10-22 have two digits
  // The variant-1 controller shows nine filters whatever its name, so its file holds nine.
  r = Legacy({"getconfig", "-f", path, "-g", "cfgIpmiPef"}, Options().QorType(0x81));
  EXPECT_EQ(qortest::ReadFile(path), blocks);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0u);
}

TEST_F(GetconfigFile, AFailingGroupEndsTheFileWithItsStatus) {
  const std::string path = dir.file("out.ini");
  auto r = Legacy({"getconfig", "-f", path, "-g", "corvaneInfo"}, Options().Fail("OEM_ZELKOR_QOR|Name=1"));
  EXPECT_EQ(r.out, kWipe + "[corvaneInfo]");
  EXPECT_EQ(r.err, "ERROR: Failed to get object value.\n");
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(r.calls.back().fileFlag, 0u) << "cleared on the failing way out too";
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "no partial file";
}

// What stands at the path: a planted link is replaced itself, a device is written as it stands with
// its mode untouched, a device that takes nothing is a write failure.
TEST_F(GetconfigFile, LinksDevicesAndWriteFailures) {
  const std::string victim = dir.file("victim");
  qortest::WriteFile(victim, "not for the configuration", 0644);
  const std::string link = dir.file("link.ini");
  ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
  auto r = Legacy({"getconfig", "-f", link, "-g", "corvaneInfo"});
  EXPECT_EQ(r.status, 0u) << r.err;
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(qortest::ReadFile(link).rfind("[corvaneInfo]\n", 0), 0u);
  EXPECT_EQ(qortest::ReadFile(victim), "not for the configuration");
  EXPECT_EQ(Mode(victim), 0644u);

  // Device nodes of their own (null and full), so no device of this machine is at stake.
  const std::string null = dir.file("null"), full = dir.file("full");
  ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  ASSERT_EQ(chmod(null.c_str(), 0666), 0);
  struct stat before {};
  ASSERT_EQ(stat(null.c_str(), &before), 0);
  r = Legacy({"getconfig", "-f", null, "-g", "corvaneInfo"});
  EXPECT_EQ(r.status, 0u) << r.err;
  EXPECT_EQ(r.out, kWipe + "[corvaneInfo]" + kWipe + kSaved);
  struct stat after {};
  ASSERT_EQ(stat(null.c_str(), &after), 0);
  EXPECT_TRUE(S_ISCHR(after.st_mode));
  EXPECT_EQ(after.st_mode, before.st_mode);  // never made owner-only

  r = Legacy({"getconfig", "-f", full, "-g", "corvaneInfo"});
  EXPECT_EQ(r.status, 1u);
  EXPECT_EQ(r.err, "ERROR: Unable to write the configuration file.\n");
  EXPECT_EQ(r.out.find(kSaved), std::string::npos) << r.out;
}

}  // namespace
