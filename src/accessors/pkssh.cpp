// SSH public keys of users 2 to 16: four key slots per user in one key record, uploaded from a host
// file or a text, shown, or deleted. The controller's status word goes back to the caller always.
#include <cstddef>
#include <cstring>

#include "accessor.h"
#include "hostfile.h"
#include "qorext_records.h"
#include "qoripmi.h"
#include "tracelog.h"
#include "user.h"

namespace {
constexpr const char* kAccessorUnit = "pkssh";
constexpr size_t kKeyRoom = 1025;
constexpr size_t kLongestFile = 1024;

// Hands the status word to the caller when the operation returns, whatever the path.
class StatusWord {
 public:
  explicit StatusWord(uint32_t* out) : out_(out) {}
  ~StatusWord() {
    if (out_ != nullptr) *out_ = word_;
  }
  StatusWord(const StatusWord&) = delete;
  StatusWord& operator=(const StatusWord&) = delete;
  uint32_t* get() { return &word_; }

 private:
  uint32_t* out_;
  uint32_t word_ = 0;
};

// The length field and the text of key slot 1 to 4.
constexpr size_t kLengthAt[] = {offsetof(PkSshKeySet, Key1Len), offsetof(PkSshKeySet, Key2Len),
                                offsetof(PkSshKeySet, Key3Len), offsetof(PkSshKeySet, Key4Len)};
uint8_t* KeyLength(PkSshKeySet* r, uint8_t key) { return reinterpret_cast<uint8_t*>(r) + kLengthAt[key - 1]; }
uint8_t* KeyText(PkSshKeySet* r, uint8_t key) { return KeyLength(r, key) + 2; }
uint16_t KeyMask(uint8_t key) { return static_cast<uint16_t>(0x02u << (key - 1)); }

bool ValidSlot(uint8_t user, uint8_t key) {
  if (user < 2 || user > 16) {
    ACCESSOR_TRACE_ERROR("Invalid User Index specified, expected 2 -16\n\n");
    return false;
  }
  if (key < 1 || key > 4) {
    ACCESSOR_TRACE_ERROR("Invalid Key Index specified, expected 1 -4\n\n");
    return false;
  }
  return true;
}

// One key slot written: the selector 0, the key's length (little-endian) and its mask bit.
AccessorStatus SendKey(PkSshKeySet* record, uint8_t user, uint8_t key, size_t length, uint32_t* word) {
  record->Selector = 0;
  uint8_t* len = KeyLength(record, key);
  len[0] = static_cast<uint8_t>(length & 0xFF);
  len[1] = static_cast<uint8_t>(length >> 8);
  if (QorIpmiCall<&QorIpmi::setQorPKSSH>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, user, KeyMask(key), record, word) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}

}  // namespace

AccessorStatus PKSSHKeyFileUpload(uint8_t user, uint8_t key, const char* path, uint32_t* controllerStatus) {
  StatusWord word(controllerStatus);
  if (path == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!ValidSlot(user, key)) return ACCESSOR_INVALID;
  if (AccessorStatus rc = HostFileCheck(kAccessorUnit, path, kLongestFile, ACCESSOR_TOO_LONG)) return rc;
  TransferBuffer<PkSshKeySet> record;
  if (!record) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  size_t length = 0;
  if (AccessorStatus rc = HostFileRead(kAccessorUnit, path, KeyText(record.get(), key), kKeyRoom, &length)) return rc;
  return SendKey(record.get(), user, key, length, word.get());
}

// An empty text is sent as a key of length 0.
AccessorStatus PKSSHKeyTextUpload(uint8_t user, uint8_t key, const char* keyText, uint32_t* controllerStatus) {
  StatusWord word(controllerStatus);
  if (keyText == nullptr) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!ValidSlot(user, key)) return ACCESSOR_INVALID;
  const size_t length = strlen(keyText);
  if (length >= kKeyRoom) return ACCESSOR_FAIL(ACCESSOR_TOO_LONG);
  TransferBuffer<PkSshKeySet> record;
  if (!record) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  memcpy(KeyText(record.get(), key), keyText, length);
  return SendKey(record.get(), user, key, length, word.get());
}

// The stored length, never more than the slot's room; a key that does not fit the output gives 2.
AccessorStatus PKSSHKeyView(char* out, uint16_t size, uint8_t user, uint8_t key, uint32_t* controllerStatus) {
  StatusWord word(controllerStatus);
  if (out == nullptr || size < kKeyRoom) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  if (!ValidSlot(user, key)) return ACCESSOR_INVALID;
  TransferBuffer<PkSshKeySet> record;
  if (!record) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  if (QorIpmiCall<&QorIpmi::getQorPKSSH>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, user, record.get(), word.get()) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  const uint8_t* len = KeyLength(record.get(), key);
  size_t length = static_cast<size_t>(len[0] | (len[1] << 8));
  if (length > kKeyRoom) length = kKeyRoom;
  if (length + 1 > size) return ACCESSOR_FAIL(ACCESSOR_INVALID);
  memcpy(out, KeyText(record.get(), key), length);
  out[length] = '\0';
  return ACCESSOR_OK;
}

AccessorStatus PKSSHKeyDelete(uint8_t user, uint8_t key, uint32_t* controllerStatus) {
  StatusWord word(controllerStatus);
  if (!ValidSlot(user, key)) return ACCESSOR_INVALID;
  TransferBuffer<PkSshKeySet> record;
  if (!record) return ACCESSOR_FAIL(ACCESSOR_NO_MEMORY);
  record->Selector = key;
  if (QorIpmiCall<&QorIpmi::setQorPKSSH>(g_pQorIpmi, QOR_IPMI_COMMAND_FAILED, user, 0x01u, record.get(), word.get()) != 0)
    return ACCESSOR_FAIL(ACCESSOR_FAILED);
  return ACCESSOR_OK;
}
