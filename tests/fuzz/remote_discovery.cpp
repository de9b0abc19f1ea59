// The version and endpoint discovery replies: the discovery document (endpoint type, version and
// the other fields) and what the handlers make of it (the getqorlog path), the controller version
// of "getconfig -g corvaneInfo", the endpoint type of the controller information (with its fallback
// command) and the readers of both texts alone. The web server's bytes come from the input through
// the in-memory TLS layer.
// Input = form byte, then the bytes of the web server (for the readers alone: two '\n'-separated texts).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/remote_commands.h"
#include "commands/remote_exports.h"
#include "commands/remote_logs.h"
#include "fuzz_env.h"
#include "fuzz_input.h"
#include "remote_run.h"

namespace {

bool Terminated(const char* p, size_t n) { return memchr(p, '\0', n) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  const uint8_t form = in.Byte();
  switch (form % 5) {
    case 0: {
      fuzz::RemoteRun run(in.Rest());
      fuzz::PrimeRequest(run.session(), "GET", "discover");
      char fields[4][64];
      if (xmlHttpDiscover(run.session(), fields) == 0) {
        for (auto& f : fields)
          if (!Terminated(f, sizeof f)) abort();
        (void)RemoteQorlogPathFor(fields[0], fields[1]);
      }
      break;
    }
    case 1: {
      fuzz::RemoteRun run(in.Rest());
      int major = -1, minor = -1;
      if (RemoteQorctlDiscoverEpVersion(run.session(), &major, &minor) == 0 && (major > 9 || minor > 9)) abort();
      break;
    }
    case 2: {
      fuzz::RemoteRun run(in.Rest());
      uint32_t type = 0;
      (void)RemoteQorctlDiscoverEp(run.session(), &type);
      break;
    }
    case 3: {
      fuzz::RemoteRun run(in.Rest());
      static char* reply = static_cast<char*>(calloc(1, 4096));
      if (reply == nullptr) abort();
      uint32_t used = 0;
      if (getInfoFromCorvane(run.session(), "qorctl getsysinfo -c", "qorctl getsysinfo", reply, 4096, &used) == 0 &&
          !Terminated(reply, 4096))
        abort();
      break;
    }
    default: {
      const std::string first = fuzz::CText(in.Line());
      const std::string second = fuzz::CText(in.Rest());
      int major = -1, minor = -1;
      if (RemoteEpVersionFromInfo(first.c_str(), &major, &minor) && (major > 9 || minor > 9)) abort();
      uint32_t type = 0;
      (void)RemoteEndpointTypeFromInfo(first.c_str(), &type);
      (void)RemoteQorlogPathFor(first.c_str(), second.c_str());
      break;
    }
  }
  return 0;
}
