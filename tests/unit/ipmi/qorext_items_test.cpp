// Sessions, logs, items, actions, the firmware-update status and the SSH keys over the stand-in
// library's configuration store, read back from its ledger.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "qorext_fixture.h"
#include "vclock.h"

namespace {

using namespace qorexttest;

class ItemTest : public GroupTest {
 protected:
  // One session-list entry as the controller sends it.
  static Data& Entry(Data& d, int type, uint32_t login, const std::string& name, const std::string& address,
                     uint16_t id) {
    // The login time goes out low byte first: 0x65A1B2C3 becomes C3 B2 A1 65. With the type before
    // it and the five bytes after it, the fixed part is 10 bytes.
    d.u8({type, static_cast<int>(login & 0xFF), static_cast<int>((login >> 8) & 0xFF),
          static_cast<int>((login >> 16) & 0xFF), static_cast<int>(login >> 24), 10, 0, 0, 7, 3});
    // Both strings carry a one-byte length and no NUL. Two length bytes and the two id bytes bring
    // an entry to 14 bytes plus its texts, so "abc" with "fe80" takes 21.
    d.u8({static_cast<int>(name.size())}).text(name).u8({static_cast<int>(address.size())}).text(address);
    return d.u8({id & 0xFF, id >> 8});
  }
  // The length is kept in 16 bits while the fill uses the full value, so a caller must stay within
  // both 65535 and the size of data.
  static std::unique_ptr<QorBlobBuffer> Blob(size_t length, char fill) {
    auto b = std::make_unique<QorBlobBuffer>();
    b->length = static_cast<uint16_t>(length);
    memset(b->data, fill, length);
    return b;
  }
  // Drops the block's five header bytes and returns the item alone. An item that is present but
  // empty gives "", which is why absence needs a marker of its own.
  std::string BlockOf(uint8_t token, uint8_t index) const {
    std::string block;
    return qorsim::ExtCfgGetBlock(state(), token, index, &block) ? block.substr(5) : "<absent>";
  }
};

// ---- the session list ----

TEST_F(ItemTest, SessionEntriesAreTakenOnlyWhenTheyLieWithinTheBytesReceived) {
  struct Case {
    const char* name;
    Bytes list;
    uint16_t count;
  };
  Data three, forty, truncated, shortName;
  Entry(three, 1, 0, "abc", "fe80", 1);  // 21 bytes
  Entry(three, 2, 0, "abcdefg", "abcd", 2);  // 25
  Entry(three, 3, 0, "", "", 3);  // 14
  // Forty entries of 14 bytes are all well formed; the parser still stops at 32, the number of
  // records the output array holds.
  for (int i = 0; i < 40; ++i) Entry(forty, 1, 0, "", "", static_cast<uint16_t>(i));
  Entry(truncated, 1, 0, "root", "", 1);
  Entry(truncated, 1, 0, "second", "10.0.0.1", 2);
  // The second entry needs 14 + 6 + 8 = 28 bytes and now has 27, so it is dropped whole and only
  // the first is counted.
  truncated.b.resize(truncated.b.size() - 1);  // its id cut
  Entry(shortName, 1, 0, "root", "", 1);
  shortName.u8({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 'x'});  // a name of 200 with one byte behind it
  const Case cases[] = {
      {"nothing", {}, 0},
      {"entries of 21, 25 and 14 bytes", three.b, 3},
      {"forty entries", forty.b, 32},
      {"the last entry cut", truncated.b, 1},
      {"a name past the data", shortName.b, 1},
      {"fewer than 14 bytes", Bytes(13, 0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Exactly the bytes received, on the heap: a read past them is caught by AddressSanitizer.
    auto data = std::make_unique<uint8_t[]>(c.list.size() + 1);
    std::copy(c.list.begin(), c.list.end(), data.get());
    std::vector<QorSessionInfo> out(32);
    EXPECT_EQ(QorParseSessionList(data.get(), static_cast<uint16_t>(c.list.size()), out.data()), c.count);
  }
}

TEST_F(ItemTest, ASessionRecordHoldsItsFieldsNamesWithTheirNulAndAnAddressCutTo39) {
  Data list;
  Entry(list, 5, 0x65A1B2C3, "root", "", 0x1234);
  Entry(list, 2, 1, "op", std::string(60, 'a'), 7);
  Put(0x17, 0, list.str());
  uint16_t count = 0;
  std::vector<QorSessionInfo> out(32);
  // With 0xEE in every byte, the zeros and NULs checked below must have been written by the call.
  memset(out.data(), 0xEE, out.size() * sizeof(QorSessionInfo));
  ASSERT_EQ(getQorSessionInfo(t(), &count, out.data()), 0u);
  ASSERT_EQ(count, 2);
  // The record is checked by raw offset because its layout matters: type at 0, login time at 4,
  // five bytes at 8, the name's length at 13 and the name from 14.
  const auto* raw = reinterpret_cast<const uint8_t*>(&out[0]);
  EXPECT_EQ(V(out[0].SessionType), 5u);
  EXPECT_EQ(V(out[0].LoginTime), 0x65A1B2C3u);
  EXPECT_EQ(Bytes(raw + 8, raw + 13), (Bytes{10, 0, 0, 7, 3}));
  // The explicit length of 6 keeps the NUL in the comparison: one length byte, four letters and
  // the terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 13), 6), std::string("\x04root\0", 6));
  EXPECT_EQ(out[0].AddressLen, 0);
  EXPECT_EQ(out[0].Address[0], 0);
  EXPECT_EQ(V(out[0].SessionId), 0x1234);
  EXPECT_EQ(out[1].AddressLen, 39);
  EXPECT_EQ(std::string(out[1].Address), std::string(39, 'a'));
  // The id follows the address in the list, so reading 7 here shows that the parser steps over all
  // 60 address bytes although it keeps only 39.
  EXPECT_EQ(V(out[1].SessionId), 7);

  // An empty list is 0 sessions; a failed read leaves the count alone.
  Put(0x17, 0, "");
  // The new, empty list is seen at once, so the session list is fetched on each call and not
  // served from a cache.
  ASSERT_EQ(getQorSessionInfo(t(), &count, out.data()), 0u);
  EXPECT_EQ(count, 0);
  Faults("extcfg.get 1.. cc 0xC1\n");
  count = 9;
  EXPECT_EQ(getQorSessionInfo(t(), &count, out.data()), 11u);
  EXPECT_EQ(count, 9);
}

// ---- the session close ----

TEST_F(ItemTest, ACloseSendsTheIdAndTheNameWithMask0x0001) {
  QorSessionClose close{};
  close.SessionId = 0xFFFF;
  close.UserNameLen = 5;
  memcpy(close.UserName, "alice", 5);
  uint32_t status = 0x77;
  // The caller's mask picks the field and is not what goes out. With 0x0002 only the name is
  // filled in and the id is sent as 0 despite the 0xFFFF in the structure; with 0x0001 the id is
  // sent and the name has length 0. The mask on the wire is 0x0001 both times.
  const std::string out = Traced([&] { ASSERT_EQ(setQorSessionClose(t(), 0x0002, &close, &status), 0u); });
  EXPECT_NE(out.find("DEBUG: qorext.cpp ["), std::string::npos);
  EXPECT_NE(out.find("]: Function ---> setQorSessionClose\n"), std::string::npos);
  EXPECT_EQ(status, 0u);
  ASSERT_EQ(setQorSessionClose(t(), 0x0001, &close, &status), 0u);
  const auto sets = Sets();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].token, 0x2Eu);
  EXPECT_EQ(sets[0].mask, 0x0001u);
  EXPECT_EQ(sets[0].data, Data().u8({0, 0, 5}).text("alice").b);
  EXPECT_EQ(sets[1].mask, 0x0001u);
  EXPECT_EQ(sets[1].data, (Bytes{0xFF, 0xFF, 0}));
}

TEST_F(ItemTest, ACloseHandsOutOnlyItsOwnRefusalAndReturnsItsOwnFailures) {
  QorSessionClose close{};
  close.SessionId = 3;
  uint32_t status = 0;
  Faults("extcfg.set 1 cc 0x83\n");
  // A refusal with 0x83 is not a failed call: the return value is 0 and the byte comes back
  // through status, so a caller has to look at both.
  EXPECT_EQ(setQorSessionClose(t(), 0x0001, &close, &status), 0u);
  EXPECT_EQ(status, 0x83u);
  // The next good close does not hand out the earlier refusal.
  EXPECT_EQ(setQorSessionClose(t(), 0x0001, &close, &status), 0u);
  EXPECT_EQ(status, 0u);

  Faults("extcfg.set 1.. timeout\n");
  state().remove(qorsim::kCountersFile);
  status = 0x55;
  const size_t before = Sets().size();
  EXPECT_EQ(setQorSessionClose(t(), 0x0001, &close, &status), 11u);
  // A set that keeps timing out is sent ten times in all before the call gives up with 11.
  EXPECT_EQ(Sets().size() - before, 10u);
  // Status is cleared even though the call fails, so the caller doesn't mistake its old 0x55 for a
  // refusal byte.
  EXPECT_EQ(status, 0u);

  // The setter asks for readiness through this slot, so replacing it is enough to make the call
  // return 8. Status has already been cleared by then.
  table_.getQorStatus = NotReady;
  status = 0x55;
  EXPECT_EQ(setQorSessionClose(t(), 0x0001, &close, &status), 8u);
  EXPECT_EQ(status, 0u);
  status = 0x55;
  // Null arguments are refused before anything is written, which is why status still holds 0x55
  // after the second call.
  EXPECT_EQ(setQorSessionClose(t(), 0x0001, &close, nullptr), 4u);
  EXPECT_EQ(setQorSessionClose(t(), 0x0001, nullptr, &status), 4u);
  EXPECT_EQ(status, 0x55u);
}

// ---- logs ----

TEST_F(ItemTest, LogsAreReadOnceAndAgainAfterTheLogIsCleared) {
  Put(0x15, 1, "first line\nsecond line\n");
  Put(0x15, 3, "trace\n");
  uint16_t count = 0;
  ASSERT_EQ(getQorlogRecordCount(t(), &count), 0u);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(getQorlogRecordCount(t(), &count), 0u);
  // Two counts cost one read: the first loads the log and the second is answered from the cache.
  EXPECT_EQ(Reads(0x15), 1u);
  char line[1024];
  ASSERT_EQ(getQorlogRecord(t(), 2, line), 0u);
  EXPECT_STREQ(line, "second line\n");
  // Record numbers start at 1, so with two lines loaded both 0 and 3 are out of range.
  EXPECT_EQ(getQorlogRecord(t(), 0, line), 4u);
  EXPECT_EQ(getQorlogRecord(t(), 3, line), 4u);
  ASSERT_EQ(getQorTracelogRecordCount(t(), &count), 0u);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(getQorTracelogRecord(t(), 1, line), 0u);
  EXPECT_STREQ(line, "trace\n");
  std::vector<uint8_t> whole(sizeof(LogLineCache));
  ASSERT_EQ(getQorlog(t(), whole.data()), 0u);
  EXPECT_EQ(whole[0] | (whole[1] << 8), 2);
  EXPECT_STREQ(reinterpret_cast<const char*>(whole.data() + 2), "first line\n");
  EXPECT_STREQ(reinterpret_cast<const char*>(whole.data() + 2 + 1024), "second line\n");
  // One read for each of the two logs; fetching the whole log added none.
  EXPECT_EQ(Reads(0x15), 2u);

  // Cleared: the next count reads again, also after a clear that failed.
  ASSERT_EQ(qorClearQorlog(t()), 0u);
  Put(0x15, 1, "only\n");  // the stand-in's clear emptied the log
  ASSERT_EQ(getQorlogRecordCount(t(), &count), 0u);
  EXPECT_EQ(count, 1);
  Faults("extcfg.set 1 cc 0xC1\n");
  EXPECT_EQ(qorClearQorlog(t()), 11u);
  ASSERT_EQ(getQorlogRecordCount(t(), &count), 0u);
  // The reads go from 2 to 3 after the good clear and to 4 after the failed one. The cache is
  // dropped either way, because a failed clear leaves the log's real content in doubt.
  EXPECT_EQ(Reads(0x15), 4u);
  // The trace log stays loaded.
  ASSERT_EQ(getQorTracelogRecordCount(t(), &count), 0u);
  EXPECT_EQ(Reads(0x15), 4u);
}

// ---- items ----

TEST_F(ItemTest, ItemsTravelWholeUnderTheirTokenAndIndex) {
  auto cert = Blob(1200, 'C');
  ASSERT_EQ(setQorServerCert(t(), cert.get()), 0u);
  auto sets = Sets();
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].token, 0x16u);
  EXPECT_EQ(sets[0].index, 1u);
  EXPECT_EQ(sets[0].mask, 0x0001u);
  EXPECT_EQ(sets[0].data, Bytes(1200, 'C'));

  struct Write {
    const char* name;
    std::function<QorIpmiStatus(QorIpmi*)> write;
    uint8_t token, index;
  };
  // A user certificate buffer carries the user number next to the blob, and that number chooses
  // the index: user 3's certificate is item 3 and the CA certificate is item 3 + 16 = 19.
  auto user = std::make_unique<QorUserCertBuffer>();
  user->blob.length = 3;
  memcpy(user->blob.data, "usr", 3);
  user->user = 3;
  const Write writes[] = {
      {"CA certificate", [&](QorIpmi* t) { return setQorCaCert(t, cert.get()); }, 0x16, 2},
      {"server key", [&](QorIpmi* t) { return setQorServerKey(t, cert.get()); }, 0x16, 7},
      {"keytab", [&](QorIpmi* t) { return setKrbKeytab(t, cert.get()); }, 0x16, 9},
      {"user 3 certificate", [&](QorIpmi* t) { return setQorUserCert(t, user.get()); }, 0x1C, 3},
      {"user 3 CA certificate", [&](QorIpmi* t) { return setQorUserCaCert(t, user.get()); }, 0x1C, 19},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    ASSERT_EQ(w.write(t()), 0u);
    EXPECT_EQ(Sets().back().token, w.token);
    EXPECT_EQ(Sets().back().index, w.index);
    EXPECT_NE(BlockOf(w.token, w.index), "<absent>");
  }

  struct Read {
    const char* name;
    std::function<QorIpmiStatus(QorIpmi*, QorBlobBuffer*)> read;
    uint8_t token, index;
  };
  const Read reads[] = {
      {"server certificate", getQorServerCert, 0x16, 1},  {"CA certificate", getQorCaCert, 0x16, 2},
      {"CSR", getQorCsr, 0x16, 3},                        {"server certificate view", getQorServerCertView, 0x16, 5},
      {"CA certificate view", getQorCaCertView, 0x16, 6}, {"core dump", getQorCoredump, 0x15, 2},
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.name);
    const std::string text = std::string("item ") + r.name;
    Put(r.token, r.index, text);
    auto out = Blob(0, 0);
    // The room holds no zero byte near the text, so the string comparison passes only if the read
    // adds its own NUL.
    memset(out->data, 0xAA, 64);
    ASSERT_EQ(r.read(t(), out.get()), 0u);
    EXPECT_EQ(out->length, text.size());
    EXPECT_STREQ(reinterpret_cast<char*>(out->data), text.c_str());
  }
  Put(0x1C, 19, "user CA");
  ASSERT_EQ(getQorUserCaCertView(t(), user.get()), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(user->blob.data), "user CA");
  // Searching backwards from position 0 matches only at the start, so this is a prefix test on the
  // ledger line.
  EXPECT_EQ(Ledger("extcfg.get").back().args.rfind("token=0x1c index=19 ", 0), 0u);
  // The user number stays in its byte after the room for the next call.
  Put(0x1C, 3, "user cert");
  ASSERT_EQ(getQorUserCertView(t(), user.get()), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(user->blob.data), "user cert");
}

TEST_F(ItemTest, ItemReadsPutANulAfterTheirBytesAndAbsentItemsLeaveTheRoomAlone) {
  Put(0x16, 3, "");
  auto out = Blob(0, 0);
  memset(out->data, 0xAA, 16);
  ASSERT_EQ(getQorCsr(t(), out.get()), 0u);
  EXPECT_EQ(out->length, 0);
  EXPECT_EQ(out->data[0], 0);

  memset(out->data, 0xAA, 16);
  out->length = 77;
  // An absent item gives 18 and sets the length to 0, so a caller that looks only at the length
  // sees no data. The bytes themselves stay as they were, without even a NUL.
  EXPECT_EQ(getQorServerCert(t(), out.get()), 18u);
  EXPECT_EQ(out->length, 0);
  EXPECT_EQ(out->data[0], 0xAA);

  // The largest item a block can hold (its 16-bit length says 65535 with the header), with its NUL.
  ASSERT_TRUE(qorsim::ExtCfgPutBlock(state(), 0x16, 2,
                                     std::string("\xFF\xFF\x01\x00\x00", 5) + std::string(65530, 'E')));
  memset(out->data, 0xAA, sizeof out->data);
  ASSERT_EQ(getQorCaCert(t(), out.get()), 0u);
  EXPECT_EQ(out->length, 65530);
  EXPECT_EQ(out->data[65530], 0);

  // The CSR status is an item of one byte, handed out widened to 32 bits: 0x0C becomes 12.
  Put(0x16, 4, "\x0C");
  uint32_t csrStatus = 0;
  ASSERT_EQ(getQorCsrStatus(t(), &csrStatus), 0u);
  EXPECT_EQ(csrStatus, 12u);
  // An item that does not fit one block is refused before anything is sent.
  const size_t exchanges = Exchanges();
  // One byte more than the largest item: 65531 + 5 header bytes is 65536, which no longer fits the
  // 16-bit length.
  auto big = Blob(65531, 'B');
  EXPECT_EQ(setQorServerCert(t(), big.get()), 4u);
  EXPECT_EQ(Exchanges(), exchanges);
  EXPECT_EQ(getQorServerCert(t(), nullptr), 4u);
  EXPECT_EQ(Exchanges(), exchanges);
}

// ---- actions ----

TEST_F(ItemTest, EachActionSendsItsCodeAndSkipsReadinessOnlyWhereItsRowSays) {
  struct Case {
    // A pointer to a table member lets each row name its slot, so the call goes through the
    // assembled table and a slot wired to the wrong action shows up as a wrong code.
    QorIpmiFn_qorHardReset QorIpmi::*slot;
    uint8_t code;
    bool sentWhenNotReady;
  };
  const Case cases[] = {
      {&QorIpmi::qorHardReset, 1, false},          {&QorIpmi::qorSoftReset, 2, false},
      {&QorIpmi::qorGracefulReset, 3, false},      {&QorIpmi::qorResetCfgToDefault, 4, false},
      {&QorIpmi::qorClearQorlog, 5, false},        {&QorIpmi::qorClearCoredump, 6, false},
      {&QorIpmi::qorStartFwupdatePhase1, 7, false}, {&QorIpmi::qorStartFwUpdatePhase2, 8, true},
      {&QorIpmi::qorGenerateCsr, 10, false},       {&QorIpmi::qorClrAsrScreen, 11, false},
      {&QorIpmi::qorVmDisconnect, 12, false},      {&QorIpmi::qorStartTftpFwUpdate, 14, false},
      {&QorIpmi::qorResetVmkeySize, 15, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    // The previous round left NotReady in this slot, so the real function has to go back before
    // the next action is tried.
    table_.getQorStatus = getQorStatus;
    ASSERT_NE(table_.*c.slot, nullptr);
    ASSERT_EQ((table_.*c.slot)(t()), 0u);
    auto sets = Sets();
    EXPECT_EQ(sets.back().token, 0x14u);
    EXPECT_EQ(sets.back().index, 0u);
    EXPECT_EQ(sets.back().mask, 0x0001u);
    EXPECT_EQ(sets.back().data, Bytes{c.code});
    table_.getQorStatus = NotReady;
    const size_t before = sets.size();
    // An action that checks readiness returns 8 and sends nothing, while the other two still send.
    // The ledger count confirms this apart from the return value.
    EXPECT_EQ((table_.*c.slot)(t()), c.sentWhenNotReady ? 0u : 8u);
    EXPECT_EQ(Sets().size(), before + (c.sentWhenNotReady ? 1 : 0));
  }
}

TEST_F(ItemTest, TheTestEmailNamesItsAlertAndActionFailuresComeBackAsTheTransportSaysThem) {
  ASSERT_EQ(qorTestEmailAlert(t(), 4), 0u);
  EXPECT_EQ(Sets().back().index, 4u);
  EXPECT_EQ(Sets().back().data, Bytes{9});
  // Only the low 8 bits count and they are cut before the range check: 0x101 becomes alert 1,
  // which lies in the accepted range of 1 to 4.
  ASSERT_EQ(qorTestEmailAlert(t(), 0x101), 0u);  // low 8 bits
  EXPECT_EQ(Sets().back().index, 1u);
  const size_t sent = Sets().size();
  EXPECT_EQ(qorTestEmailAlert(t(), 0), 4u);
  EXPECT_EQ(qorTestEmailAlert(t(), 5), 4u);
  EXPECT_EQ(Sets().size(), sent);

  // Actions have no status output, so a refusal has to come back as the return value: 0x10CB turns
  // into 17 and 0xC1 into 11, each traced with its text.
  Faults("extcfg.set 1 cc 0x10CB\nextcfg.set 2 cc 0xC1\n");
  const std::string out = Traced([&] {
    EXPECT_EQ(qorStartTftpFwUpdate(t()), 17u);
    EXPECT_EQ(qorHardReset(t()), 11u);
  });
  EXPECT_NE(out.find("]: \nQorIpmi::qorStartTftpFwupdate Return Code: 17 -- SD absent and/or SD write protected\n\n"),
            std::string::npos);
  EXPECT_NE(out.find("]: \nQorIpmi::qorHardReset Return Code: 11 -- Command failed\n\n"), std::string::npos);
}

TEST_F(ItemTest, FirmwareUpdateStatusAndRollbackNeedNoReadinessAndKeepNothing) {
  // Not ready for the whole test, so every successful call below shows that no readiness check
  // stands in its way.
  table_.getQorStatus = NotReady;
  // Three 32-bit values, low byte first, lead the reply: 03 00 06 40 is 0x40060003, then 0x10 and
  // 0x20 give 16 bytes done of 32.
  Put(0xF1, 0, Data().u8({0x03, 0, 0x06, 0x40, 0x10, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0, 0}).str());
  QorFwUpdateStatus st{};
  ASSERT_EQ(getQorFwUpdateStatus(t(), &st), 0u);
  EXPECT_EQ(st.state, 0x40060003u);
  EXPECT_EQ(st.bytesDone, 16u);
  EXPECT_EQ(st.bytesTotal, 32u);
  ASSERT_EQ(getQorFwUpdateStatus(t(), &st), 0u);
  // Two calls make two reads. Progress changes during an update, so a cached answer would be
  // stale.
  EXPECT_EQ(Reads(0xF1), 2u);

  const uint8_t one = 1;
  const std::string out = Traced([&] { ASSERT_EQ(getQorFwUpdateRollback(t(), &one), 0u); });
  EXPECT_EQ(Sets().back().token, 0xF1u);
  EXPECT_EQ(Sets().back().mask, 0x0001u);
  EXPECT_EQ(Sets().back().data, Bytes{1});
  EXPECT_NE(out.find("]: Firmware rolled back successfully !!\n"), std::string::npos);
  EXPECT_EQ(getQorFwUpdateRollback(t(), nullptr), 4u);
  EXPECT_EQ(getQorFwUpdateStatus(t(), nullptr), 4u);
}

// ---- SSH keys ----

TEST_F(ItemTest, SshKeyWritesSendTheSelectorAndTheSelectedKeys) {
  PkSshKeySet keys{};
  keys.Selector = 3;
  uint32_t status = 0x55;
  ASSERT_EQ(setQorPKSSH(t(), 5, 0x0001, &keys, &status), 0u);
  EXPECT_EQ(status, 0u);
  auto sets = Sets();
  EXPECT_EQ(sets.back().token, 0x2Bu);
  EXPECT_EQ(sets.back().index, 5u);
  EXPECT_EQ(sets.back().mask, 0x0001u);
  // Without keys the data is still 9 bytes: the selector and four 16-bit lengths of 0.
  EXPECT_EQ(sets.back().data, Data().u8({3}).zeros(8).b);

  keys = {};
  SET_TEXT(keys, Key2, std::string(400, 'k'));
  ASSERT_EQ(setQorPKSSH(t(), 16, 0x0004, &keys, &status), 0u);
  EXPECT_EQ(Sets().back().mask, 0x0004u);
  // Mask 0x0004 selects Key2. Before its text come the selector, Key1's zero length and 0x0190 =
  // 400 low byte first; the zero lengths of Key3 and Key4 follow, giving 1 + 2 + 2 + 400 + 4 = 409
  // bytes.
  EXPECT_EQ(Sets().back().data, Data().u8({0, 0, 0, 0x90, 0x01}).text(std::string(400, 'k')).zeros(4).b);
  EXPECT_EQ(Sets().back().data.size(), 409u);

  SET_TEXT(keys, Key4, std::string(1026, 'k'));
  const size_t sent = Sets().size();
  status = 0x55;
  // A key that is too long is refused with 10 before anything is sent, but after status has been
  // cleared.
  EXPECT_EQ(setQorPKSSH(t(), 2, 0x0010, &keys, &status), 10u);
  EXPECT_EQ(Sets().size(), sent);
  EXPECT_EQ(status, 0u);

  // These are the numbers just outside the accepted users, 2 to 16. The check comes before status
  // is cleared, so 0x55 survives.
  for (uint32_t user : {1u, 17u}) {
    status = 0x55;
    EXPECT_EQ(setQorPKSSH(t(), user, 0x0001, &keys, &status), 4u);
    EXPECT_EQ(getQorPKSSH(t(), user, &keys, &status), 4u);
    EXPECT_EQ(status, 0x55u);
  }
  EXPECT_EQ(getQorPKSSH(t(), 2, &keys, nullptr), 4u);
  EXPECT_EQ(Sets().size(), sent);
}

TEST_F(ItemTest, SshKeyReadsRepeatWhileTheFirstByteIs0UpToTheBound) {
  // Selector 1, Key1 of length 3 with its text, then three zero lengths. The first byte must not
  // be 0, since a 0 there means "not ready yet" to the reader.
  const std::string user3 = Data().u8({1, 3, 0}).text("k-3").zeros(6).str();
  Put(0x2B, 3, user3);
  ASSERT_TRUE(qorsim::ExtCfgScriptSshZeroReads(state(), 3, 1));
  PkSshKeySet keys{};
  uint32_t status = 0x55;
  const long long slept = qortest::VirtualSleptMs();
  ASSERT_EQ(getQorPKSSH(t(), 3, &keys, &status), 0u);
  // The first reply has its first byte forced to 0 and the second is good, which makes two reads.
  // The next call for the same user adds none.
  EXPECT_EQ(Reads(0x2B), 2u);
  EXPECT_EQ(keys.Selector, 1);
  EXPECT_EQ(V(keys.Key1Len), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(keys.Key1), 4), std::string("k-3\0", 4));
  EXPECT_EQ(status, 0u);
  PkSshKeySet again{};
  ASSERT_EQ(getQorPKSSH(t(), 3, &again, &status), 0u);
  EXPECT_EQ(Reads(0x2B), 2u);
  EXPECT_EQ(memcmp(&keys, &again, sizeof keys), 0);

  // Never ready: the bound, then the last reply as it stands, cached.
  Put(0x2B, 4, user3);
  ASSERT_TRUE(qorsim::ExtCfgScriptSshZeroReads(state(), 4, 1000));
  ASSERT_EQ(getQorPKSSH(t(), 4, &keys, &status), 0u);
  EXPECT_EQ(Reads(0x2B), 2u + QOR_GROUP_FIRST_BYTE_READS);
  EXPECT_EQ(keys.Selector, 0);
  EXPECT_EQ(V(keys.Key1Len), 3);
  // A reply that never became ready is cached like a good one, so asking again costs neither reads
  // nor waiting.
  ASSERT_EQ(getQorPKSSH(t(), 4, &keys, &status), 0u);
  EXPECT_EQ(Reads(0x2B), 2u + QOR_GROUP_FIRST_BYTE_READS);
  // User 3 waited once, and user 4 waited between its reads, one time fewer than the bound.
  // Together that is exactly the bound, at 1000 ms each, so there is no wait after the last read.
  EXPECT_EQ(qortest::VirtualSleptMs() - slept, 1000LL * QOR_GROUP_FIRST_BYTE_READS);
}

TEST_F(ItemTest, ARefusedKeyOperationReturns0WithTheByteAndClearsOnlyThatUsersEntry) {
  Put(0x2B, 2, Data().u8({1, 1, 0}).text("a").zeros(6).str());
  Put(0x2B, 4, Data().u8({1, 1, 0}).text("b").zeros(6).str());
  PkSshKeySet keys{};
  uint32_t status = 0;
  ASSERT_EQ(getQorPKSSH(t(), 2, &keys, &status), 0u);
  ASSERT_EQ(getQorPKSSH(t(), 4, &keys, &status), 0u);
  const size_t reads = Reads(0x2B);
  Faults("extcfg.set 1 cc 0x83\n");
  keys = {};
  keys.Selector = 1;
  // The refused write returns 0 with 0x83 in status and still drops user 4's cached keys, so the
  // next read takes them from the store and not from the rejected structure.
  EXPECT_EQ(setQorPKSSH(t(), 4, 0x0001, &keys, &status), 0u);
  EXPECT_EQ(status, 0x83u);
  // User 4 is read again (the store kept its block: the write was refused), user 2 is not.
  ASSERT_EQ(getQorPKSSH(t(), 2, &keys, &status), 0u);
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(keys.Key1[0], 'a');
  EXPECT_EQ(Reads(0x2B), reads);
  ASSERT_EQ(getQorPKSSH(t(), 4, &keys, &status), 0u);
  EXPECT_EQ(keys.Key1[0], 'b');
  EXPECT_EQ(Reads(0x2B), reads + 1);

  // A refused read: no data, so the first byte stays 0 to the bound; zeros, cached, the byte out.
  Faults("extcfg.get 1.. cc 0x84\n");
  state().remove(qorsim::kCountersFile);
  // Filling with 0xEE shows that a refused read overwrites the caller's structure with zeros and
  // does not leave old keys in it.
  memset(&keys, 0xEE, sizeof keys);
  ASSERT_EQ(getQorPKSSH(t(), 7, &keys, &status), 0u);
  EXPECT_EQ(status, 0x84u);
  EXPECT_EQ(keys.Selector, 0);
  EXPECT_EQ(V(keys.Key4Len), 0);
  // Any other failure: its code, nothing cached.
  Faults("extcfg.get 1.. cc 0xC1\n");
  state().remove(qorsim::kCountersFile);
  EXPECT_EQ(getQorPKSSH(t(), 8, &keys, &status), 11u);
  EXPECT_EQ(status, 0u);
  // The valid flag for user 8 is still 0, so a later call will ask the controller again.
  EXPECT_EQ(*QorGroupCacheValid(table_.pPrivateData, kPkSshKeySet, 8), 0u);
}

// ---- traces ----

TEST_F(ItemTest, SecretsNeverReachTheTrace) {
  // '#', '{' and '^' appear nowhere but in the secrets.
  auto key = Blob(300, '#');
  auto keytab = Blob(200, '{');
  PkSshKeySet keys{};
  SET_TEXT(keys, Key1, std::string(100, '^'));
  SET_TEXT(keys, Key3, std::string(50, '^'));
  // The read path needs a secret of its own. Its selector is 1, so the first reply is accepted and
  // traced once.
  Put(0x2B, 9, Data().u8({1, 4, 0}).text("^^^^").zeros(6).str());
  const std::string out = Traced([&] {
    EXPECT_EQ(setQorServerKey(t(), key.get()), 0u);
    EXPECT_EQ(setKrbKeytab(t(), keytab.get()), 0u);
    uint32_t status = 0;
    // Mask 0x000A is 0x0002 for Key1 and 0x0008 for Key3, the two keys filled above.
    EXPECT_EQ(setQorPKSSH(t(), 2, 0x000A, &keys, &status), 0u);
    EXPECT_EQ(getQorPKSSH(t(), 9, &keys, &status), 0u);
  });
  // The counts cover the whole trace, so adding any of these three characters to a trace text
  // would fail the test without a leak.
  EXPECT_EQ(std::count(out.begin(), out.end(), '#'), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '{'), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), '^'), 0);
  EXPECT_NE(out.find("Length: 300(0x12C), bytes not shown"), std::string::npos);
  // Three writes and one read did leave their headings, so the zero counts above are not simply
  // the result of an empty trace.
  EXPECT_EQ(linktest::Count(out, "Data to be set:\n"), 3u);
  EXPECT_EQ(linktest::Count(out, "Returned data:\n"), 1u);
}

}  // namespace
