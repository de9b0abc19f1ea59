// The remote session's reply handling: login (META refresh hops, default-credential check, state
// poll), exec, large exec (compressed output), discovery, logout and the file upload, each over an
// in-memory TLS layer whose peer sends the input. Input = operation byte, switches byte, reply
// room byte, then the bytes of the web server (every response, across retries and reconnects).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fake_tls.h"
#include "fuzz_env.h"
#include "fuzz_input.h"
#include "remote_run.h"
#include "transport/xmlhttp.h"

namespace {

constexpr uint32_t kReplyRooms[] = {65536, 1, 2, 64, 4096, 65535, kLargeReplySize, 100};
char g_emx[] = "EMX";
char g_corvane[] = "Corvane9";
char g_version[] = "1.0";

bool Terminated(const char* p, size_t n) { return memchr(p, '\0', n) != nullptr; }

std::string UploadFile() {
  int fd = memfd_create("upload", MFD_CLOEXEC);
  if (fd < 0) abort();
  std::string data(3 * 1000, 'u');  // one chunk
  if (write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) abort();
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string upload = UploadFile();
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  const uint8_t op = in.Byte() % 6;
  const uint8_t switches = in.Byte();
  const uint32_t room = kReplyRooms[in.Byte() % 8];
  std::string peer = in.Rest();

  gProxyFlag = switches & 1;
  gGetUnittag = (switches >> 1) & 1;
  remoteEndpoint = (switches & 4) != 0 ? g_emx : (switches & 8) != 0 ? g_corvane : nullptr;
  remoteEndpointVersion = g_version;

  XmlHttpSession session{};
  strcpy(session.host, "qor.example");
  session.port = 443;
  session.socket = fuzz::NewFakeSocket();
  fuzz::FeedPeer(reinterpret_cast<const uint8_t*>(peer.data()), peer.size());

  switch (op) {
    case 0: {
      fuzz::PrimeRequest(&session, "POST", "login");
      int rc = xmlHttpLogin(&session, "root", "s3cr<t>&'\"", "getconfig -g cfgLanNetworking");
      if (!Terminated(session.sid, sizeof session.sid)) abort();
      (void)rc;
      break;
    }
    case 1:
    case 2: {
      strcpy(session.sid, "0123456789abcdef");
      fuzz::PrimeRequest(&session, "POST", "exec");
      auto reply = std::make_unique<char[]>(room);
      uint32_t status = 0;
      int rc = op == 1 ? xmlHttpSendCommand(&session, "getsysinfo -A", reply.get(), room, &status)
                       : xmlHttpSendCommandForLargeBuffer(&session, "getraclog", reply.get(), room, &status);
      if (rc == 0 && !Terminated(reply.get(), room)) abort();  // callers read the reply as a text
      break;
    }
    case 3: {
      fuzz::PrimeRequest(&session, "GET", "discover");
      char fields[4][64];
      if (xmlHttpDiscover(&session, fields) == 0)
        for (auto& f : fields)
          if (!Terminated(f, sizeof f)) abort();
      break;
    }
    case 4:
      strcpy(session.sid, "0123456789abcdef");
      fuzz::PrimeRequest(&session, "GET", "logout");
      (void)xmlHttpLogout(&session);
      break;
    default:
      strcpy(session.sid, "0123456789abcdef");
      fuzz::PrimeRequest(&session, "POST", "putfile");
      (void)xmlHttpPutFile(&session, upload.c_str(), "firmware.d7");
      break;
  }
  if (session.socket != nullptr) SSLSocketClose(session.socket);
  fuzz::DrainLoopbackPeer();
  remoteEndpoint = nullptr;
  remoteEndpointVersion = nullptr;
  return 0;
}
