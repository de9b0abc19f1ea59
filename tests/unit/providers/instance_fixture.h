// Instances and property texts through the client interface, for the providers that build their
// instances on demand: an instance as name=value lines in order, a read as its text or its status.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "providers_fixture.h"

namespace provtest {

class InstanceTest : public ProvidersTest {
 protected:
  // GetInstance as "name=value" lines in instance order, or "status N".
  std::string Instance(const std::string& path, const char* filter = nullptr) {
    std::vector<unsigned char> buffer(4096);
    ObjMgrInstance* instance = api->InitInstance(buffer.data(), static_cast<uint32_t>(buffer.size()));
    if (CimStatus status = api->GetInstance(h, path.c_str(), filter, instance))
      return "status " + std::to_string(status);
    std::string out;
    for (const auto& [name, value] : InstanceProperties(instance)) out += name + "=" + value + "\n";
    return out;
  }
  // GetProperty's text, or "status N".
  std::string Read(const std::string& path, const std::string& property, uint16_t size = 256) {
    std::vector<char> out(size, 0);
    if (CimStatus status = api->GetProperty(h, path.c_str(), property.c_str(), size, out.data()))
      return "status " + std::to_string(status);
    return out.data();
  }
  CimStatus Write(const std::string& path, const std::string& property, const std::string& value) {
    return api->SetProperty(h, path.c_str(), property.c_str(), value.c_str());
  }
};

}  // namespace provtest
