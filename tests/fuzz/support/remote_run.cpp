/*
 * Gives a handler a logged-in session whose replies are the fuzz bytes, and cleans up after it.
 * The RemoteRun constructor primes the transport and then feeds the peer; Run cuts the command
 * line into words, calls the handler and checks the session slot. The endpoint globals are set
 * separately through SetEndpoint and cleared by the destructor.
 */
#include "remote_run.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "fake_tls.h"
#include "fuzz_env.h"

namespace fuzz {

void PrimeRequest(XmlHttpSession* session, const char* method, const char* endpoint) {
  std::string path = std::string("/cgi-bin/") + endpoint + (gProxyFlag != 0 ? "?MODE=PROXY" : "");
  // The socket is set aside during the priming request, so that request cannot use it up.
  SSLSocket* keep = session->socket;
  session->socket = nullptr;
  uint8_t scratch[1];
  uint32_t length = sizeof scratch;
  (void)xmlHttpSendMessage(session, method, path.c_str(), nullptr, nullptr, 0, scratch, &length);
  session->socket = keep;
}

RemoteRun::RemoteRun(std::string peer) : peer_(std::move(peer)) {
  // A static initializer, so stdin is reopened only once per process.
  static const bool quietStdin = freopen("/dev/null", "r", stdin) != nullptr;
  if (!quietStdin) abort();
  // Cleared before priming, because PrimeRequest builds its path from gProxyFlag.
  gProxyFlag = 0;
  gGetUnittag = 0;
  strcpy(session_.host, "qor.example");
  session_.port = 443;
  strcpy(session_.sid, "0123456789abcdef");
  session_.socket = NewFakeSocket();
  PrimeRequest(&session_, "POST", "exec");
  // Feeds from the member, as the reads keep pointing into it after the constructor returns.
  FeedPeer(reinterpret_cast<const uint8_t*>(peer_.data()), peer_.size());
}

RemoteRun::~RemoteRun() {
  if (session_.socket != nullptr) SSLSocketClose(session_.socket);
  DrainLoopbackPeer();
  remoteEndpoint = nullptr;
  remoteEndpointVersion = nullptr;
}

void RemoteRun::CheckSlot() const {
  if (slot_ != &session_) abort();
}

void RemoteRun::Run(const HandlerLine& line) {
  Words words(line.words);
  (void)line.handler(slot(), words.argc(), words.argv());
  CheckSlot();
}

namespace {
char g_endpoints[][16] = {"EMX", "Corvane6", "Corvane7", "Corvane8", "Corvane9"};
char g_versions[][8] = {"1.0", "2.0", "3.0"};
}  // namespace

void SetEndpoint(uint8_t pick) {
  switch (pick % 8) {
    case 0: remoteEndpoint = nullptr; remoteEndpointVersion = nullptr; return;
    case 1: case 2: case 3:
      remoteEndpoint = g_endpoints[0];
      remoteEndpointVersion = g_versions[pick % 8 - 1];
      return;
    default:
      // Remainders 4 to 7 map to entries 1 to 4: pick 6 gives entry 3, Corvane8.
      remoteEndpoint = g_endpoints[pick % 8 - 3];
      remoteEndpointVersion = g_versions[0];
      return;
  }
}

const std::string& PrivateDir() {
  static const std::string dir = [] {
    char d[] = "/tmp/qorfuzz.XXXXXX";
    if (mkdtemp(d) == nullptr) abort();
    return std::string(d);
  }();
  return dir;
}

Words::Words(const char* line) {
  std::string text(line);
  // Each search restarts at the front, which ends because the directory's name holds no "%D".
  for (size_t at; (at = text.find("%D")) != std::string::npos;) text.replace(at, 2, PrivateDir());
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    words_.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Pointers are taken only once words_ is complete, since a growing vector moves its strings. The
  // closing null ends argv and is not counted by argc.
  for (std::string& w : words_) ptrs_.push_back(w.data());
  ptrs_.push_back(nullptr);
}

}  // namespace fuzz
