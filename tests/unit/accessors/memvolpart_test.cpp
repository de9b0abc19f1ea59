// SD card partition accessors and operations: the requests for access and attachment, the
// emulation command line, the fallback texts of a card error, the status rows and the list.
#include <cstring>
#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "ipmi_oem.h"
#include "memvolpart.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What each replaced partition slot answers, by partition: value, card status, slot status.
struct Answer {
  uint32_t value = 0;
  uint32_t card = 0;
  QorIpmiStatus rc = 0;
};
// Partitions are numbered from 1 to 16, so 17 elements let the number index the arrays directly
// and element 0 stays unused. g_records below is indexed from 0 instead.
Answer g_type[17], g_size[17], g_label[17], g_attach[17], g_access[17], g_format[17];
uint16_t g_mask = 0;
MemvolStatusRecord g_records[16];
QorIpmiStatus g_opRc = 0;
std::vector<std::string> g_commands;
std::string g_reply;

// Works like a real slot for one property: the partition number picks the answer, and value and
// card status are written only on rc 0. The index is not checked, so the accessor must have
// refused anything outside the array before calling.
template <Answer* A>
QorIpmiStatus Part(QorIpmi*, uint32_t index, uint32_t* value, uint32_t* card) {
  const Answer& a = A[index];
  if (a.rc == 0) {
    *value = a.value;
    *card = a.card;
  }
  return a.rc;
}
// Fills the six label bytes without a terminator: snprintf writes "DATA" and a zero, then the
// digit replaces that zero and 'Z' takes the last byte. Partition 1 gives "DATA1Z". An accessor
// that read the label as a C string would run past it. The digit is right for single-digit
// partitions.
QorIpmiStatus Label(QorIpmi*, uint32_t index, MemvolPartitionLabel* label, uint32_t* card) {
  if (g_label[index].rc == 0) {
    snprintf(reinterpret_cast<char*>(label->text), 6, "%s", "DATA");
    label->text[4] = '0' + static_cast<uint8_t>(index);
    label->text[5] = 'Z';
    *card = g_label[index].card;
  }
  return g_label[index].rc;
}
Answer g_present;
// Unlike Part, this writes both outputs whatever the result is.
QorIpmiStatus Present(QorIpmi*, uint32_t* value, uint32_t* card) {
  *value = g_present.value;
  *card = g_present.card;
  return g_present.rc;
}
QorIpmiStatus Mask(QorIpmi*, uint16_t* mask, uint32_t* card) {
  *mask = g_mask;
  *card = 0;
  return g_opRc;
}
QorIpmiStatus Records(QorIpmi*, MemvolStatusRecord* records, uint32_t*) {
  memcpy(records, g_records, sizeof g_records);
  return g_opRc;
}
QorIpmiStatus OneRecord(QorIpmi*, MemvolStatusRecord* record, uint32_t selector, uint32_t*) {
  *record = g_records[selector];
  return g_opRc;
}
// Records the line and answers with g_reply. It returns 0 every time, so a refused command can
// show itself only through the reply text.
QorIpmiStatus Line(QorIpmi*, const char* text, char* reply, uint32_t capacity) {
  g_commands.emplace_back(text);
  snprintf(reply, capacity, "%s", g_reply.c_str());
  return 0;
}

class MemvolPartTest : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    // The loop goes over pointers, which no longer know the array length, so the 17 is repeated
    // here and must follow the declarations.
    for (Answer* a : {g_type, g_size, g_label, g_attach, g_access, g_format})
      for (int i = 0; i < 17; ++i) a[i] = {};
    g_mask = 0;
    memset(g_records, 0, sizeof g_records);
    g_opRc = 0;
    g_commands.clear();
    g_reply.clear();
  }
  void ReplacePartitionReads() {
    table_.getMemvolPartitionEmulationType = Part<g_type>;
    table_.getMemvolPartitionSize = Part<g_size>;
    table_.getMemvolPartitionOSVolLabel = Label;
    table_.getMemvolPartitionAttachState = Part<g_attach>;
    table_.getMemvolPartitionAccessType = Part<g_access>;
    table_.getMemvolPartitionFormatType = Part<g_format>;
    table_.KcsPtQorProcessCmd = Line;
  }
  // The getter is told 64 bytes although 65 exist. A text of 64 'G' means nothing was written and
  // comes back as "G", as distinct from an emptied output.
  std::string Get(SdIndexedPropertyGetter getter, uint8_t index, AccessorStatus want, uint32_t wantCard) {
    char out[65];
    memset(out, 'G', sizeof out);
    uint32_t card = 0xDEAD;
    EXPECT_EQ(getter(index, out, 64, &card), want);
    EXPECT_EQ(card, wantCard);
    const std::string text(out, strnlen(out, 64));
    return text == std::string(64, 'G') ? "G" : text;
  }
  // The data bytes of the SD requests after the command bytes.
  std::vector<Bytes> SdData() const {
    std::vector<Bytes> out;
    for (const Bytes& r : RawRequests("oem.memvol")) out.emplace_back(r.begin() + 2, r.end());
    return out;
  }
};

TEST_F(MemvolPartTest, AccessAndAttachRequestsOverTheStandIn) {
  uint32_t card = 0xDEAD;
  EXPECT_EQ(MemvolPartitionSetAccessType(3, "1", &card), 0u);
  EXPECT_EQ(card, 0u);
  EXPECT_EQ(MemvolPartitionSetAttachState(3, "1", &card), 0u);
  EXPECT_EQ(MemvolPartitionSetAttachState(3, "0", &card), 0u);
  // The count is taken after the three accepted calls; the refused values and partition numbers
  // that follow must not raise it, so checking happens before any request is sent.
  const size_t before = AllRequests();
  // A bad value gives 11, while a partition number outside 1 to 16 gives 2. The loop below tries
  // both neighbours of that range, with a valid value so that the number alone causes the refusal.
  EXPECT_EQ(MemvolPartitionSetAccessType(3, "yes", &card), 11u);
  EXPECT_EQ(MemvolPartitionSetAttachState(3, "2", &card), 11u);
  for (uint8_t index : {uint8_t{0}, uint8_t{17}}) {
    EXPECT_EQ(MemvolPartitionSetAccessType(index, "1", &card), 2u);
    EXPECT_EQ(MemvolPartitionSetAttachState(index, "1", &card), 2u);
  }
  EXPECT_EQ(AllRequests(), before);
  // Attaching and detaching share their remaining bytes and differ in the first one, 12 against
  // 13.
  EXPECT_EQ(SdData(), (std::vector<Bytes>{acctest::HexBytes("22000401"), acctest::HexBytes("1200040000"),
                                          acctest::HexBytes("1300040000")}));
}

TEST_F(MemvolPartTest, GettersAndTheirCardErrors) {
  ReplacePartitionReads();
  g_attach[3] = {1, 0, 0};
  // The attached text ends in a blank, which callers comparing it have to expect; the fallback for
  // a card error is "0" without one.
  EXPECT_EQ(Get(MemvolPartitionGetAttachState, 3, 0, 0), "1 ");
  g_attach[3].card = 0x50000;
  EXPECT_EQ(Get(MemvolPartitionGetAttachState, 3, 0, 0x50000), "0");
  g_type[3] = {1, 0, 0};
  EXPECT_EQ(Get(MemvolPartitionGetEmulationType, 3, 0, 0), "HDD");
  g_type[3] = {7, 0, 0};
  // An emulation type without a name still counts as success and leaves the output untouched.
  EXPECT_EQ(Get(MemvolPartitionGetEmulationType, 3, 0, 0), "G");
  g_type[3] = {0, 0, 0};
  EXPECT_EQ(Get(MemvolPartitionGetEmulationType, 3, 0, 0), "CD-DVD");
  g_size[3] = {0, 0x40000, 0};  // the size probe reports a card error
  EXPECT_EQ(Get(MemvolPartitionGetEmulationType, 3, 0, 0x40000), " ");
  g_type[3] = {1, 0x40000, 0};
  EXPECT_EQ(Get(MemvolPartitionGetEmulationType, 3, 0, 0x40000), " ");
  g_format[2] = {3, 0, 0};
  EXPECT_EQ(Get(MemvolPartitionGetFormatType, 2, 0, 0), "FAT16");
  g_access[2] = {1, 0, 0};
  EXPECT_EQ(Get(MemvolPartitionGetAccessType, 2, 0, 0), "1");
  g_access[2] = {1, 0x10000, 0};
  EXPECT_EQ(Get(MemvolPartitionGetAccessType, 2, 0, 0x10000), "0");
  // The fallback differs by property: an empty text for the label, "0" for access and attachment,
  // a single blank for the emulation type.
  g_label[2].card = 0x10000;
  EXPECT_EQ(Get(MemvolPartitionGetOSVolLabel, 2, 0, 0x10000), "");
  // A failing slot, unlike a card error, gives 11 and leaves both the text and the card status
  // alone.
  g_access[2].rc = 1;
  EXPECT_EQ(Get(MemvolPartitionGetAccessType, 2, 11, 0xDEAD), "G");

  table_.getQorMemvolSDPresent = Present;
  g_present = {1, 0, 0};
  g_size[4] = {3780, 0, 0};
  EXPECT_EQ(Get(MemvolPartitionGetSize, 4, 0, 0), "3780 MB");
  g_size[4].card = 0x40000;
  EXPECT_EQ(Get(MemvolPartitionGetSize, 4, 0, 0x40000), "0");
  // The presence slot reports status 0, so the expected 0x10000 comes from the accessor. g_size[4]
  // still holds 0x40000, which shows that presence is decided before the size is read.
  g_present = {0, 0, 0};
  EXPECT_EQ(Get(MemvolPartitionGetSize, 4, 0, 0x10000), "G");  // no card: output untouched
  g_present = {1, 0x10000, 0};
  EXPECT_EQ(Get(MemvolPartitionGetSize, 4, 0, 0x10000), "0");
  for (uint8_t index : {uint8_t{0}, uint8_t{17}})
    EXPECT_EQ(Get(MemvolPartitionGetAttachState, index, 2, 0xDEAD), "G") << int{index};
}

TEST_F(MemvolPartTest, EmulationCommandLine) {
  ReplacePartitionReads();
  uint32_t card = 0xDEAD;
  EXPECT_EQ(MemvolPartitionSetEmulationType(3, "HDD", &card), 0u);
  EXPECT_EQ(card, 0u);
  EXPECT_EQ(g_commands,
            (std::vector<std::string>{"qorctl config -g cfgMemvolPartition -i 3 -o cfgMemvolPartitionEmulationType HDD"}));
  EXPECT_EQ(MemvolPartitionSetEmulationType(3, "usb", &card), 2u);
  // The spelling is compared with regard to case, so "Hdd" is refused although "HDD" is accepted.
  EXPECT_EQ(MemvolPartitionSetEmulationType(3, "Hdd", &card), 2u);
  // The emulation type is read before the command runs. A card error in that read ends the call
  // with result 0, the error in the card status and no second command.
  g_type[3].card = 0x40000;
  EXPECT_EQ(MemvolPartitionSetEmulationType(3, "cddvd", &card), 0u);
  EXPECT_EQ(card, 0x40000u);
  EXPECT_EQ(g_commands.size(), 1u);
  g_type[3].card = 0;
  // Line still returns 0 here, so the result 2 has to come from the "ERROR:" text in the reply.
  g_reply = "ERROR: partition busy\r\n";
  EXPECT_EQ(MemvolPartitionSetEmulationType(3, "floppy", &card), 2u);
  EXPECT_EQ(MemvolPartitionSetEmulationType(17, "HDD", &card), 2u);
}

TEST_F(MemvolPartTest, StatusRows) {
  table_.getQorMemvolPartitionStatus = Records;
  table_.getQorMemvolPartitionStatusIndex = OneRecord;
  // Status 8 marks a record that is left out of the list. Of the 16 records, those at 1, 4 and 6
  // get another status, so three rows are expected, packed from row 0 on and showing the partition
  // numbers stored in the records.
  for (auto& r : g_records) r.status = 8;
  g_records[1] = {0, 100, 0x20, 2, 0};
  g_records[4] = {26, 40, 0x21, 5, 0};
  g_records[6] = {99, 0, 0x22, 7, 0};
  MemvolPartitionStatusRow rows[16];
  uint16_t count = 0;
  EXPECT_EQ(MemvolPartition_Status(rows, &count, nullptr), 0u);
  ASSERT_EQ(count, 3u);
  const char* want[3][4] = {{"2", "100 %", "Create Partition", "Complete"},
                            {"5", "40 %", "Format Partition", "In Progress"},
                            {"7", "0 %", "<UNKNOWN>", "Unknown Error"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_STREQ(rows[i].index, want[i][0]);
    EXPECT_STREQ(rows[i].progress, want[i][1]);
    EXPECT_STREQ(rows[i].operation, want[i][2]);
    EXPECT_STREQ(rows[i].status, want[i][3]);
  }
  // rows was never initialised, so the accessor has to write this empty index itself; it marks the
  // end of the list.
  EXPECT_EQ(rows[3].index[0], '\0');

  // The selector counts from 0: selector 1 reads the record of partition 2.
  uint32_t selector = 1;
  EXPECT_EQ(MemvolPartition_Status_Index(rows, &selector, nullptr), 0u);
  EXPECT_EQ(selector, 1u);
  // This accessor pads the status with blanks, while MemvolPartition_Status returned a bare
  // "Complete" for the same record.
  EXPECT_STREQ(rows[0].status, "Complete       ");
  selector = 0;
  EXPECT_EQ(MemvolPartition_Status_Index(rows, &selector, nullptr), 0u);
  EXPECT_EQ(selector, 0u);
  g_records[3] = {0, 50, 0x12, 4, 0};
  selector = 3;
  EXPECT_EQ(MemvolPartition_Status_Index(rows, &selector, nullptr), 0u);
  EXPECT_STREQ(rows[0].status, "");
  g_opRc = 17;
  selector = 3;
  // Slot status 17 passes through unchanged, whereas MemvolSDStatus turns it into 26. The selector
  // keeps its value on failure.
  EXPECT_EQ(MemvolPartition_Status_Index(rows, &selector, nullptr), 17u);
  EXPECT_EQ(selector, 3u);
  EXPECT_EQ(MemvolPartition_Status(rows, &count, nullptr), 17u);
}

TEST_F(MemvolPartTest, ListRows) {
  ReplacePartitionReads();
  table_.getQorMemvolPartitionIndexInfo = Mask;
  // Bit n stands for partition n + 1, so 0x0005, bits 0 and 2, lists partitions 1 and 3.
  // g_attach[3] stays at 0 and reads "Detached".
  g_mask = 0x0005;
  g_size[1] = {100, 0, 0};
  g_attach[1] = {1, 0, 0};
  g_access[1] = {0, 0, 0};
  g_type[1] = {1, 0, 0};
  g_format[1] = {0, 0, 0};
  g_size[3] = {2048, 0, 0};
  g_access[3] = {1, 0, 0};
  g_type[3] = {2, 0, 0};
  g_format[3] = {4, 0, 0};
  MemvolPartitionListRow rows[16];
  uint16_t count = 0;
  uint32_t card = 0xDEAD;
  EXPECT_EQ(MemvolPartition_List(rows, &count, &card), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(card, 0u);
  // The shorter texts are padded to the width of their counterparts: "Read Only " to "Read/Write",
  // "HDD   " to "Floppy" and "RAW  " to "FAT32". The labels show the six raw bytes properly
  // terminated.
  const char* want[2][7] = {{"1", "DATA1Z", "100 MB", "Attached", "Read Only ", "HDD   ", "RAW  "},
                            {"3", "DATA3Z", "2048 MB", "Detached", "Read/Write", "Floppy", "FAT32"}};
  for (int i = 0; i < 2; ++i) {
    const MemvolPartitionListRow& r = rows[i];
    EXPECT_EQ((std::vector<std::string>{r.index, r.label, r.size, r.attach, r.access, r.emulation, r.format}),
              (std::vector<std::string>(want[i], want[i] + 7)));
  }
  g_label[3].rc = 1;  // the list ends at partition 3 with the complete row kept
  EXPECT_EQ(MemvolPartition_List(rows, &count, &card), 0u);
  EXPECT_EQ(count, 1u);
  // Row 1 held partition 3 after the first call, so the empty index proves that the unfinished row
  // was cleared.
  EXPECT_EQ(rows[1].index[0], '\0');
  g_opRc = 9;
  EXPECT_EQ(MemvolPartition_List(rows, &count, &card), 9u);
}

TEST_F(MemvolPartTest, CreateDeleteAndFormat) {
  uint32_t card = 0xDEAD;
  Faults("ipmi.oem.memvol 1.. transport\n");
  // The exact failure code is not fixed here, only that it is not 0 and that deleting gives the
  // same one. The card status must keep 0xDEAD, since no answer arrived.
  const AccessorStatus created = MemvolPartition_Create(3, "BACKUP", 1, 4, 1, 100, &card);
  EXPECT_NE(created, 0u);
  EXPECT_EQ(card, 0xDEADu);
  EXPECT_EQ(MemvolPartition_Delete(0x4, &card), created);
  EXPECT_EQ(card, 0xDEADu);
  // A null label is refused with 1, and here the card status is set to 0, unlike in the failed
  // calls above.
  EXPECT_EQ(MemvolPartition_Format(nullptr, &card), 1u);
  EXPECT_EQ(card, 0u);
  char name[8] = "x";
  // The starting "x" shows that the name is really emptied, with result 0, for number 16.
  EXPECT_EQ(MemvolPartitionGetName(16, name), 0u);
  EXPECT_STREQ(name, "");
}

}  // namespace
