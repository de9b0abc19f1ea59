// An in-memory TLS library for the remote transport: the peer's bytes come from the fuzz input,
// what the program writes is dropped. Installed as the transport's interface table (pSsl) by the
// LLVMFuzzerInitialize of fake_tls.cpp, which also starts the loopback peer (fuzz_env.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "transport/sslsocket.h"

namespace fuzz {

void InstallFakeTls();
// The bytes every following read takes from, in order, across reconnects; then end of stream.
void FeedPeer(const uint8_t* data, size_t size);
// A socket as SSLSocketConnect leaves it (no TCP descriptor behind it); SSLSocketClose frees it.
SSLSocket* NewFakeSocket();

}  // namespace fuzz
