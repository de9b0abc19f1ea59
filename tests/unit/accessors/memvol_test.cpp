// SD card accessors: the fallback texts of a card that reports an error, the uninitialised card,
// the health and size texts, the enable request, and the card operation's status row.
#include <cstring>
#include <string>

#include "accessor_fixture.h"
#include "ipmi_oem.h"
#include "memvol.h"

namespace {

// What each replaced card slot answers: value, card status, slot status.
struct Answer {
  uint32_t value = 0;
  uint32_t card = 0;
  QorIpmiStatus rc = 0;
};
Answer g_present, g_size, g_free, g_health, g_init;
MemvolStatusRecord g_record;
QorIpmiStatus g_recordRc = 0;

// The slot takes no context argument for test data, so the template argument ties each
// instantiation to its own global Answer. The outputs are written only when rc is 0; a failing
// slot therefore leaves the caller's variables as they were, which the 0xDEAD checks rely on.
template <Answer* A>
QorIpmiStatus Card(QorIpmi*, uint32_t* value, uint32_t* card) {
  if (A->rc == 0) {
    *value = A->value;
    *card = A->card;
  }
  return A->rc;
}
QorIpmiStatus Record(QorIpmi*, MemvolStatusRecord* record, uint32_t*) {
  *record = g_record;
  return g_recordRc;
}

class MemvolTest : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    // The globals outlive a test, so they are put back here: a card that is present, initialised
    // and free of errors. A test then changes just the answers it is about.
    g_present = {1, 0, 0};
    g_size = g_free = g_health = {};
    g_init = {1, 0, 0};
    g_record = {};
    g_recordRc = 0;
    table_.getQorMemvolSDPresent = Card<&g_present>;
    table_.getQorMemvolSDSize = Card<&g_size>;
    table_.getQorMemvolSDAvailableSize = Card<&g_free>;
    table_.getQorMemvolSDHealth = Card<&g_health>;
    table_.getQorMemvolSDInitialized = Card<&g_init>;
    table_.getQorMemvolSDStatus = Record;
  }
  // A card getter's text (guard byte past the output kept), its result and the card status.
  std::string Get(SdPropertyGetter getter, uint16_t size, AccessorStatus want, uint32_t wantCard) {
    // One byte more than the size is allocated and filled with 'G'. The last byte must survive,
    // and a buffer still full of 'G' is returned as "G", which tells an untouched output from an
    // emptied one.
    std::vector<char> out(size + 1, 'G');
    uint32_t card = 0xDEAD;
    EXPECT_EQ(getter(out.data(), size, &card), want);
    EXPECT_EQ(card, wantCard);
    EXPECT_EQ(out[size], 'G');
    const std::string text(out.data(), strnlen(out.data(), size));
    return text == std::string(size, 'G') ? "G" : text;
  }
};

TEST_F(MemvolTest, SizeFreeSpaceAndHealth) {
  g_size.value = 3780;
  // "3780 MB" is seven characters, so eight bytes are the least that hold it with its terminator.
  EXPECT_EQ(Get(MemvolSDSize, 8, 0, 0), "3780 MB");
  EXPECT_EQ(Get(MemvolSDSize, 7, 2, 0), "");  // emptied, then the text does not fit
  g_present.value = 0;
  // The presence slot reports card status 0 here; the getter itself turns the value 0 into status
  // 0x10000 and an empty text.
  EXPECT_EQ(Get(MemvolSDSize, 8, 0, 0x10000), "");
  g_present = {1, 0x40000, 0};
  // The fallback text depends on which read met the card error: "0" when the presence query
  // reports it, "0 MB" when the size query does. The result is 0 both times, so callers have to
  // look at the card status.
  EXPECT_EQ(Get(MemvolSDSize, 8, 0, 0x40000), "0");
  g_present = {1, 0, 0};
  g_size = {3780, 0x40000, 0};
  EXPECT_EQ(Get(MemvolSDSize, 8, 0, 0x40000), "0 MB");
  g_size.rc = 1;
  EXPECT_EQ(Get(MemvolSDSize, 8, 11, 0xDEAD), "");
  // A size of 1 is refused before anything is written, whereas the size of 7 above was accepted
  // and the output emptied first.
  EXPECT_EQ(Get(MemvolSDSize, 1, 2, 0xDEAD), "G");

  g_free.value = 512;
  EXPECT_EQ(Get(MemvolSDGetAvailableSize, 16, 0, 0), "512 MB");
  g_free.card = 0x50000;
  EXPECT_EQ(Get(MemvolSDGetAvailableSize, 16, 0, 0x50000), "0 MB");
  struct Case {
    uint32_t health;
    const char* text;
  } health[] = {{0, "OK"}, {1, "Warning"}, {2, "Critical"}, {3, "Undefined"}, {5, ""}};
  for (const Case& c : health) {
    g_health.value = c.health;
    EXPECT_EQ(Get(MemvolSDGetHealth, 16, 0, 0), c.text) << c.health;
  }
  g_health.rc = 1;
  // A failing health slot gives 11 as the size slot does, but here the caller's card status has
  // already been set to 0 instead of keeping 0xDEAD.
  EXPECT_EQ(Get(MemvolSDGetHealth, 16, 11, 0), "");

  // An uninitialised card, and one whose query fails, read as not initialised / go on.
  g_init.value = 0;
  // The text has 20 characters and needs 21 bytes. g_free still carries card status 0x50000, yet 0
  // is expected, because the uninitialised card is answered without that status.
  EXPECT_EQ(Get(MemvolSDGetAvailableSize, 21, 0, 0), "Card not Initialized");
  EXPECT_EQ(Get(MemvolSDGetAvailableSize, 20, 2, 0), "");
  // g_health.rc is still 1 from above, so "OK" shows that an uninitialised card is answered
  // without the failing health slot deciding the result.
  EXPECT_EQ(Get(MemvolSDGetHealth, 16, 0, 0), "OK");
  g_init.rc = 1;
  EXPECT_EQ(MemvolSDInitialized(), 11u);
  g_free = {64, 0, 0};
  EXPECT_EQ(Get(MemvolSDGetAvailableSize, 16, 0, 0), "64 MB");
}

TEST_F(MemvolTest, CheckCardAndStatusRow) {
  EXPECT_EQ(Get(MemvolSDCheckCard, 2, 0, 0), "1");
  g_present.value = 0;
  EXPECT_EQ(Get(MemvolSDCheckCard, 2, 0, 0), "0");
  g_present.card = 0x10000;
  // A card status from the presence query leaves the output untouched, while a plain value of 0
  // writes "0".
  EXPECT_EQ(Get(MemvolSDCheckCard, 2, 0, 0x10000), "G");

  struct Case {
    // Status 0 reads "Complete" only together with 100 percent; with 50 percent the text is empty.
    // The others show 26 as in progress, 99 as unknown and 3 as failed.
    uint8_t status, percent;
    const char* progress;
    const char* text;
  } cases[] = {{0, 100, "100 %", "Complete"}, {0, 50, "50 %", ""}, {26, 40, "40 %", "In Progress"},
               {99, 0, "0 %", "Unknown Error"}, {3, 0, "0 %", "Failed"}};
  for (const Case& c : cases) {
    g_record = {c.status, c.percent, 0x01, 7, 0};
    MemvolSDStatusRow row;
    // The row is filled with 'x' so that the string comparisons pass only if the accessor
    // terminates its texts itself.
    memset(&row, 'x', sizeof row);
    uint32_t card = 0xDEAD;
    EXPECT_EQ(MemvolSDStatus(&row, &card), 0u);
    EXPECT_STREQ(row.operation, "Initialize SD Card");
    EXPECT_STREQ(row.progress, c.progress);
    EXPECT_STREQ(row.status, c.text);
    EXPECT_EQ(card, 0xDEADu);
  }
  MemvolSDStatusRow row;
  g_recordRc = 17;  // card absent or write-protected
  EXPECT_EQ(MemvolSDStatus(&row, nullptr), 26u);
  g_recordRc = 1;
  EXPECT_EQ(MemvolSDStatus(&row, nullptr), 11u);

  char name[64];
  EXPECT_EQ(MemvolSDDToCmdName(0x23, name), 0u);
  EXPECT_STREQ(name, "Delete Partition");
  EXPECT_EQ(MemvolSDDToCmdName(0x22, name), 1u);
  EXPECT_STREQ(name, "<UNKNOWN>");
  uint8_t selector = 0;
  // The name comes from one table and the expected selector from the other, so row 1 has to
  // describe the same entry in both.
  EXPECT_EQ(MemvolSDDevNameToDevID(MemvolSD_devmap[1].name, &selector), 0u);
  EXPECT_EQ(selector, devmap[1].selector);
}

TEST_F(MemvolTest, EnableAndInitialiseOverTheStandIn) {
  uint32_t card = 0xDEAD;
  EXPECT_EQ(MemvolSDEnable("1", &card), 0u);
  EXPECT_EQ(card, 0u);
  EXPECT_EQ(MemvolSDInitialize(&card), 0u);
  auto sent = RawRequests("oem.memvol");
  ASSERT_EQ(sent.size(), 2u);
  // Only the last four bytes are compared, which leaves the header out; enabling and initialising
  // differ in the second of them.
  EXPECT_EQ(acctest::HexBytes("01010000"), std::vector<uint8_t>(sent[0].end() - 4, sent[0].end()));
  EXPECT_EQ(acctest::HexBytes("01020000"), std::vector<uint8_t>(sent[1].end() - 4, sent[1].end()));
  EXPECT_EQ(MemvolSDEnable(nullptr, &card), 2u);
}

TEST_F(MemvolTest, BootOnceAndBootPartition) {
  uint32_t card = 0xDEAD;
  EXPECT_EQ(MemvolSDSetBootPartition("1BACKUPX", &card), 0u);
  EXPECT_EQ(card, 0u);
  // The setter accepts all eight characters, but reading back gives six, so seven bytes are enough
  // for the getter.
  EXPECT_EQ(Get(MemvolSDGetBootPartition, 7, 0, 0), "1BACKU");  // six label bytes
  EXPECT_EQ(Get(MemvolSDGetBootOnce, 2, 0, 0), "0");  // not numeric: flag 0
  EXPECT_EQ(MemvolSDSetBootOnce("1", &card), 0u);
  EXPECT_EQ(Get(MemvolSDGetBootPartition, 1, 2, 0xDEAD), "G");
}

}  // namespace
