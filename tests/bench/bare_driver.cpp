// qor_bench_bare TAPE: the floor of a local command. Loads the hardware-access library as qorctl
// does and makes exactly the calls of one recorded qorctl run, nothing else: the tape (made by
// scripts/bench from that run's stand-in ledger) holds one call a line,
//   C <hex> <n>             HXLIPMCommand with this message (network function, command, data),
//                           asking for a response of n bytes (its length in the ledger)
//   S                       HXLIPMGetBMCSlaveAddress
//   I <param> <set> <block> <length>
//                           HXLIPMGetSystemInfoParameter (the reply freed at once)
// so its ledger equals qorctl's record for record. Exits 1 on a tape it cannot replay or a call
// that does not go through.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hxl_api.h"

namespace {

struct Call {
  char kind = 0;
  std::vector<uint8_t> message;  // C
  unsigned responseLength = 0;   // C
  unsigned param = 0, set = 0, block = 0, length = 0;  // I
};

// The tape is parsed by hand (the floor should carry as little of its own work as it can).
int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool ParseHex(const char** p, std::vector<uint8_t>* out) {
  while (**p == ' ') ++*p;
  for (;; *p += 2) {
    const int hi = Nibble((*p)[0]);
    if (hi < 0) break;
    const int lo = Nibble((*p)[1]);
    if (lo < 0 || out->size() == 48) return false;
    out->push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return out->size() >= 2;
}

bool ParseNumber(const char** p, int base, unsigned* out) {
  char* end = nullptr;
  const unsigned long n = strtoul(*p, &end, base);
  if (end == *p) return false;
  *out = static_cast<unsigned>(n);
  *p = end;
  return true;
}

bool ReadTape(const char* path, std::vector<Call>* calls) {
  FILE* in = fopen(path, "r");
  if (in == nullptr) return false;
  char line[256];
  bool ok = true;
  while (ok && fgets(line, sizeof line, in) != nullptr) {
    Call c;
    c.kind = line[0];
    const char* p = line + 1;
    if (c.kind == 'C') {
      ok = ParseHex(&p, &c.message) && ParseNumber(&p, 10, &c.responseLength);
    } else if (c.kind == 'I') {
      ok = ParseNumber(&p, 16, &c.param) && ParseNumber(&p, 10, &c.set) && ParseNumber(&p, 10, &c.block) &&
           ParseNumber(&p, 10, &c.length);
    } else if (c.kind != 'S') {
      fprintf(stderr, "qor_bench_bare: cannot replay \"%s\"\n", line);
      ok = false;
    }
    calls->push_back(std::move(c));
  }
  fclose(in);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Call> calls;
  if (argc != 2 || !ReadTape(argv[1], &calls)) {
    fprintf(stderr, "usage: qor_bench_bare TAPE (a readable tape of C, S and I lines)\n");
    return 2;
  }
  void* library = dlopen("redavuzor.uz.10", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    fprintf(stderr, "qor_bench_bare: %s\n", dlerror());
    return 1;
  }
  auto command = reinterpret_cast<HxlFn_HXLIPMCommand>(dlsym(library, "HXLIPMCommand"));
  auto slave = reinterpret_cast<HxlFn_HXLIPMGetBMCSlaveAddress>(dlsym(library, "HXLIPMGetBMCSlaveAddress"));
  auto sysinfo = reinterpret_cast<HxlFn_HXLIPMGetSystemInfoParameter>(dlsym(library, "HXLIPMGetSystemInfoParameter"));
  auto release = reinterpret_cast<HxlFn_HXLIPMIFreeGeneric>(dlsym(library, "HXLIPMIFreeGeneric"));
  if (command == nullptr || slave == nullptr || sysinfo == nullptr || release == nullptr) return 1;
  int failed = 0;
  for (const Call& c : calls) {
    if (c.kind == 'C') {
      HxlIpmCommandBlock request{}, response{};
      request.requestType = HXL_REQUEST_TYPE;
      request.responderAddress = HXL_RESPONDER_ADDRESS;
      request.requestLength = static_cast<uint32_t>(c.message.size());
      request.responseLength = c.responseLength;
      request.netFnLun = c.message[0];
      request.command = c.message[1];
      memcpy(request.data, c.message.data() + 2, c.message.size() - 2);
      if (command(&request, &response) != HXL_COMMAND_WENT_THROUGH) failed = 1;
    } else if (c.kind == 'S') {
      slave();
    } else {
      uint32_t status = 0;
      uint8_t* reply = sysinfo(0, 0, static_cast<uint8_t>(c.param), static_cast<uint8_t>(c.set),
                               static_cast<uint8_t>(c.block), static_cast<uint8_t>(c.length), &status, HXL_TIMEOUT_ARG);
      release(reply);
    }
  }
  dlclose(library);
  return failed;
}
