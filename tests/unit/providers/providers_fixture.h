// Providers over the started back end: the object manager brought up by MapInit over the stand-in
// library (fresh state directory per test) with the real class table, a connected client handle,
// and the stand-in's group store and ledger at hand.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "link_test_support.h"
#include "map.h"
#include "objmgr.h"
#include "oem_classes.h"
#include "sim_extcfg.h"
#include "sim_extcfg_groups.h"

namespace provtest {

using Bytes = std::vector<uint8_t>;

class ProvidersTest : public linktest::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    ManagedSystemInstall();
    ASSERT_EQ(MapInit(), 0u);
    api = ObjMgrGetInterface();
    ASSERT_EQ(api->Connect(&h), 0u);
  }
  void TearDown() override {
    if (h != nullptr) api->Disconnect(h);
    MapUninit();
    EXPECT_EQ(Violations(), std::vector<std::string>{});
    SimTest::TearDown();
  }

  // Seeds one field of a group (by its mask bit) in the stand-in's store, the others kept or zero.
  void Field(uint8_t token, uint16_t maskBit, const std::string& bytes) const {
    std::string block;
    const std::string data =
        qorsim::ExtCfgGetBlock(state(), token, 0, &block) ? block.substr(5) : qorsim::SimGroupZeroData(token);
    qorsim::ExtCfgPutRecord(state(), token, 0, qorsim::SimGroupWithField(token, data, maskBit, bytes));
  }
  // The requests of a ledger channel whose arguments hold `args`.
  std::vector<Bytes> Requests(const std::string& channel, const std::string& args = "") const {
    std::vector<Bytes> out;
    for (const auto& r : Ledger(channel))
      if (r.args.find(args) != std::string::npos) out.push_back(r.request);
    return out;
  }
  std::string Get(const char* path, const char* property, uint16_t size, CimStatus want = 0) {
    std::vector<char> buf(size + 1, 'G');
    EXPECT_EQ(api->GetProperty(h, path, property, size, buf.data()), want) << path << " " << property;
    EXPECT_EQ(buf[size], 'G') << "written past the buffer";
    return std::string(buf.data(), strnlen(buf.data(), size));
  }
  // A privilege mask on the handle (its own context, kept for the test).
  void Privilege(uint32_t mask) {
    auth_ = {mask, 0, 1};
    api->SetAuthContext(h, &auth_);  // its status says nothing
  }

  const ObjMgrInterface* api = nullptr;
  ObjMgrHandle* h = nullptr;

 private:
  AuthContext auth_{};
};

// The name=value pairs of an instance in order (its records may sit unaligned in the buffer).
inline std::vector<std::pair<std::string, std::string>> InstanceProperties(const ObjMgrInstance* instance) {
  auto load = [](const void* at) {
    const void* p = nullptr;
    std::memcpy(&p, at, sizeof p);
    return p;
  };
  uint32_t count = 0;
  std::memcpy(&count, reinterpret_cast<const uint8_t*>(instance) + offsetof(ObjMgrInstance, propertyCount), sizeof count);
  const auto* slots = static_cast<const uint8_t*>(load(reinterpret_cast<const uint8_t*>(instance) + offsetof(ObjMgrInstance, properties)));
  std::vector<std::pair<std::string, std::string>> out;
  for (uint32_t i = 0; i < count; ++i) {
    const auto* record = static_cast<const uint8_t*>(load(slots + i * sizeof(void*)));
    out.emplace_back(static_cast<const char*>(load(record + offsetof(ObjMgrInstanceProperty, name))),
                     static_cast<const char*>(load(record + offsetof(ObjMgrInstanceProperty, value))));
  }
  return out;
}

inline Bytes Hex(const std::string& hex) {
  Bytes b;
  qorsim::FromHex(hex, &b);
  return b;
}

}  // namespace provtest
