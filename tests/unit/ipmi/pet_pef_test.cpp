// Event filters, alert policies, PET alerting, the community string, alert destinations and the
// test trap over the stand-in library; expected bytes are written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ipmi_pet_pef.h"
#include "std_fixture.h"

namespace {

// Checks the alerting calls by comparing both the parameters and the data that reach the library.
// The filter, policy and destination setters read a stored entry, change part of it and write it
// back, so a test stores an entry with Set, makes the call and looks for bytes that should not
// have changed. These names are the ledger keys that Ledger, Args and Sent take, and Sent gives
// the data as hex text. Faults placed on the read or the channel look-up show that no write
// follows a failed earlier step.
constexpr const char* kPefGet = "hxl.HXLIPMGetPEFConfiguration";
constexpr const char* kPefSet = "hxl.HXLIPMSetPEFConfiguration";
constexpr const char* kLanGet = "hxl.HXLIPMGetLANConfigurationParameter";
constexpr const char* kLanSet = "hxl.HXLIPMSetLANConfigurationParameter";
constexpr const char* kSetAccess = "hxl.HXLIPMSetChannelAccessInfo";
constexpr const char* kAlert = "hxl.HXLIPMAlertImmediate";
using S = std::vector<std::string>;

using PetPefTest = stdtest::StdIpmiTest;

// ---- PET alerting ----

TEST_F(PetPefTest, PetStateIsBitFiveOfTheLanAccessByteWrittenNonVolatileThenVolatile) {
  // The access byte 0x22 has bit 5 set, and a set bit means that alerting is off, so the first
  // read gives 0.
  Set("chanaccess.1.nv", "2244");
  uint32_t on = 9;
  EXPECT_EQ(getPetState(&table_, &on), 0u);
  EXPECT_EQ(on, 0u);
  StartTrace();
  EXPECT_EQ(setPetState(&table_, 1), 0u);
  const std::string out = StopTrace();
  // Turning alerting on clears bit 5, so 0x22 becomes 0x02. The non-volatile write adds 0x40 and
  // the volatile one 0x80, giving 42 and 82. Turning it off again gives 62 and a2. The second byte
  // is the 4 from the privilege byte 0x44.
  EXPECT_EQ(Sent(kSetAccess), (S{"4204", "8204"}));
  EXPECT_NE(out.find("\nHXLIPMSetChannelAccessInfo:\nchannelNumber: 0x00\naccessChannelNumber: 0x01\n"
                     "channelDataByte: 0x42\nchannelLimits: 0x04\n\n"),
            std::string::npos);
  EXPECT_EQ(getPetState(&table_, &on), 0u);
  EXPECT_EQ(on, 1u);  // the non-volatile access byte is 0x02 now

  EXPECT_EQ(setPetState(&table_, 0), 0u);
  EXPECT_EQ(Sent(kSetAccess), (S{"4204", "8204", "6204", "a204"}));
  EXPECT_EQ(Value("chanaccess.1.nv"), "2244");  // the privilege byte carried no mark: kept
}

TEST_F(PetPefTest, AFailedPetWriteNamesTheLibrary) {
  Faults("hxl.HXLIPMSetChannelAccessInfo 1 cc 0xc1\n");
  StartTrace();
  EXPECT_EQ(setPetState(&table_, 1), 11u);
  const std::string out = StopTrace();
  // The non-volatile write comes first, and its failure ends the call before the volatile one is
  // tried.
  EXPECT_EQ(Ledger(kSetAccess).size(), 1u);
  // The caller just gets 11. The library's own code, 0xC1, can be found in the trace alone.
  EXPECT_NE(out.find("\nHXLIPMSetChannelAccessInfo HXL Return Status: 0xC1\n\n"), std::string::npos);
  EXPECT_NE(out.find("\nQorIpmi::setPetState Return Code: 11 -- "), std::string::npos);
}

// ---- Event filter and alert policy entries ----

TEST_F(PetPefTest, EntryStateReplacesBitSevenOfTheFilterConfigurationByEntry) {
  Set("pef.6.5", "40" + std::string(38, '0'));
  EXPECT_EQ(setPefTblEntryState(&table_, 5, 1), 0u);
  uint32_t on = 9;
  EXPECT_EQ(getPefTblEntryState(&table_, 5, &on), 0u);
  EXPECT_EQ(on, 1u);
  // A state of 2 clears the bit, so the argument is not merely tested for being non-zero.
  EXPECT_EQ(setPefTblEntryState(&table_, 5, 2), 0u);
  // The entry number leads the data. Setting bit 7 turns 0x40 into 0xC0 and clearing it restores
  // 0x40, with bit 6 kept both times.
  EXPECT_EQ(Sent(kPefSet), (S{"05c0", "0540"}));
  EXPECT_EQ(Args(kPefSet), (S{"param=0x07 len=2", "param=0x07 len=2"}));
  // A read asks for one byte more than the write sends, 3 against 2 here. The same holds for the
  // action's 22 against 21.
  EXPECT_EQ(Args(kPefGet).front(), "param=0x07 set=5 block=0 len=3");
  // Parameter 7 is byte 0 of the parameter-6 entry.
  EXPECT_EQ(Value("pef.6.5"), "40" + std::string(38, '0'));
}

TEST_F(PetPefTest, TheActionWriteSendsTheWholeEntryWithTheActionReplaced) {
  Set("pef.6.12", "8a05010203040506070809101112131415161718");
  EXPECT_EQ(setPefTblEntryAction(&table_, 12, 0x21), 0u);
  EXPECT_EQ(Args(kPefGet), S{"param=0x06 set=12 block=0 len=22"});
  EXPECT_EQ(Args(kPefSet), S{"param=0x06 len=21"});
  // Entry 12 leads as 0c, the second entry byte changes from 05 to 21 and the other nineteen go
  // back as they were read, which makes 1 + 20 = 21 bytes.
  EXPECT_EQ(Sent(kPefSet), S{"0c8a21010203040506070809101112131415161718"});

  // The action getter drops the top bit: 0x81 reads as 1. The whole-entry read below does not, and
  // returns 0xA0 as stored.
  Set("pef.6.12", "0081");
  uint32_t action = 0;
  EXPECT_EQ(getPefTblEntryAction(&table_, 12, &action), 0u);
  EXPECT_EQ(action, 1u);

  Set("pef.6.7", "80a0030411220506070809101112131415161718");
  PefFilterEntry entry;
  // The fill makes a field that the call does not write stand out from a stored value.
  memset(&entry, 0xEE, sizeof entry);
  EXPECT_EQ(getPefTblEntry(&table_, 7, &entry), 0u);
  EXPECT_EQ(entry.filterConfiguration, 0x80);
  EXPECT_EQ(entry.eventFilterAction, 0xA0);
  EXPECT_EQ(entry.alertPolicyNumber, 0x03);
  EXPECT_EQ(entry.generatorId[0], 0x11);
  // This is the last of the 20 stored bytes, so the entry was copied to its end.
  EXPECT_EQ(entry.eventDataMasks[8], 0x18);
}

TEST_F(PetPefTest, PolicyStateReplacesBitThreeOfThePolicyByte) {
  Set("pef.9.3", "120100");
  EXPECT_EQ(setPefAlertPolicyTblEntryState(&table_, 3, 1), 0u);
  EXPECT_EQ(Args(kPefGet), S{"param=0x09 set=3 block=0 len=5"});
  // Bit 3 is 0x08, so 0x12 becomes 0x1A. Clearing it below gives 0x12 again, and the bytes 01 00
  // behind it never change.
  EXPECT_EQ(Sent(kPefSet), S{"031a0100"});
  uint32_t on = 0;
  EXPECT_EQ(getPefAlertPolicyTblEntryState(&table_, 3, &on), 0u);
  EXPECT_EQ(on, 1u);
  EXPECT_EQ(setPefAlertPolicyTblEntryState(&table_, 3, 0), 0u);
  EXPECT_EQ(Sent(kPefSet).back(), "03120100");
}

TEST_F(PetPefTest, AFailedPefReadWritesNothing) {
  // The write needs the rest of the stored entry, so without a good read there is nothing correct
  // to send.
  Faults("hxl.HXLIPMGetPEFConfiguration 1 cc 0xc1\n");
  EXPECT_EQ(setPefTblEntryAction(&table_, 2, 1), 11u);
  EXPECT_EQ(Ledger(kPefGet).size(), 1u);
  EXPECT_TRUE(Ledger(kPefSet).empty());
}

TEST_F(PetPefTest, AFailedChannelLookUpReturnsItsStatusAndSendsNoPefRequest) {
  // The fault covers each look-up from the first on, because the four calls below each need a
  // channel before they can go further.
  Faults("hxl.HXLIPMGetChannelInfo 1.. cc 0xc1\n");
  uint32_t out = 0;
  PefFilterEntry entry;
  EXPECT_EQ(setPefTblEntryState(&table_, 2, 1), 11u);
  EXPECT_EQ(getPefTblEntryAction(&table_, 2, &out), 11u);
  EXPECT_EQ(getPefTblEntry(&table_, 2, &entry), 11u);
  EXPECT_EQ(initiatePetAlertImmed(&table_, 1, 0), 11u);
  EXPECT_TRUE(Ledger(kPefGet).empty());
  EXPECT_TRUE(Ledger(kPefSet).empty());
  EXPECT_TRUE(Ledger(kAlert).empty());
}

// ---- Community and destinations ----

TEST_F(PetPefTest, TheCommunityIsAZeroPaddedEighteenByteField) {
  EXPECT_EQ(setLanPetCommunityName(&table_, "public"), 0u);
  EXPECT_EQ(Args(kLanSet), S{"channel=1 param=0x10 len=18"});
  // The six letters are followed by twelve zero bytes, which overwrite whatever longer name was
  // stored before.
  EXPECT_EQ(Sent(kLanSet), S{"7075626c6963000000000000000000000000"});
  EXPECT_EQ(setLanPetCommunityName(&table_, "abcdefghijklmnopqrs"), 4u);  // 19 characters: never cut
  // The count has not moved, so the long name was turned away before any request.
  EXPECT_EQ(Ledger(kLanSet).size(), 1u);

  // These 18 characters fill the field and leave no room for a terminator. The getter adds one at
  // index 18, so a caller's buffer needs 19 bytes. Index 19 must stay untouched.
  Set("lan.1.16.0.0", "6162636465666768696a6b6c6d6e6f707172");
  char community[20];
  memset(community, '#', sizeof community);
  EXPECT_EQ(getLanPetCommunityName(&table_, community), 0u);
  EXPECT_EQ(std::string(community), "abcdefghijklmnopqr");
  EXPECT_EQ(community[19], '#');
  EXPECT_EQ(Args(kLanGet), S{"channel=1 param=0x10 set=0 block=0 len=19"});
}

TEST_F(PetPefTest, ADestinationIsOneToFourAndOnlyItsAddressBytesChange) {
  const uint8_t address[4] = {192, 168, 0, 10};
  uint8_t back[4] = {};
  // 0x102 has the low byte 2, a valid destination. It must be refused at full width, before it is
  // narrowed to a byte.
  for (uint32_t bad : {0u, 5u, 0x102u}) {
    EXPECT_EQ(setPetAlertDest(&table_, bad, address), 4u) << bad;
    EXPECT_EQ(getPetAlertDest(&table_, bad, back), 4u) << bad;
  }
  EXPECT_TRUE(Ledger("hxl.HXLIPMGetLANConfigurationParameter").empty());

  Set("lan.1.19.2.0", "0211220a0b0c0d334455667788");
  EXPECT_EQ(setPetAlertDest(&table_, 2, address), 0u);
  EXPECT_EQ(Args(kLanGet), S{"channel=1 param=0x13 set=2 block=0 len=14"});
  // The four bytes at offsets 3 to 6 become c0 a8 00 0a. The three before them and the six after
  // them are sent back as stored.
  EXPECT_EQ(Sent(kLanSet), S{"021122c0a8000a334455667788"});
  EXPECT_EQ(getPetAlertDest(&table_, 2, back), 0u);
  EXPECT_EQ(qorsim::ToHex(back), "c0a8000a");

  Set("lan.1.19.3.0", "00");  // a stored destination number other than 3 is put right
  EXPECT_EQ(setPetAlertDest(&table_, 3, address), 0u);
  // Fourteen hex digits are seven bytes: the number 3, two zero bytes and the address.
  EXPECT_EQ(Sent(kLanSet).back().substr(0, 14), "030000c0a8000a");

  Faults("hxl.HXLIPMGetLANConfigurationParameter 1 cc 0xc1\n");
  EXPECT_EQ(setPetAlertDest(&table_, 4, address), 11u);
  // The two earlier writes are still the sole ones, so a failed read of destination 4 caused none.
  EXPECT_EQ(Ledger(kLanSet).size(), 2u);
}

// ---- Test trap ----

TEST_F(PetPefTest, TheTestTrapGoesToTheLanChannelAndAFailureIsTraced) {
  // The trap goes out on channel 3, while the other tests see channel 1, so the number is looked
  // up and not fixed.
  Set("channels", "3:4 2:5");
  EXPECT_EQ(initiatePetAlertImmed(&table_, 2, 0), 0u);
  EXPECT_EQ(Args(kAlert), S{"channel=3 dest=2 string=0"});
  Faults("hxl.HXLIPMAlertImmediate 1 refuse 0xd5\n");
  StartTrace();
  EXPECT_EQ(initiatePetAlertImmed(&table_, 1, 0), 11u);
  const std::string out = StopTrace();
  EXPECT_NE(out.find(": HXL Return Status: 0xD5\n\n"), std::string::npos);
  EXPECT_NE(out.find("\nQorIpmi::initiatePetAlertImmed Return Code: 11 -- "), std::string::npos);
}

// ---- Secrets and missing arguments ----

TEST_F(PetPefTest, NoCommunityStringShowsInATrace) {
  char community[19];
  StartTrace();
  // A brace or a tilde is not otherwise expected in the trace, so a single one would mean that the
  // community text got through.
  EXPECT_EQ(setLanPetCommunityName(&table_, "{{{{{{"), 0u);
  Set("lan.1.16.0.0", "7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e7e");
  EXPECT_EQ(getLanPetCommunityName(&table_, community), 0u);
  const std::string out = StopTrace();
  EXPECT_EQ(std::string(community), std::string(18, '~'));
  EXPECT_EQ(out.find('{'), std::string::npos);
  EXPECT_EQ(out.find('~'), std::string::npos);
  // One notice comes from the write and one from the read, so both directions replaced the text
  // instead of leaving out the data silently.
  EXPECT_EQ(linktest::Count(out, "bytes not shown"), 2u);
}

TEST_F(PetPefTest, AMissingTableOrPointerGives4AndSendsNothing) {
  QorIpmi* none = nullptr;
  uint32_t out = 0;
  PefFilterEntry entry;
  char community[19];
  // Each call lacks either the table or one pointer and is otherwise well formed, so the 4 can
  // have no other cause.
  const std::vector<std::function<QorIpmiStatus()>> calls = {
      [&] { return setPetState(none, 1); },                   [&] { return getPetState(&table_, nullptr); },
      [&] { return getPefTblEntry(&table_, 1, nullptr); },     [&] { return getPefTblEntry(none, 1, &entry); },
      [&] { return setPefTblEntryAction(none, 1, 2); },        [&] { return getPefTblEntryAction(&table_, 1, nullptr); },
      [&] { return setPefTblEntryState(none, 1, 1); },         [&] { return getPefTblEntryState(none, 1, &out); },
      [&] { return setPefAlertPolicyTblEntryState(none, 1, 1); },
      [&] { return getPefAlertPolicyTblEntryState(&table_, 1, nullptr); },
      [&] { return initiatePetAlertImmed(none, 1, 0); },       [&] { return setLanPetCommunityName(&table_, nullptr); },
      [&] { return getLanPetCommunityName(none, community); }, [&] { return setPetAlertDest(&table_, 1, nullptr); },
      [&] { return getPetAlertDest(&table_, 1, nullptr); },
  };
  // The count is compared with this starting value, so requests made before the loop do not
  // matter.
  const size_t before = Ledger("hxl").size();
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i](), 4u) << "call " << i;
  EXPECT_EQ(Ledger("hxl").size(), before);
}

}  // namespace
