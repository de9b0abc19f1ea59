// SDR and SEL fixtures for the SEL text library: records are allocated to exactly 5 + their length
// byte, so a read past a record's end shows under AddressSanitizer.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDRRecord;

namespace sdrfix {

class Sdr {
 public:
  // A record of the type with a body of `body` bytes (the length byte), all zero.
  Sdr(uint8_t type, size_t body) : size_(5 + body), bytes_(new uint8_t[5 + body]()) {
    bytes_[0] = 0x01;
    bytes_[2] = 0x51;
    bytes_[3] = type;
    bytes_[4] = static_cast<uint8_t>(body);
  }
  Sdr& Set(size_t offset, uint8_t value) {
    if (offset < size_) bytes_[offset] = value;
    return *this;
  }
  Sdr& Set(std::initializer_list<std::pair<size_t, uint8_t>> values) {
    for (auto [offset, value] : values) Set(offset, value);
    return *this;
  }
  // Writes an ID string: type/length byte (8-bit ASCII form, 0xC0 | length) and the text.
  Sdr& Name(size_t lengthByte, const std::string& text, uint8_t typeBits = 0xC0) {
    Set(lengthByte, static_cast<uint8_t>(typeBits | (text.size() & 0x1F)));
    for (size_t i = 0; i < text.size(); ++i) Set(lengthByte + 1 + i, static_cast<uint8_t>(text[i]));
    return *this;
  }
  SDRRecord* get() const { return reinterpret_cast<SDRRecord*>(bytes_.get()); }
  // Lower-case hex of the bytes, as the stand-in's "sdr" value holds records.
  std::string Hex() const {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size_; ++i) {
      text += digits[bytes_[i] >> 4];
      text += digits[bytes_[i] & 0x0F];
    }
    return text;
  }
  size_t size() const { return size_; }

 private:
  size_t size_;
  std::unique_ptr<uint8_t[]> bytes_;
};

// Record shapes: a body just long enough for the name.
inline Sdr FullSensor(const std::string& name) { return std::move(Sdr(0x01, 43 + name.size()).Name(47, name)); }
inline Sdr CompactSensor(const std::string& name) { return std::move(Sdr(0x02, 27 + name.size()).Name(31, name)); }
inline Sdr FruLocator(const std::string& name, uint8_t entity, uint8_t instance) {
  return std::move(Sdr(0x11, 11 + name.size()).Name(15, name).Set({{12, entity}, {13, instance}}));
}
inline Sdr McLocator(const std::string& name) { return std::move(Sdr(0x12, 11 + name.size()).Name(15, name)); }
inline Sdr EntityAssociation(uint8_t entity, uint8_t instance) {
  return std::move(Sdr(0x08, 11).Set({{5, entity}, {6, instance}}));
}

// A repository walked through the library's first/next callbacks; the cookie must come back.
struct Repository {
  std::vector<const Sdr*> records;
  int walks = 0;
  static SDRRecord* First(void* cookie) {
    auto* self = static_cast<Repository*>(cookie);
    ++self->walks;
    return self->records.empty() ? nullptr : self->records[0]->get();
  }
  static SDRRecord* Next(SDRRecord* previous, void* cookie) {
    auto* self = static_cast<Repository*>(cookie);
    for (size_t i = 0; i + 1 < self->records.size(); ++i)
      if (self->records[i]->get() == previous) return self->records[i + 1]->get();
    return nullptr;
  }
};

// A full sensor record as the SEL conversion looks it up: owner 0x20, sensor number, entity and
// instance, sensor and event type.
inline Sdr Sensor(const std::string& name, uint16_t id, uint8_t number, uint8_t entity, uint8_t instance,
                  uint8_t sensorType, uint8_t eventType) {
  return std::move(FullSensor(name).Set({{0, static_cast<uint8_t>(id)}, {1, static_cast<uint8_t>(id >> 8)},
                                         {5, 0x20}, {7, number}, {8, entity}, {9, instance},
                                         {12, sensorType}, {13, eventType}}));
}

inline std::string HexText(const std::array<uint8_t, 16>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 0x0F];
  }
  return text;
}

// A 16-byte SEL system event record.
inline std::array<uint8_t, 16> SelEvent(uint8_t sensorType, uint8_t eventType, uint8_t data1,
                                        uint8_t data2 = 0xFF, uint8_t data3 = 0xFF) {
  std::array<uint8_t, 16> r{};
  r[2] = 0x02;
  r[7] = 0x20;
  r[9] = 0x04;
  r[10] = sensorType;
  r[12] = eventType;
  r[13] = data1;
  r[14] = data2;
  r[15] = data3;
  return r;
}

}  // namespace sdrfix
