// Tables of the firmware-update partition uploads: the image types update takes, the name an image
// or certificate takes on the partition, and the label search of the certificate upload.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "handlers/kcspt_bioscert.h"
#include "handlers/kcspt_update.h"
#include "nsrun.h"

namespace {

TEST(UpdateImage, AcceptedTypesAndTheNameOnThePartition) {
  const struct {
    const char* path;
    bool accepted;
    const char* name;
  } cases[] = {
      {"/tmp/fw/BIOS.EXE", true, "BIOS.EXE"},  {"firmimg.k9", true, "firmimg.k9"},
      {"fw.K7", true, "fw.K7"},                {"a.qvc", true, "a.qvc"},
      {"b.Pm", true, "b.Pm"},                  {"c.sc", true, "c.sc"},
      {"C:\\fw\\d.JED", true, "d.JED"},        {"image.bin", false, "image.bin"},
      {"image", false, "image"},               {"fw.exe.bak", false, "fw.exe.bak"},
      {"dir.exe/fw", false, "fw"},             {"fw.", false, "fw."},
      {"fw.exe/", false, ""},                  {"x.exe\\", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(KcsPtUpdateExtensionAccepted(c.path), c.accepted);
    EXPECT_STREQ(KcsPtUpdatePartitionName(c.path), c.name);
  }
}

TEST(BiosCertImport, NameOnThePartition) {
  EXPECT_STREQ(KcsPtBiosCertImportName("/tmp/db.hsh"), "bioscertimportfile.hsh");
  EXPECT_STREQ(KcsPtBiosCertImportName("/tmp/db.hsh.bak"), "bioscertimportfile.hsh");  // anywhere in the path
  EXPECT_STREQ(KcsPtBiosCertImportName("/tmp/db.cer"), "bioscertimportfile");
  EXPECT_STREQ(KcsPtBiosCertImportName("/tmp/db.HSH"), "bioscertimportfile");
  EXPECT_STREQ(KcsPtBiosCertImportName(nullptr), "bioscertimportfile");
}

// The certificate upload's search skips a disk it cannot seek on and goes on to the next.
TEST(BiosCertImport, LabelSearchSkipsAnUnseekableDisk) {
  qortest::TempDir dev("fakedev");
  std::string sector(512, '\0');
  sector.replace(43, 11, "SECUPD     ");
  qortest::WriteFile(dev.file("sdzz"), sector);
  qortest::WriteFile(dev.file("sd"), sector);  // too short a name
  qortest::WriteFile(dev.file("hda"), sector);
  qortest::WriteFile(dev.file("sdy"), std::string(45, '\0') + "SECUPD");  // label cut short at 48
  // Many unseekable disks, so the scan meets one before the labelled disk whatever the order.
  for (char c = 'a'; c <= 'x'; ++c) ASSERT_EQ(symlink("/dev/null", dev.file(std::string("sd") + c).c_str()), 0);
  char path[256] = {};
  EXPECT_EQ(FindTavorMountedPathIn(dev.path().c_str(), "SECUPD", path, sizeof path), 1);
  EXPECT_EQ(std::string(path), dev.file("sdzz"));
  EXPECT_EQ(FindTavorMountedPathIn(dev.path().c_str(), "QORCTL", path, sizeof path), 0);
  EXPECT_STREQ(path, "");
  // A device path that does not fit the buffer is skipped.
  EXPECT_EQ(FindTavorMountedPathIn(dev.path().c_str(), "SECUPD", path, dev.file("sdzz").size()), 0);
}

}  // namespace
