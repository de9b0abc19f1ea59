/*
 * Parses an object path text into one self-contained record and looks up key values in it.
 * ObjectPathInit cuts the text into views, then TextArea packs the copied strings and finally the
 * key array behind the header in the caller's buffer. The record's pointers refer to that same
 * buffer, so it must stay in place while they are used; a byte copy would still point into the
 * original.
 */
#include "objpath.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "tracelog.h"

namespace {

// Bounded placement of texts and the key array behind the record header.
class TextArea {
 public:
  // size must cover at least the header, since the room left is computed as an unsigned
  // difference.
  TextArea(ObjectPath* buf, uint16_t size)
      : next_(reinterpret_cast<char*>(buf) + sizeof(ObjectPath)), end_(reinterpret_cast<char*>(buf) + size) {}

  // Copies text with its NUL; null when it does not fit.
  char* Put(std::string_view text) {
    if (text.size() + 1 > static_cast<size_t>(end_ - next_)) return nullptr;
    char* out = next_;
    if (!text.empty()) memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    next_ += text.size() + 1;
    return out;
  }

  // Room for count keys, aligned for the pointers they hold; null when it does not fit.
  ObjectPathKey* PutKeys(size_t count) {
    // Texts end at arbitrary addresses, so padding is added: with 8-byte alignment, an address 5
    // past a boundary gets 3 bytes, and the outer remainder turns 8 into 0 for an aligned one.
    size_t pad = (alignof(ObjectPathKey) - reinterpret_cast<uintptr_t>(next_) % alignof(ObjectPathKey)) %
                 alignof(ObjectPathKey);
    size_t room = static_cast<size_t>(end_ - next_);
    if (pad > room || count * sizeof(ObjectPathKey) > room - pad) return nullptr;
    auto* keys = reinterpret_cast<ObjectPathKey*>(next_ + pad);
    next_ += pad + count * sizeof(ObjectPathKey);
    return keys;
  }

 private:
  char* next_;
  char* end_;
};

// Views into the caller's text, valid only until Put has copied them.
struct KeyText {
  std::string_view name, value;
};

// Keys are name '=' value items separated by ','; an item without '=' ends the reading.
std::vector<KeyText> SplitKeys(std::string_view part) {
  std::vector<KeyText> keys;
  while (!part.empty()) {
    size_t eq = part.find('=');
    if (eq == std::string_view::npos) break;
    std::string_view name = part.substr(0, eq);
    std::string_view rest = part.substr(eq + 1);
    size_t comma = rest.find(',');
    // Without a comma the count is npos, and substr then takes everything to the end.
    keys.push_back({name, rest.substr(0, comma)});
    if (comma == std::string_view::npos) break;
    part = rest.substr(comma + 1);
  }
  return keys;
}

}  // namespace

uint32_t ObjectPathInit(ObjectPath* buf, uint16_t bufSize, const char* text) {
  if (buf == nullptr || text == nullptr || bufSize == 0) return 4;
  // Clearing first leaves the magic zero on each later error return.
  memset(buf, 0, bufSize);
  if (bufSize < OBJECTPATH_MIN_BUFFER) return 504;

  std::string_view all(text);
  // The last colon counts, because a host may hold one too: "h:1/root/x:C.A=1,B=2" gives host
  // "h:1", namespace "root/x", class "C" and keys A and B.
  size_t colon = all.rfind(':');
  std::string_view classPart = colon == std::string_view::npos ? all : all.substr(colon + 1);
  size_t dot = classPart.find('.');
  if (dot == std::string_view::npos) return 4;

  std::string_view host, nameSpace = "root/cimv2";
  if (colon != std::string_view::npos) {
    size_t root = all.find("root");
    // A "root" after the colon belongs to the class or keys, so the default namespace and an empty
    // host remain.
    if (root != std::string_view::npos && root < colon) {
      nameSpace = all.substr(root, colon - root);
      // Drops the one separator character before "root".
      host = root > 0 ? all.substr(0, root - 1) : std::string_view{};
    }
  }
  std::vector<KeyText> keyTexts = SplitKeys(classPart.substr(dot + 1));
  // keyCount is a 16-bit field; more keys would be cut off by the cast below.
  if (keyTexts.size() > UINT16_MAX) return 504;

  TextArea area(buf, bufSize);
  char* hostText = area.Put(host);
  char* nsText = area.Put(nameSpace);
  char* classText = area.Put(classPart.substr(0, dot));
  if (hostText == nullptr || nsText == nullptr || classText == nullptr) return 504;
  // Collected outside the buffer, since the array goes behind the texts, whose total length is
  // known only once they are placed.
  std::vector<ObjectPathKey> keys;
  for (const KeyText& k : keyTexts) {
    char* name = area.Put(k.name);
    char* value = area.Put(k.value);
    if (name == nullptr || value == nullptr) return 504;
    keys.push_back({name, value});
  }
  ObjectPathKey* keyArray = nullptr;
  if (!keys.empty()) {
    keyArray = area.PutKeys(keys.size());
    if (keyArray == nullptr) return 504;
    memcpy(static_cast<void*>(keyArray), keys.data(), keys.size() * sizeof(ObjectPathKey));
  }
  buf->host = hostText;
  buf->nameSpace = nsText;
  buf->className = classText;
  buf->keyCount = static_cast<uint16_t>(keys.size());
  buf->keys = keyArray;
  // Set last, when every pointer is in place, as ObjectPathGetPropertyValue accepts a record by
  // this value.
  buf->magic = OBJECTPATH_MAGIC;
  return 0;
}

const char* ObjectPathGetPropertyValue(const ObjectPath* path, const char* keyName) {
  if (path == nullptr || keyName == nullptr || path->magic != OBJECTPATH_MAGIC) {
    QOR_TRACE_ERROR("Invalid parameter\n");
    return nullptr;
  }
  for (uint16_t i = 0; i < path->keyCount && path->keys != nullptr; ++i) {
    // Names must match exactly, including case, and the first of duplicate keys wins; the result
    // points into the record's buffer.
    if (strcmp(path->keys[i].name, keyName) == 0) return path->keys[i].value;
  }
  return nullptr;
}
