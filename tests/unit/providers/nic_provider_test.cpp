// The NIC provider: its methods and privileges, the modular controller's class table, and a second
// provider registration that still answers 0.
#include <gtest/gtest.h>

#include <string>

#include "managedsys.h"
#include "oem_classes.h"
#include "providers_fixture.h"
#include "qoripmi.h"

namespace {

// Calls the network class through the client handle and checks which privilege masks let a method
// run, what SendPing needs, how one property behaves, and what a repeated registration answers.
// Invoke returns the call's status and hands out the method's own status separately, so a call can
// succeed while its operation answers 2. Exchanges counts ledger entries around a call to show
// whether the controller was asked.
class NicProvider : public provtest::ProvidersTest {
 protected:
  CimStatus Invoke(const char* method, char* input, uint32_t* status) {
    char out[256] = {};
    *status = 99;
    return api->InvokeMethod(h, "OEM_ZELKOR_NIC", method, input, sizeof out, out, status);
  }
  size_t Exchanges() const { return qorsim::ReadLedger(dir()).size(); }
};

TEST_F(NicProvider, MethodsByPrivilege) {
  // A missing privilege gives 2, while an unknown name gives 7 even with mask 0x1FF. Names match
  // by case, so reset is not Reset. Invoke presets the method status to 99, so the 0 expected from
  // a refused call has to be written by that call.
  struct Case {
    const char* method;
    uint32_t mask;
    CimStatus status;
    uint32_t methodStatus;  // the stub operations answer 2
  };
  const Case cases[] = {
      {"GetArpInfo", 2, 2, 0},
      {"GetArpInfo", 256, 0, 2},
      {"GetNetworkInfo", 2, 2, 0},
      {"GetNetworkInfo", 256, 0, 2},
      {"GetInterfaceInfo", 2, 0, 2},
      {"GetInterfaceInfo", 256, 0, 2},
      {"GetInterfaceInfo", 1, 2, 0},
      {"GetTeamingInfo", 1, 0, 2},
      {"GetTeamingInfo", 2, 2, 0},
      {"Reset", 1, 0, 0},
      {"Reset", 2, 2, 0},
      {"reset", 0x1FF, 7, 0},
      {"NoSuchMethod", 0x1FF, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " mask " + std::to_string(c.mask));
    Privilege(c.mask);
    uint32_t status = 0;
    const size_t before = Exchanges();
    EXPECT_EQ(Invoke(c.method, nullptr, &status), c.status);
    EXPECT_EQ(status, c.methodStatus);
    EXPECT_EQ(Exchanges(), before) << "no method reaches the controller";
  }
}

TEST_F(NicProvider, SendPingNeedsItsAddress) {
  uint32_t status = 0;
  EXPECT_EQ(Invoke("SendPing", nullptr, &status), 7u);
  EXPECT_EQ(status, 0u);
  char address[] = "192.168.0.1";
  EXPECT_EQ(Invoke("SendPing", address, &status), 0u);
  EXPECT_EQ(status, 2u) << "the ping operation's own status";
  Privilege(1);
  EXPECT_EQ(Invoke("SendPing", address, &status), 2u);
}

TEST_F(NicProvider, ModularControllerTableKeepsTheSelectionReadableButNotWritable) {
  // This is a global, so it is put back to 0 right after the one read that needs it, before any
  // check.
  qexaPresent = 0x81;
  char out[64] = {};
  const CimStatus read = api->GetProperty(h, "OEM_ZELKOR_NIC", "NicSelection", sizeof out, out);
  qexaPresent = 0;
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(api->SetProperty(h, "OEM_ZELKOR_NIC", "NicSelection", "1"), 6u) << "not a class property there";
  EXPECT_EQ(api->GetPropertyObject("OEM_ZELKOR_NIC", "LOMLinkMode"), nullptr);
}

TEST_F(NicProvider, ASecondRegistrationOfTheProviderStillAnswersZero) {
  // The first registration must have succeeded, or the direct init call below would not be a
  // repeat.
  ASSERT_EQ(ManagedSystemInitClassAndProvider("OEM_ZELKOR_NIC"), 0u);
  EXPECT_EQ(MeNicInit(), 0u);
  ASSERT_EQ(ManagedSystemInitClassAndProvider("OEM_ZELKOR_IPSec"), 0u);
  EXPECT_EQ(MeIPSecInit(), 505u) << "other providers report the duplicate";
}

}  // namespace
