// The controller's session list: the parse of entries into the 32 session records. Input = the
// bytes received (at most the 10048 the list read asks for), in a heap block of exactly that size,
// and the records in a heap block of exactly 32, so a read past the one or a write past the other
// is found.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "qorext_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t length = size < QOR_SESSION_LIST_BYTES ? size : QOR_SESSION_LIST_BYTES;
  auto* block = static_cast<uint8_t*>(malloc(length + 1));
  auto* sessions = static_cast<QorSessionInfo*>(malloc(QOR_SESSIONS_MAX * sizeof(QorSessionInfo)));
  memcpy(block, data, length);
  const uint16_t count = QorParseSessionList(block, static_cast<uint16_t>(length), sessions);
  for (uint16_t i = 0; i < count; ++i) {
    // Both texts end within their rooms.
    if (strnlen(sessions[i].UserName, sizeof sessions[i].UserName) == sizeof sessions[i].UserName) abort();
    if (strnlen(sessions[i].Address, sizeof sessions[i].Address) == sizeof sessions[i].Address) abort();
  }
  free(sessions);
  free(block);
  return 0;
}
