// The SEL/SDR text library: one SEL record to its date, description and severity, over an SDR
// repository from the input (the walkers the library is given). Input = the 16 record bytes, the
// date and description room bytes, a record count byte, then per SDR record its 5-byte header and
// as many body bytes as its length byte says (missing bytes read as zero).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "seltext/seltext.h"

namespace {

constexpr size_t kRecordRoom = 5 + 255;  // the header and the most its length byte can say

struct Repository {
  std::vector<std::vector<uint8_t>> records;
};

SDRRecord* First(void* cookie) {
  auto* r = static_cast<Repository*>(cookie);
  return r->records.empty() ? nullptr : reinterpret_cast<SDRRecord*>(r->records[0].data());
}

SDRRecord* Next(SDRRecord* previous, void* cookie) {
  auto* r = static_cast<Repository*>(cookie);
  for (size_t i = 0; i + 1 < r->records.size(); ++i)
    if (reinterpret_cast<SDRRecord*>(r->records[i].data()) == previous)
      return reinterpret_cast<SDRRecord*>(r->records[i + 1].data());
  return nullptr;
}

Repository* g_repository = nullptr;
SDRRecord* FirstGlobal(void*) { return First(g_repository); }
SDRRecord* NextGlobal(SDRRecord* previous, void*) { return Next(previous, g_repository); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  SELEntryRecord sel{};
  in.Take(sel.bytes, sizeof sel.bytes);
  const uint16_t dateSize = in.Byte();
  const uint16_t descriptionSize = static_cast<uint16_t>(in.Byte() * 2);
  const uint8_t count = in.Byte() % 16;
  Repository repository;
  for (uint8_t i = 0; i < count && !in.Empty(); ++i) {
    std::vector<uint8_t> record(kRecordRoom, 0);
    in.Take(record.data(), 5);
    in.Take(record.data() + 5, record[4]);
    repository.records.push_back(std::move(record));
  }
  g_repository = &repository;
  const CSLFCallbacks callbacks{FirstGlobal, NextGlobal, nullptr};
  CSLFAttach(&callbacks);

  std::vector<char> date(dateSize + 1u, '\x7F');
  std::vector<char> description(descriptionSize + 1u, '\x7F');
  uint8_t severity = 0xEE;
  const int rc = CSLFSELEntryToStr(&sel, 0, date.data(), &dateSize, description.data(), &descriptionSize, &severity,
                                   &repository);
  // A text that was written is terminated within its room; the guard byte behind it is untouched.
  if (date[dateSize] != '\x7F' || description[descriptionSize] != '\x7F') abort();
  if (rc == 0 && dateSize > 0 && memchr(date.data(), '\0', dateSize) == nullptr) abort();
  if (rc == 0 && descriptionSize > 0 && memchr(description.data(), '\0', descriptionSize) == nullptr) abort();
  if (rc == 0 && severity > 5 && severity != 0xEE) abort();
  // The helpers the text is made with, over the same bytes.
  char text[kCslfDetailSize] = {};  // the room the helpers are given
  CSLFGetMemoryLocation(text, sel.bytes[13], sel.bytes[14], sel.bytes[15]);
  if (memchr(text, '\0', sizeof text) == nullptr) abort();
  CSLFGetPciLocation(text, sel.bytes[13], sel.bytes[14], sel.bytes[15]);
  if (memchr(text, '\0', sizeof text) == nullptr) abort();
  for (const auto& record : repository.records) {
    char name[kCslfNameSize] = {};
    (void)CSSGetProbeName(reinterpret_cast<const SDRRecord*>(record.data()), 0, name, sizeof name, nullptr);
    for (uint8_t code = 0; code < 8; ++code)
      (void)CSSSDRGetAttribute(reinterpret_cast<const SDRRecord*>(record.data()), code, nullptr);
  }
  g_repository = nullptr;
  return 0;
}
