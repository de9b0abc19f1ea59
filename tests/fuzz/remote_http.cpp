// One HTTP exchange of the remote transport (xmlHttpSendMessage): the whole input is what the
// controller's web server sends back, read through an in-memory TLS layer, over up to three
// attempts, redirects and reconnects included. The first byte picks the request and reply room.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fake_tls.h"
#include "fuzz_env.h"
#include "fuzz_input.h"
#include "transport/xmlhttp.h"

namespace {

struct Request {
  const char* method;
  const char* path;
  const char* body;
};
constexpr Request kRequests[] = {
    {"POST", "/cgi-bin/login", "<?xml version='1.0'?><LOGIN><REQ><USERNAME>root</USERNAME></REQ></LOGIN>"},
    {"POST", "/cgi-bin/exec", "<?xml version='1.0'?><EXEC><REQ><CMDINPUT>getsysinfo</CMDINPUT></REQ></EXEC>"},
    {"GET", "/cgi-bin/discover", nullptr},
    {"POST", "/cgi-bin/putfile", "chunk"},
};
constexpr uint32_t kReplyRooms[] = {1024, 65536, kLargeReplySize, 16};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  uint8_t pick = in.Byte();
  const Request& r = kRequests[pick % 4];
  const uint32_t room = kReplyRooms[(pick >> 2) % 4];
  std::string rest = in.Rest();

  XmlHttpSession session{};
  strcpy(session.host, "qor.example");
  session.port = 443;
  // The transport reconnects when the method or path differ from the previous request's: one
  // request without a connection first makes this one go over the socket given.
  uint8_t scratch[1];
  uint32_t scratchLength = sizeof scratch;
  (void)xmlHttpSendMessage(&session, r.method, r.path, nullptr, nullptr, 0, scratch, &scratchLength);

  session.socket = fuzz::NewFakeSocket();
  fuzz::FeedPeer(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
  auto reply = std::make_unique<char[]>(room);
  uint32_t replyLength = room;
  uint32_t bodyLength = r.body != nullptr ? static_cast<uint32_t>(strlen(r.body)) + 1 : 0;
  int rc = xmlHttpSendMessage(&session, r.method, r.path, "0123456789abcdef", r.body, bodyLength, reply.get(),
                              &replyLength);
  if (rc == 0 && replyLength > room) abort();  // a reply never claims more than its room
  if (session.socket != nullptr) SSLSocketClose(session.socket);
  fuzz::DrainLoopbackPeer();
  return 0;
}
