// A small class table for the object-manager tests: two classes with typed properties carrying
// every qualifier, one provider serving every slot and one serving few, and a class whose provider
// lacks the flag bit the lookup needs.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managedsys.h"
#include "objmgr.h"

namespace objmgrtest {

inline constexpr const char* kSystem = "OEM_ZELKOR_System";  // provider with every slot
inline constexpr const char* kNic = "OEM_ZELKOR_NIC";        // provider with GetProperty only
inline constexpr const char* kDns = "OEM_ZELKOR_DNS";        // provider without the flag bit 2
inline constexpr const char* kBroken = "OEM_ZELKOR_SSH";     // class init fails

// What the providers saw.
struct Call {
  std::string operation;
  std::string path;      // object path or class name
  std::string argument;  // property, method or list
  std::string value;
  const AuthContext* auth = nullptr;
};

struct Recorder {
  std::vector<Call> calls;
  std::vector<std::string> registrations;  // "class:<name>", "provider:<name>", "uninit:<name>"
  CimStatus validateStatus = 0;
  uint32_t validateCalls = 0;
  CimStatus providerStatus = 0;
};
extern Recorder recorder;

extern const ManagedSystemEntry kTestTable[];

// Back end up with the test table installed; torn down afterwards.
class ObjMgrTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A connected handle (Connect through the client interface).
  ObjMgrHandle* Connect();
  const ObjMgrInterface* api = nullptr;
  const ObjMgrProviderInterface* prov = nullptr;
};

}  // namespace objmgrtest
