// Test helper: the pass-through slots of a controller interface table answered in process from a
// script (exact command text -> exchange status and reply); every text and sent file is recorded.
#pragma once
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qoripmi.h"

namespace qortest {

struct ScriptedController {
  struct Answer {
    uint32_t status = 0;
    std::string reply;
  };
  static inline std::map<std::string, Answer> script;  // texts without an answer: status 0, no reply
  static inline std::vector<std::string> texts;
  static inline std::vector<std::pair<uint8_t, std::string>> files;
  static inline uint32_t fileStatus = 0;

  static QorIpmiStatus ProcessCmd(QorIpmi*, const char* text, char* out, uint32_t capacity) {
    texts.push_back(text);
    auto it = script.find(text);
    if (it == script.end()) return 0;
    size_t n = it->second.reply.size() < capacity ? it->second.reply.size() : capacity - 1;
    memcpy(out, it->second.reply.data(), n);
    out[n] = '\0';
    return it->second.status;
  }
  static QorIpmiStatus TransferFile(QorIpmi*, const uint8_t* buffer, uint8_t type, uint32_t length, void*) {
    files.emplace_back(type, std::string(reinterpret_cast<const char*>(buffer), length));
    return fileStatus;
  }

  ScriptedController& on(const std::string& text, std::string reply, uint32_t status = 0) {
    script[text] = Answer{status, std::move(reply)};
    return *this;
  }

  QorIpmi table{};
  QorIpmi* saved = g_pQorIpmi;
  ScriptedController() {
    script.clear();
    texts.clear();
    files.clear();
    fileStatus = 0;
    table.KcsPtQorProcessCmd = ProcessCmd;
    table.KcsPtQorTransferFile = TransferFile;
    g_pQorIpmi = &table;
  }
  ~ScriptedController() { g_pQorIpmi = saved; }
};

}  // namespace qortest
