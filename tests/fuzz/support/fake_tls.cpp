/*
 * Stands in for the TLS library with a table of stubs that read from one process-wide cursor and
 * drop what is written. FeedPeer sets the cursor and Read advances it; as no connection owns it, a
 * reconnect carries on where the last read stopped. The fuzzer's initializer installs the table
 * and opens the loopback peer before the first input runs.
 */
#include "fake_tls.h"

#include "fuzz_env.h"

#include <cstdlib>
#include <cstring>

namespace {

// Borrowed from FeedPeer's caller, not copied: the bytes must stay alive until the last read.
const uint8_t* g_data = nullptr;
size_t g_left = 0;
char g_object;  // address handed out for every context, connection and BIO

constexpr int kErrorNone = 0;
constexpr int kErrorZeroReturn = 6;

int Init(uint64_t, const void*) { return 1; }
long CtxCtrl(SSL_CTX*, int, long, void*) { return 0; }
SSL_CTX* CtxNew(const SSL_METHOD*) { return reinterpret_cast<SSL_CTX*>(&g_object); }
// Nothing to release, since each handle is the address of g_object; repeated frees do no harm.
void CtxFree(SSL_CTX*) {}
int CtxFile(SSL_CTX*, const char*) { return 1; }
void CtxPasswd(SSL_CTX*, SslPasswordCallback) {}
int CtxKey(SSL_CTX*, const char*, int) { return 1; }
int CtxVerifyLocations(SSL_CTX*, const char*, const char*) { return 1; }
SSL* New(SSL_CTX*) { return reinterpret_cast<SSL*>(&g_object); }
void Free(SSL*) {}
void SetBio(SSL*, BIO*, BIO*) {}
int Connect(SSL*) { return 1; }
// Hands out at most num bytes: with 10 left and num 4, calls return 4, 4, 2, then 0 for end of
// stream.
int Read(SSL*, void* buf, int num) {
  if (num <= 0 || g_left == 0) return 0;
  size_t n = static_cast<size_t>(num) < g_left ? static_cast<size_t>(num) : g_left;
  memcpy(buf, g_data, n);
  g_data += n;
  g_left -= n;
  return static_cast<int>(n);
}
int Write(SSL*, const void*, int num) { return num; }
int Shutdown(SSL*) { return 1; }
// Turns Read's 0 into an orderly close by the peer, so the end of the input does not look like a
// retryable condition.
int GetError(const SSL*, int ret) { return ret > 0 ? kErrorNone : kErrorZeroReturn; }
unsigned long ErrGetError() { return 0; }
const SSL_METHOD* Method() { return reinterpret_cast<const SSL_METHOD*>(&g_object); }
BIO* BioNewSocket(int, int) { return reinterpret_cast<BIO*>(&g_object); }
void SetVerify(SSL_CTX*, int, SslVerifyCallback) {}
void SetVerifyDepth(SSL_CTX*, int) {}
int StoreError(X509_STORE_CTX*) { return 0; }
const char* VerifyString(long) { return "certificate error"; }
const char* DefaultCertFile() { return "/nonexistent/cert.pem"; }
// Always "bytes pending": a read never waits on the (absent) descriptor.
int Pending(const SSL*) { return 1; }

// Filled by position, so the order must follow the fields of OpenSslInterface.
OpenSslInterface g_fake = {
    Init,       nullptr,         CtxCtrl,   nullptr, CtxNew,     CtxFree, CtxFile,  CtxPasswd,  CtxKey,
    CtxVerifyLocations, New,     Free,      SetBio,  Connect,    Read,    Write,    Shutdown,   GetError,
    ErrGetError, Method,         Method,    BioNewSocket, SetVerify, SetVerifyDepth, StoreError, VerifyString,
    DefaultCertFile, Pending,    nullptr,   nullptr, nullptr,
};

}  // namespace

// Every remote target starts with the fake table in place and the loopback peer listening.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::InstallFakeTls();
  fuzz::StartLoopbackPeer();
  return 0;
}

namespace fuzz {

void InstallFakeTls() { pSsl = &g_fake; }

void FeedPeer(const uint8_t* data, size_t size) {
  g_data = data;
  g_left = size;
}

SSLSocket* NewFakeSocket() {
  auto* s = static_cast<SSLSocket*>(calloc(1, sizeof(SSLSocket)));
  auto* tcp = static_cast<TcpSocket*>(calloc(1, sizeof(TcpSocket)));
  if (s == nullptr || tcp == nullptr) abort();
  // No real descriptor stands behind the socket; calloc leaves the fields not set here zero.
  tcp->fd = -1;
  tcp->port = 443;
  s->tcp = tcp;
  s->ctx = CtxNew(nullptr);
  s->ssl = New(nullptr);
  s->bio = BioNewSocket(-1, 0);
  s->port = 443;
  strcpy(s->host, "qor.example");
  strcpy(s->connectHost, "qor.example");
  return s;
}

}  // namespace fuzz
