// Virtual media and network share accessors over the stand-in library: the group bytes sent, the
// attach and number rules, the SD card's status codes, the method operations, the share password
// kept out of the trace and out of reach of a getter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accessor_fixture.h"
#include "qoripmi.h"
#include "sim_state.h"
#include "vm.h"

namespace {

using Bytes = std::vector<uint8_t>;
using acctest::HexBytes;

// Prepares the two groups that most cases write, then checks setters by the bytes sent and getters
// by the text they return.
class VmAccessors : public acctest::AccessorTest {
 protected:
  void SetUp() override {
    AccessorTest::SetUp();
    for (uint8_t token : {0x0E, 0x27}) Group(token);
  }
  std::string Get(AccessorStatus (*getter)(char*, uint16_t), uint16_t size = 600, AccessorStatus want = 0) {
    return GetText(getter, size, want);
  }
  // The requests of the SD card's OEM command (after the two command bytes).
  std::vector<std::string> SdRequests() const {
    std::vector<std::string> out;
    // This ledger can hold other commands too, so only entries marked as the SD card's are kept.
    // They become hex text, which lets a test search for a run of bytes.
    for (const auto& r : Ledger("hxl.HXLIPMCommand"))
      if (r.args.find("oem.memvol") != std::string::npos) out.push_back(qorsim::ToHex(r.request));
    return out;
  }
};

TEST_F(VmAccessors, AttachStoresOneTwoOrZero) {
  EXPECT_EQ(VirtMedAttach("2"), 0u);
  ASSERT_EQ(Sets(0x0E).size(), 1u);
  // Length 0x0013 is 19 bytes: a five-byte header with mask 0x0001, the value 02 and 13 zero
  // bytes.
  EXPECT_EQ(Sets(0x0E)[0], HexBytes("130001010002" + std::string(26, '0')));
  EXPECT_EQ(Get(VirtMedAttached, 2), "2");
  // Anything but exactly "1" or "2" is stored as 0 and still succeeds. "12" shows that the whole
  // text is compared, not its first character. Only a null pointer is an error.
  for (const char* other : {"0", "3", "12", ""}) {
    EXPECT_EQ(VirtMedAttach(other), 0u) << other;
    EXPECT_EQ(Get(VirtMedAttached, 2), "0") << other;
  }
  EXPECT_EQ(VirtMedAttach(nullptr), 2u);
  // Puts a value into the store that the setter can't produce; the getter reports it as "0".
  Field(0x0E, 0x1, "\x05");
  EXPECT_EQ(Get(VirtMedAttached, 2), "0");
  EXPECT_EQ(Get(VirtMedAttached, 1, 2), "G");
}

TEST_F(VmAccessors, NumbersTextsAndFlags) {
  // Columns are label, setter, text, expected status, then the group and mask bit it must send;
  // refused rows have zeros there. Port text may be hexadecimal, so "0x10" is 16. 4294967296 is
  // 2^32, one past the 32-bit range. 258 is 0x102, and its low byte 2 is what is kept. Overlong
  // image texts give 9, overlong share texts 2.
  const acctest::SetterCase cases[] = {
      {"port hexadecimal", VirtMedSetPortNumber, "0x10", 0, 0x0E, 0x8},
      {"port 64 characters", VirtMedSetPortNumber, std::string(64, '1'), 2, 0, 0},
      {"port beyond 32 bits", VirtMedSetPortNumber, "4294967296", 14, 0, 0},
      {"ssl port", VirtMediaSetSslPortNumber, "443", 0, 0x0E, 0x20},
      {"sessions cut to 8 bits", VirtMedSetMaxConnections, "258", 0, 0x0E, 0x2},
      {"image type", VirtMedSetImageType, "7", 0, 0x0E, 0x40},
      {"image path 255", VirtMedSetImagePath, std::string(255, 'p'), 0, 0x0E, 0x80},
      {"image path 256", VirtMedSetImagePath, std::string(256, 'p'), 9, 0, 0},
      {"file name 256", VirtMedSetImageFileName, std::string(256, 'f'), 9, 0, 0},
      {"boot once", VirtMedBootOnceEnable, "1", 0, 0x0E, 0x200},
      {"floppy 2", VirtMedFloppyEmulEnable, "2", 2, 0, 0},
      {"drive", QVDriveEnable, "1", 0, 0x12, 0x40},
      {"drive 2", QVDriveEnable, "2", 2, 0, 0},
      {"share enable x", VMediaSharingSetEnable, "x", 0, 0x27, 0x1},
      {"share enable 11", VMediaSharingSetEnable, "11", 2, 0, 0},
      {"user 256", VMediaSharingSetUserName, std::string(256, 'u'), 2, 0, 0},
      {"share 513", VMediaSharingSetShareName, std::string(513, 's'), 2, 0, 0},
  };
  RunSetters(cases);
  // The port getter wants 5 bytes whatever the number, although "16" needs only three.
  EXPECT_EQ(Get(VirtMedGetPortNumber, 4, 2), "G");
  EXPECT_EQ(Get(VirtMedGetPortNumber, 5), "16");
  EXPECT_EQ(Get(VirtMediaGetSslPortNumber, 4), "443");
  EXPECT_EQ(Get(VirtMediaGetSslPortNumber, 3, 2), "G");  // the minimum is 1, the text must still fit
  EXPECT_EQ(Get(VirtMedGetMaxConnections, 2), "2");
  EXPECT_EQ(Get(VirtMedGetImageType, 2), "7");
  EXPECT_EQ(Get(VirtMedGetImagePath, 257), std::string(255, 'p'));
  EXPECT_EQ(Get(VirtMedGetImagePath, 256, 2), "G");
  EXPECT_EQ(Get(VirtMedBootOnceEnabled, 2), "1");
  // The "x" written above was accepted and stored as 0.
  EXPECT_EQ(Get(VMediaSharingGetEnable, 2), "0");
  EXPECT_EQ(Get(VirtMedEncryptionEnabled, 2, 2), "G");
  EXPECT_EQ(VirtMedEncryptionEnable("1"), 2u);
}

TEST_F(VmAccessors, ShareNameAndThePassword) {
  const std::string s300(300, 's');
  EXPECT_EQ(VMediaSharingSetShareName(s300.c_str()), 0u);
  const Bytes share = Sets(0x27).back();
  // Five header bytes, then 306 data bytes: the 300 characters and six others, two of them the
  // length. 300 is 0x012C, so the length bytes checked below are 2C and 01.
  ASSERT_EQ(share.size(), 5u + 306u);
  EXPECT_EQ(share[3] | (share[4] << 8), 0x10);
  EXPECT_EQ(share[5 + 4], 0x2C);
  EXPECT_EQ(share[5 + 5], 0x01);
  EXPECT_EQ(Get(VMediaSharingGetShareName, 301), s300);
  EXPECT_EQ(Get(VMediaSharingGetShareName, 300, 2), "G");

  EXPECT_EQ(VMediaSharingSetPassword("hunter2-secret"), 0u);
  const Bytes pw = Sets(0x27).back();
  // The password has its own mask bit, 0x8, separate from 0x10 of the share name. That is why
  // writing one leaves the other as it was.
  EXPECT_EQ(pw[3] | (pw[4] << 8), 0x8);
  auto rows = VMediaSharingAccessorEntries();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_STREQ(rows[2].name, "Password");
  EXPECT_EQ(rows[2].get, nullptr);  // write-only
  EXPECT_EQ(Get(VMediaSharingGetShareName, 301), s300);  // the password write kept the share name
  ASSERT_EQ(VirtMedAccessorEntries().size(), 14u);
  EXPECT_STREQ(VirtMedAccessorEntries()[13].name, "QVdriveEnable");
}

TEST_F(VmAccessors, SdCardStatusDecidesTheResult) {
  Set("sd.card", "009d00400000c0300000");
  EXPECT_EQ(VirtMedKeyEnable("1"), 0u);
  ASSERT_FALSE(SdRequests().empty());
  EXPECT_NE(SdRequests().back().find("01010000"), std::string::npos) << SdRequests().back();
  EXPECT_EQ(Get(VirtMedKeyEnabled, 2), "1");
  EXPECT_EQ(Get(VirtMedSDCardRWStatus, 2), "1");
  struct {
    const char* card;
    AccessorStatus status;
  } cases[] = {{"019d00400000c0300000", 26}, {"039d00400000c0300000", 0}, {"049d00400000c0300000", 0},
               {"059d00400000c0300000", 11}};
  // From here on the first byte of the card's answer decides the status: 1 gives 26, 3 and 4 count
  // as success, and 5 gives 11.
  Set("sd.cc", "0x80");
  for (const auto& c : cases) {
    Set("sd.card", c.card);
    EXPECT_EQ(VirtMedKeyEnable("1"), c.status) << c.card;
  }
  // A non-zero card status reads "0" whatever the value.
  EXPECT_EQ(Get(VirtMedSDCardRWStatus, 2), "0");
  EXPECT_EQ(Get(VirtMedKeyEnabled, 2), "0");
  uint32_t card = 0;
  EXPECT_EQ(VirtMedResetKey(&card), 0u);
  // The reset itself succeeds and hands the card's status back in the upper half of the word, so
  // the caller has to look there for the 5.
  EXPECT_EQ(card >> 16, 5u);
  EXPECT_NE(SdRequests().back().find("01020000"), std::string::npos) << SdRequests().back();
  EXPECT_EQ(VirtMedKeyEnable(nullptr), 2u);
}

TEST_F(VmAccessors, MethodOperations) {
  EXPECT_EQ(VirtMedDisconnectDevices(), 0u);
  ASSERT_EQ(Sets(0x14).size(), 1u);
  EXPECT_EQ(Sets(0x14)[0], HexBytes("06000101000c"));
  EXPECT_EQ(VirtMedAcquireLock(), 0u);
  EXPECT_EQ(VirtMedReleaseLock(), 0u);
  // The image server operations report 1, where the others in this test report 0.
  EXPECT_EQ(VirtMedImageServerConnect(), 1u);
  EXPECT_EQ(VirtMedImageServerDisconnect(), 1u);
}

}  // namespace
