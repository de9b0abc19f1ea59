// The network-service, virtual-media and IPMI-over-LAN classes through the client interface: the
// checks on writes (bounds, value maps, distinct service ports), the virtual-media methods and the
// channel encryption key, which is never traced.
#include <cstring>
#include <string>
#include <vector>

#include "oem_classes.h"
#include "providers_fixture.h"
#include "tracelog.h"

namespace {

using provtest::ProvidersTest;

// The rows run in order on one controller, and each accepted write changes what later rows are
// checked against, so they can't be sorted or split up. For example, SSH is refused 8443 only
// because the web server took it one row earlier, and Telnet is refused 2222 only because SSH has
// just moved there.
TEST_F(ProvidersTest, ServiceWritesAreCheckedByTypeBoundsAndDistinctPorts) {
  struct Case {
    const char* path;
    const char* property;
    const char* value;
    CimStatus status;
  } cases[] = {
      // The service ports as a controller has them, then the checks.
      {"OEM_ZELKOR_Webserver", "HttpPortNumber", "80", 0},
      {"OEM_ZELKOR_Telnet", "PortNumber", "23", 0},
      {"OEM_ZELKOR_ConsoleRedirection", "KMPortNumber", "5900", 0},
      {"OEM_ZELKOR_ConsoleRedirection", "VideoPortNumber", "5905", 0},
      {"OEM_ZELKOR_SSH", "PortNumber", "22", 0},
      {"OEM_ZELKOR_VirtualMedia", "PortNumber", "3668", 0},
      {"OEM_ZELKOR_VirtualMedia", "SslPortNumber", "3669", 0},
      {"OEM_ZELKOR_Webserver", "HttpsPortNumber", "8443", 0},
      {"OEM_ZELKOR_SSH", "PortNumber", "8443", 11},  // the web server's HTTPS port
      {"OEM_ZELKOR_SSH", "PortNumber", "0", 4},
      {"OEM_ZELKOR_SSH", "PortNumber", "2222", 0},
      {"OEM_ZELKOR_Telnet", "PortNumber", "2222", 11},
      {"OEM_ZELKOR_SSH", "IdleTimeout", "0", 0},
      {"OEM_ZELKOR_SSH", "IdleTimeout", "30", 4},
      {"OEM_ZELKOR_SSH", "IdleTimeout", "10801", 4},
      {"OEM_ZELKOR_Webserver", "IdleTimeout", "59", 4},
      {"OEM_ZELKOR_Webserver", "IdleTimeout", "0", 4},
      {"OEM_ZELKOR_Webserver", "IdleTimeout", "60", 0},
      {"OEM_ZELKOR_ConsoleRedirection", "KMPortNumber", "1023", 4},
      {"OEM_ZELKOR_ConsoleRedirection", "KMPortNumber", "2222", 0},  // compared with nothing
      {"OEM_ZELKOR_ConsoleRedirection", "AccessPrivilege", "3", 4},
      {"OEM_ZELKOR_ConsoleRedirection", "AccessPrivilege", "1", 0},
      {"OEM_ZELKOR_VirtualMedia", "ImageType", "33", 4},
      {"OEM_ZELKOR_VirtualMedia", "ImageType", "32", 0},
      {"OEM_ZELKOR_VirtualMedia", "QVdriveEnable", "2", 4},
      {"OEM_ZELKOR_VirtualMedia", "QVdriveEnable", "1", 0},
      {"OEM_ZELKOR_Telnet", "7fBackspaceEnabled", "1", 0},
      {"OEM_ZELKOR_SSH", "ActiveSessions", "1", 7},  // no setter
      {"OEM_ZELKOR_RemoteImage", "Password", "secret", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(api->SetProperty(h, c.path, c.property, c.value), c.status) << c.path << " " << c.property << "=" << c.value;
  // SSH was offered 8443 and 0 before it accepted 2222, and these reads confirm that the last
  // accepted value is the one in force.
  EXPECT_EQ(Get("OEM_ZELKOR_SSH", "PortNumber", 32), "2222");
  EXPECT_EQ(Get("OEM_ZELKOR_Telnet", "7fBackspaceEnabled", 32), "1");
  EXPECT_EQ(Get("OEM_ZELKOR_VirtualMedia", "ImageType", 32), "32");
}

// Write-only shows in two ways: the read is refused with 7, and the property carries a Write
// qualifier, which the readable UserName lacks.
TEST_F(ProvidersTest, TheSharePasswordIsWriteOnly) {
  char out[64];
  EXPECT_EQ(api->GetProperty(h, "OEM_ZELKOR_RemoteImage", "Password", sizeof out, out), 7u);
  EXPECT_NE(api->GetQualifierObject("OEM_ZELKOR_RemoteImage", "Password", "Write"), nullptr);
  EXPECT_EQ(api->GetQualifierObject("OEM_ZELKOR_RemoteImage", "UserName", "Write"), nullptr);
}

TEST_F(ProvidersTest, VirtualMediaKeyEnabledPassesTheCardsBusyStatus) {
  // The fault is used up by the first write, so repeating the same call succeeds and shows that
  // the busy status came from the card and not from a check on the value.
  Faults("memvol.01 1 cc 0x010000\n");  // the card answers status 1
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_VirtualMedia", "KeyEnabled", "1"), 26u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_VirtualMedia", "KeyEnabled", "1"), 0u);
}

TEST_F(ProvidersTest, VirtualMediaMethodsTakeNoParametersNorOutputAndNeedTheMediaBit) {
  constexpr const char* kVm = "OEM_ZELKOR_VirtualMedia";
  uint32_t ms = 9;
  char params[] = "x=1";
  char out[16];
  // The count is taken before the refused calls, so the comparison below covers only what they
  // might have sent.
  const size_t before = Ledger("hxl.HXLIPMCommand").size();
  // Each of these four calls breaks one rule and keeps the rest: a parameter pointer, a non-zero
  // size without a buffer, an output buffer, and no place for the method's status.
  EXPECT_EQ(api->InvokeMethod(h, kVm, "ResetKey", params, 0, nullptr, &ms), 4u);
  EXPECT_EQ(api->InvokeMethod(h, kVm, "ResetKey", nullptr, sizeof out, nullptr, &ms), 4u);
  EXPECT_EQ(api->InvokeMethod(h, kVm, "ResetKey", nullptr, 0, out, &ms), 4u);
  EXPECT_EQ(api->InvokeMethod(h, kVm, "ResetKey", nullptr, 0, nullptr, nullptr), 4u);
  // All bits but the media bit are set, so no combination of the other privileges can stand in for
  // it.
  Privilege(0x1FF & ~OBJMGR_PRIV_VIRTUAL_MEDIA);
  EXPECT_EQ(api->InvokeMethod(h, kVm, "ResetKey", nullptr, 0, nullptr, &ms), 2u);
  EXPECT_EQ(Ledger("hxl.HXLIPMCommand").size(), before) << "nothing sent";

  // The media bit alone is enough, although reading properties needs a bit of its own.
  Privilege(OBJMGR_PRIV_VIRTUAL_MEDIA);
  Faults("memvol.01 1 cc 0x1A0002\n");
  // There are two results. The return value says whether the method was run, and ms carries what
  // the method itself reported. That is why a call can return 0 while ms holds 0x1A0002 or 1.
  EXPECT_EQ(api->InvokeMethod(h, kVm, "ResetKey", nullptr, 0, nullptr, &ms), 0u);
  EXPECT_EQ(ms, 0x1A0002u) << "the card's status word";
  EXPECT_EQ(api->InvokeMethod(h, kVm, "ConnectImageServer", nullptr, 0, nullptr, &ms), 0u);
  EXPECT_EQ(ms, 1u) << "the operation is not offered";
  EXPECT_EQ(api->InvokeMethod(h, kVm, "DisconnectDevices", nullptr, 0, nullptr, &ms), 0u);
  // An unknown method is refused by the call itself with 7, unlike ConnectImageServer, which is
  // known and reports its failure through ms.
  EXPECT_EQ(api->InvokeMethod(h, kVm, "Eject", nullptr, 0, nullptr, &ms), 7u);
}

TEST_F(ProvidersTest, ASecondProviderInitFailsExceptForIpmiLan) {
  char out[8];
  // The reads are made only for their side effect of registering, so their results are ignored.
  // After them both providers exist, and the init calls below are second ones.
  for (const char* cls : {"OEM_ZELKOR_IPMILan", "OEM_ZELKOR_SSH"})  // registers the class and its provider
    api->GetProperty(h, cls, "Enabled", sizeof out, out);
  EXPECT_EQ(MeIpmiLanInit(), 0u);
  EXPECT_EQ(MeSshInit(), 505u);
}

// ---- the channel encryption key ----

class IpmiLanKey : public ProvidersTest {
 protected:
  static constexpr const char* kLan = "OEM_ZELKOR_IPMILan";
  // The stored key as hex digits (upper case); "" when none was stored.
  std::string Stored() const {
    std::string text;
    state().read(qorsim::kControllerFile, &text);
    // The digits are taken from after the first "= " that follows the key's entry, and 40 of them
    // make up the 20-byte key.
    const size_t at = text.find("chankey.");
    if (at == std::string::npos) return "";
    std::string hex = text.substr(text.find("= ", at) + 2, 40);
    for (char& c : hex) c = static_cast<char>(toupper(c));
    return hex;
  }
};

// The key is written in lower case and read back in upper case, so the digits are produced anew
// from the stored bytes.
TEST_F(IpmiLanKey, ReadAsFortyUpperCaseDigitsWithTheFullMaskOnly) {
  ASSERT_EQ(api->SetProperty(h, kLan, "EncryptionKey", "00112233445566778899aabbccddeeff01234567"), 0u);
  EXPECT_EQ(Stored(), "00112233445566778899AABBCCDDEEFF01234567");
  EXPECT_EQ(Get(kLan, "EncryptionKey", 41), "00112233445566778899AABBCCDDEEFF01234567");
  // Forty digits and a terminator need 41 bytes, so a buffer of 40 is refused.
  Get(kLan, "EncryptionKey", 40, 4);
  // The nine bits of 0x1FF are taken away one at a time. Missing any single one blocks both
  // reading and writing with status 2, so no bit is optional for the key.
  for (uint32_t bit = 1; bit <= 256; bit <<= 1) {
    Privilege(0x1FF & ~bit);
    Get(kLan, "EncryptionKey", 41, 2);
    EXPECT_EQ(api->SetProperty(h, kLan, "EncryptionKey", "11"), 2u) << bit;
  }
  Privilege(0x1FF);
  // The key is still the first one. Had one of the refused writes got through, it would read as 11
  // followed by zeros.
  EXPECT_EQ(Get(kLan, "EncryptionKey", 64), "00112233445566778899AABBCCDDEEFF01234567");
  EXPECT_EQ(Get(kLan, "AlertsEnabled", 8, 0).size(), 1u) << "other properties go to the base provider";
}

// Short input fills the key from the left and zeros follow: "a1b2c3" sets three bytes and leaves
// 34 zero digits. The mark counts towards the limit of 40 characters but not towards the key, so
// "0x" with 38 sevens gives 19 bytes of 77 and a last byte of 00.
TEST_F(IpmiLanKey, WrittenDigitsFillTheKeyFromByteZeroAndALeadingHexMarkIsNoDigit) {
  struct Case {
    std::string value;
    CimStatus status;
    std::string stored;
  } cases[] = {
      {"a1b2c3", 0, "A1B2C3" + std::string(34, '0')},
      {"0x" + std::string(38, '7'), 0, std::string(38, '7') + "00"},
      {std::string(40, 'F'), 0, std::string(40, 'F')},
      // The class check lets through an even count of digits only, at most 40 with the mark.
      {"0X" + std::string(2, 'e'), 4, ""},
      {"abc", 4, ""},
      {std::string(42, '1'), 4, ""},
      {"", 4, ""},
      {"0x", 4, ""},
      {"zz", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each case starts without a stored key; otherwise a refused value would show the key of the
    // case before it instead of an empty text.
    state().remove(qorsim::kControllerFile);
    EXPECT_EQ(api->SetProperty(h, kLan, "EncryptionKey", c.value.c_str()), c.status);
    EXPECT_EQ(Stored(), c.stored);
  }
}

// Writing and reading are both done with every trace level and component on, since either path
// could print the value.
TEST_F(IpmiLanKey, TheKeyNeverReachesTheTrace) {
  // The trace settings are globals that outlive the test, so they are kept here and put back
  // before the checks.
  const std::vector<uint32_t> saved = {traceLogLevel, traceLogComponent, traceLogTarget};
  TraceLogSetLevel(0xFFFFFFFFu);
  TraceLogSetComponent(0xFFFFFFFFu);
  TraceLogSetTarget(TRACE_TARGET_STDOUT);
  testing::internal::CaptureStdout();
  // The value repeats 5EC2E7 three times, so even a partial dump would contain a recognisable
  // group. Its 18 digits leave 22 zeros to fill the 40.
  EXPECT_EQ(api->SetProperty(h, kLan, "EncryptionKey", "5EC2E75EC2E75EC2E7"), 0u);
  EXPECT_EQ(Get(kLan, "EncryptionKey", 41), "5EC2E75EC2E75EC2E7" + std::string(22, '0'));
  const std::string trace = testing::internal::GetCapturedStdout();
  TraceLogSetLevel(saved[0]);
  TraceLogSetComponent(saved[1]);
  TraceLogSetTarget(saved[2]);
  // Without this check, a trace that was switched off would pass all the searches below.
  EXPECT_NE(trace, "") << "the trace was on";
  // The four searches cover packed and spaced digits, each in upper and lower case.
  EXPECT_EQ(trace.find("5EC2E7"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("5ec2e7"), std::string::npos);
  EXPECT_EQ(trace.find("5e c2 e7"), std::string::npos);
  EXPECT_EQ(trace.find("5E C2 E7"), std::string::npos);
}

}  // namespace
