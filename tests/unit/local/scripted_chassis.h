// Test helper: the proxy slot of a controller interface table answered in process from a script of
// relay replies (the chassis controller behind the relay); every line and sent file is recorded.
#pragma once
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "qoripmi.h"

namespace qortest {

// The proxy slot of a table: each line is recorded and answered by the next scripted reply (an
// empty script answers "<RC>0</RC>"); a reply's status comes with it.
struct Chassis {
  struct Reply {
    std::string text;
    uint32_t status = 0;
  };
  static inline std::deque<Reply> script;
  static inline std::vector<std::string> lines;
  static inline std::vector<std::pair<uint8_t, std::string>> files;  // type, bytes

  static QorIpmiStatus Transfer(QorIpmi*, const uint8_t* buffer, uint8_t type, uint32_t length, void*) {
    files.emplace_back(type, std::string(reinterpret_cast<const char*>(buffer), length));
    return 0;
  }

  static QorIpmiStatus Proxy(QorIpmi*, const char* text, char* out, uint32_t capacity) {
    lines.push_back(text);
    Reply r = script.empty() ? Reply{"<RC>0</RC>"} : script.front();
    if (!script.empty()) script.pop_front();
    snprintf(out, capacity, "%s", r.text.c_str());
    return r.status;
  }

  QorIpmi table{};
  QorIpmi* saved = g_pQorIpmi;
  Chassis() {
    script.clear();
    lines.clear();
    files.clear();
    table.KcsPtQorProcessCmd_Proxy = Proxy;
    table.KcsPtQorTransferFile = Transfer;
    g_pQorIpmi = &table;
  }
  ~Chassis() { g_pQorIpmi = saved; }
  Chassis& then(std::string text, uint32_t status = 0) {
    script.push_back({std::move(text), status});
    return *this;
  }
};

}  // namespace qortest
