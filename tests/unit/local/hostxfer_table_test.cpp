// Tables of the partition transfer and the file-output handlers: which device label a partition
// type is recognised by, the storage message ids and their statuses, the generation probe's parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers/kcspt_fileoutput.h"
#include "capture_stdio.h"
#include "handlers/kcspt_tavor.h"
#include "nsrun.h"
#include "syscore_copy.h"

namespace {

// A FAT boot sector with the given 11-byte volume label field at offset 43.
std::string BootSector(const std::string& label) {
  std::string sector(512, '\0');
  // Replacing as many bytes as the label has keeps the sector at 512 bytes; a label shorter than
  // the field leaves zeros behind it.
  sector.replace(43, label.size(), label);
  return sector;
}

TEST(PartitionLabel, TypeSelectsTheLabelAndSixBytesDecide) {
  EXPECT_STREQ(QorctlPartitionLabel(QORCTL_PARTITION_QORCTL), "QORCTL");
  EXPECT_STREQ(QorctlPartitionLabel(QORCTL_PARTITION_SECUPD), "SECUPD");
  EXPECT_EQ(QorctlPartitionLabel(0), nullptr);
  EXPECT_EQ(QorctlPartitionLabel(3), nullptr);

  // Only the first six bytes are compared, and case counts: "QORCTLX" matches type 2, while
  // "QORCT" followed by blanks differs in the sixth byte and does not.
  struct Case {
    const char* label;  // of the only disk
    uint32_t type;
    bool match;
  };
  const Case cases[] = {
      {"QORCTL     ", 2, true},  {"QORCTLX    ", 2, true},  {"SECUPD     ", 2, false},
      {"SECUPD     ", 1, true},  {"QORCTL     ", 1, false}, {"qorctl     ", 2, false},
      {"QORCT      ", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " type " + std::to_string(c.type));
    qortest::TempDir dev("labels");
    qortest::WriteFile(dev.file("sdb"), BootSector(c.label));
    // This decoy carries a matching label in every type 2 case, so a search that ignored the file
    // name would find it where no match is expected.
    qortest::WriteFile(dev.file("xsdc"), BootSector("QORCTL"));  // not an sd* name
    char path[96] = {};
    int rc = SyscoreFindLabelledDevice(dev.path().c_str(), QorctlPartitionLabel(c.type), path, sizeof path);
    // The search returns 0 when it finds a disk and 1 when it does not, and in the second case the
    // path stays empty.
    EXPECT_EQ(rc, c.match ? 0 : 1);
    EXPECT_EQ(std::string(path), c.match ? dev.file("sdb") : "");
  }
}

// The order of the groups decides, not the order in the line. "STOR010 STOR009" gives 217 although
// the 202 identifier comes first, and "STOR319 STOR013" gives 208 rather than 211. A line without
// a known identifier gets 201.
TEST(StorStatus, FirstMatchingGroupGivesTheStatus) {
  const struct {
    const char* piece;
    QorctlStatus status;
  } cases[] = {
      {"ERROR: STOR0110 : no controller", 217}, {"ERROR: STOR0111", 217},          {"ERROR: STOR320", 217},
      {"ERROR: STOR010 : busy", 202},           {"ERROR: STOR317", 202},           {"ERROR: STOR013", 208},
      {"ERROR: STOR084", 208},                  {"ERROR: STOR031", 211},           {"ERROR: STOR319", 211},
      {"ERROR: STOR999", 201},                  {"ERROR", 201},                    {"ERROR: STOR010 STOR009", 217},
      {"ERROR: STOR319 STOR013", 208},
  };
  for (const auto& c : cases) EXPECT_EQ(KcsPtStorStatus(c.piece), c.status) << c.piece;
  // Every identifier of each group, alone in an error line.
  const struct {
    QorctlStatus status;
    std::vector<const char*> ids;
  } groups[] = {
      {217, {"STOR0110", "STOR009", "STOR012", "STOR0111", "STOR017", "STOR019", "STOR038", "STOR090", "STOR098",
             "STOR099", "STOR320"}},
      {202, {"STOR010", "STOR015", "STOR318", "STOR317"}},
      {208, {"STOR013", "STOR020", "STOR024", "STOR025", "STOR026", "STOR032", "STOR076", "STOR084"}},
      {211, {"STOR031", "STOR072", "STOR075", "STOR319"}},
      {201, {"STOR011", "STOR321", "STOR000"}},
  };
  // An identifier missing from its group would fall through to 201, so each is tried in a line of
  // its own. The last group holds identifiers that belong to no other; STOR011 is one, although
  // STOR0110 and STOR0111 begin with it.
  for (const auto& g : groups) {
    for (const char* id : g.ids) {
      const std::string line = std::string("ERROR: ") + id + " : text";
      EXPECT_EQ(KcsPtStorStatus(line.c_str()), g.status) << id;
    }
  }
  // A null piece gets the same 201 as an unknown identifier.
  EXPECT_EQ(KcsPtStorStatus(nullptr), 201);
}

// The key may stand on a later line, and reading stops at the first character that is not a digit,
// so "12G" gives 12. A reply without the key gives 0 even if it holds another number, as in
// "Type=16"; callers have to take 0 as no generation found.
TEST(GenerationProbe, NumberAfterServerGen) {
  EXPECT_EQ(KcsPtServerGeneration("ServerGen=14"), 14u);
  EXPECT_EQ(KcsPtServerGeneration("[Key=corvane.Embedded.1#Info.1]\nServerGen=13\n"), 13u);
  EXPECT_EQ(KcsPtServerGeneration("ServerGen=12G"), 12u);
  EXPECT_EQ(KcsPtServerGeneration("Type=16"), 0u);
  EXPECT_EQ(KcsPtServerGeneration(""), 0u);
  EXPECT_EQ(KcsPtServerGeneration(nullptr), 0u);
}

}  // namespace
