#include "sim_extcfg_groups.h"

#include <map>

namespace qorsim {
namespace {

using F = SimGroupField;
constexpr uint8_t kSshKeys = 0x2B;
constexpr F Num(uint8_t width, uint16_t mask) { return {F::Number, width, mask, F::Both}; }
constexpr F Txt(uint16_t mask, uint8_t lengthWidth = 1) { return {F::Text, lengthWidth, mask, F::Both}; }
constexpr F ReadOnlyNum(uint8_t width) { return {F::Number, width, 0, F::ReadOnly}; }
constexpr F ReadOnlyText() { return {F::Text, 1, 0, F::ReadOnly}; }
constexpr F ReadFiller(uint8_t width) { return {F::Filler, width, 0, F::ReadOnly}; }
constexpr F WriteFiller(uint8_t width) { return {F::Filler, width, 0, F::WriteOnly}; }
// Carried in both layouts, never applied (the controller sets it itself).
constexpr F Reported(F field) { return {field.kind, field.width, field.mask, F::ReadOnlyApplied}; }

std::vector<F> Ipv6Ext() {
  std::vector<F> f = {Num(1, 0x1),   Txt(0x2),     Txt(0x4),  Num(1, 0x8),     Num(1, 0x10),
                      Reported(Txt(0x20)), Reported(Txt(0x40)), Num(1, 0x80), Txt(0x100), Txt(0x200),
                      WriteFiller(6),
                      // read layout only: a 16-byte run (prefix lengths of extended address 2 and of
                      // the link-local address at bytes 1 and 2), then 13 addresses {prefix, text}
                      ReadFiller(1), ReadOnlyNum(1), ReadOnlyNum(1), ReadFiller(13)};
  for (int k = 3; k <= 15; ++k) {
    f.push_back(ReadOnlyNum(1));
    f.push_back(ReadOnlyText());
  }
  return f;
}

const std::map<uint8_t, std::vector<F>>& Lists() {
  static const std::map<uint8_t, std::vector<F>> lists = {
      // NIC link settings (fixed record, six bytes).
      {0x02, {Num(1, 0x1), Num(1, 0x2), Num(1, 0x4), Num(1, 0x8), Num(1, 0x10), Num(1, 0x20)}},
      // LAN tuning (fixed record, nine u32).
      {0x03, {Num(4, 0x1), Num(4, 0x2), Num(4, 0x4), Num(4, 0x8), Num(4, 0x10), Num(4, 0x20), Num(4, 0x40),
              Num(4, 0x80), Num(4, 0x100)}},
      // SNMP agent (packed): enable, the communities for reading and for writing.
      {0x05, {Num(1, 0x1), Txt(0x2), Txt(0x4)}},
      // E-mail alert destination, each index alike (packed).
      {0x08, {Num(1, 0x1), Txt(0x2), Txt(0x4)}},
      // DNS (packed).
      {0x06, {Num(1, 0x1), Num(4, 0x2), Num(4, 0x4), Num(1, 0x8), Txt(0x10), Num(1, 0x20), Txt(0x40)}},
      // Virtual media (packed; bit 0x800 selects nothing).
      {0x0E, {Num(1, 0x1), Num(1, 0x2), Num(1, 0x4), Num(2, 0x8), Num(1, 0x10), Num(2, 0x20), Num(1, 0x40),
              Txt(0x80), Txt(0x100), Num(1, 0x200), Num(1, 0x400), Num(1, 0x1000)}},
      // NIC teaming (packed).
      {0x18, {Num(1, 0x1), Num(1, 0x2), Num(4, 0x4), Txt(0x8), Num(1, 0x10), Num(4, 0x20), Num(4, 0x40),
              Num(4, 0x80), Num(1, 0x100)}},
      // IPv6 (packed; the read layout carries more than the write layout).
      {0x20, Ipv6Ext()},
      // Console redirection (fixed, twelve bytes).
      {0x0D, {Num(1, 0x1), Num(1, 0x2), Reported(Num(1, 0x4)), Num(2, 0x8), Num(1, 0x10), Num(1, 0x20), Num(2, 0x40),
              Num(1, 0x80), Num(1, 0x100), Num(1, 0x200)}},
      // Firmware version and the TFTP update settings (packed).
      {0x10, {Txt(0x1), Txt(0x2), Num(1, 0x4), Num(4, 0x8), Txt(0x10), Txt(0x20), Txt(0x40)}},
      // Time zone (fixed, five bytes).
      {0x19, {Num(4, 0x1), Num(1, 0x2)}},
      // IPv6 URL (packed).
      {0x23, {Txt(0x1)}},
      // Network share of virtual media (packed; the share name has a u16 length).
      {0x27, {Num(1, 0x1), Num(1, 0x2), Txt(0x4), Txt(0x8), Txt(0x10, 2)}},
      // Remote syslog (packed; three servers with u16 lengths).
      {0x28, {Num(1, 0x1), Num(2, 0x2), Txt(0x4, 2), Txt(0x8, 2), Txt(0x10, 2)}},
      // SSH, telnet, web server and console redirection (fixed; active sessions reported only).
      {0x0A, {Num(1, 0x1), Num(1, 0x2), Reported(Num(1, 0x4)), Num(4, 0x8), Num(2, 0x10)}},
      {0x0B, {Num(1, 0x1), Num(1, 0x2), Reported(Num(1, 0x4)), Num(4, 0x8), Num(2, 0x10), Num(1, 0x20)}},
      {0x0C, {Num(1, 0x1), Num(1, 0x2), Reported(Num(1, 0x4)), Num(4, 0x8), Num(2, 0x10), Num(2, 0x20)}},
      {0x0D, {Num(1, 0x1), Num(1, 0x2), Reported(Num(1, 0x4)), Num(2, 0x8), Num(1, 0x10), Num(1, 0x20),
              Num(2, 0x40), Num(1, 0x80), Num(1, 0x100), Num(1, 0x200)}},
      // Serial shell (packed).
      {0x11, {Num(1, 0x1), Num(1, 0x2), Num(1, 0x4), Num(4, 0x8), Num(4, 0x10), Num(1, 0x20), Txt(0x40),
              Num(4, 0x80), Txt(0x100)}},
      // Command service, SMTP server and drive (packed).
      {0x12, {Num(1, 0x1), Num(4, 0x2), Num(1, 0x4), Num(4, 0x8), Txt(0x10), Txt(0x20), Num(1, 0x40)}},
      // Client address range and login-failure blocking (fixed).
      {0x13, {Num(1, 0x1), Num(4, 0x2), Num(4, 0x4), Num(1, 0x8), Num(1, 0x10), Num(4, 0x20), Num(4, 0x40)}},
      // Configuration and local console-redirection disable flags (fixed).
      {0x1D, {Num(1, 0x1), Num(1, 0x2)}},
      {0x1E, {Num(1, 0x1), Num(1, 0x2)}},
      // IPsec policies 1-16 and IKE policies 1-4 (packed).
      {0x21, {Txt(0x1), Txt(0x2), Num(1, 0x4), Num(2, 0x8), Num(1, 0x10), Num(2, 0x20), Num(1, 0x40),
              Num(2, 0x80), Num(1, 0x100), Num(1, 0x200), Num(4, 0x400), Txt(0x800), Num(1, 0x1000),
              Num(4, 0x2000)}},
      {0x22, {Txt(0x1), Txt(0x2), Num(1, 0x4), Num(2, 0x8), Num(1, 0x10), Num(1, 0x20), Num(1, 0x40),
              Num(1, 0x80), Num(1, 0x100)}},
      // Smart-card logon (packed).
      {0x25, {Num(1, 0x1), Num(1, 0x2)}},
      // The controller privilege of users 0-16 (fixed, one u32).
      {0x04, {Num(4, 0x1)}},
      // Certificate-signing request settings (packed).
      {0x09, {Num(4, 0x1), Txt(0x2), Txt(0x4), Txt(0x8), Txt(0x10), Txt(0x20), Txt(0x40), Txt(0x80)}},
      // Active Directory (packed): field 2 travels as a length and as many zero bytes; fields 6 and 7
      // are one byte each without a place in the record.
      {0x07, {Num(1, 0x1), Num(4, 0x2), Txt(0x4), Txt(0x8), Txt(0x10), Num(1, 0x20), Num(1, 0x40), Num(1, 0x80),
              Num(1, 0x100), Txt(0x200), Txt(0x400), Txt(0x800), Txt(0x1000), Txt(0x2000), Txt(0x4000),
              Num(1, 0x8000)}},
      // Directory server look-up (packed).
      {0x2D, {Num(1, 0x1), Num(1, 0x2), Txt(0x4), Num(1, 0x8), Txt(0x10)}},
      // LDAP (packed; the server and the search filter have u16 lengths).
      {0x29, {Num(1, 0x1), Txt(0x2, 2), Num(2, 0x4), Txt(0x8), Txt(0x10), Txt(0x20), Num(1, 0x40), Txt(0x80),
              Txt(0x100), Txt(0x200, 2), Num(1, 0x400)}},
      // User domains 1-40, standard-schema AD role groups 1-5, LDAP role groups 1-5 (packed).
      {0x24, {Txt(0x1)}},
      {0x1B, {Txt(0x1), Txt(0x2), Num(4, 0x4)}},
      {0x2A, {Txt(0x1, 2), Num(4, 0x2)}},
      // SSH keys of users 2-16 (packed): the selector byte, then four keys with u16 lengths. A write
      // with bit 0x0001 deletes the key its selector names (see SimGroupApplyWrite).
      {kSshKeys, {Num(1, 0x1), Txt(0x2, 2), Txt(0x4, 2), Txt(0x8, 2), Txt(0x10, 2)}},
  };
  return lists;
}

bool InLayout(const F& f, bool readLayout) {
  if (f.layout == F::ReadOnly) return readLayout;
  if (f.layout == F::WriteOnly) return !readLayout;
  return true;
}

// Splits data into one value per field of the layout; missing bytes read as zero.
bool Parse(const std::vector<F>& fields, bool readLayout, const std::string& data, std::vector<std::string>* out) {
  size_t at = 0;
  auto take = [&](size_t n) {
    std::string bytes = at < data.size() ? data.substr(at, n) : std::string();
    bytes.resize(n, '\0');
    at += n;
    return bytes;
  };
  out->assign(fields.size(), std::string());
  for (size_t i = 0; i < fields.size(); ++i) {
    const F& f = fields[i];
    if (!InLayout(f, readLayout)) continue;
    if (f.kind == F::Text) {
      std::string length = take(f.width);
      size_t n = static_cast<uint8_t>(length[0]) | (f.width == 2 ? static_cast<uint8_t>(length[1]) << 8 : 0);
      (*out)[i] = take(n);
    } else {
      (*out)[i] = take(f.width);
    }
  }
  return true;
}

std::string Serialize(const std::vector<F>& fields, const std::vector<std::string>& values) {
  std::string data;
  for (size_t i = 0; i < fields.size(); ++i) {
    const F& f = fields[i];
    if (!InLayout(f, true)) continue;
    if (f.kind == F::Text) {
      const size_t n = values[i].size();
      data.push_back(static_cast<char>(n & 0xFF));
      if (f.width == 2) data.push_back(static_cast<char>(n >> 8));
      data += values[i];
    } else {
      std::string v = values[i];
      v.resize(f.width, '\0');
      data += v;
    }
  }
  return data;
}

}  // namespace

const std::vector<SimGroupField>* SimGroupFieldList(uint8_t token) {
  auto it = Lists().find(token);
  return it == Lists().end() ? nullptr : &it->second;
}

std::optional<std::string> SimGroupApplyWrite(uint8_t token, const std::string& stored, const std::string& write,
                                              uint16_t mask) {
  const auto* fields = SimGroupFieldList(token);
  if (fields == nullptr) return write;
  std::vector<std::string> now, sent;
  Parse(*fields, true, stored, &now);
  if (!Parse(*fields, false, write, &sent)) return std::nullopt;
  for (size_t i = 0; i < fields->size(); ++i)
    if ((*fields)[i].applied() && (mask & (*fields)[i].mask)) now[i] = sent[i];
  if (token == kSshKeys) {
    // A delete empties the key the selector names; the stored first byte reads as ready (1).
    const uint8_t key = sent[0].empty() ? 0 : static_cast<uint8_t>(sent[0][0]);
    if ((mask & 0x1) && key >= 1 && key <= 4) now[key].clear();
    now[0] = std::string(1, '\x01');
  }
  return Serialize(*fields, now);
}

std::string SimGroupZeroData(uint8_t token) {
  const auto* fields = SimGroupFieldList(token);
  if (fields == nullptr) return {};
  std::vector<std::string> none;
  Parse(*fields, true, std::string(), &none);
  return Serialize(*fields, none);
}

std::string SimGroupWithField(uint8_t token, const std::string& data, uint16_t maskBit, const std::string& bytes) {
  const auto* fields = SimGroupFieldList(token);
  if (fields == nullptr) return data;
  std::vector<std::string> values;
  Parse(*fields, true, data, &values);
  for (size_t i = 0; i < fields->size(); ++i)
    if ((*fields)[i].mask == maskBit) values[i] = bytes;
  return Serialize(*fields, values);
}

std::string SimGroupFieldOf(uint8_t token, const std::string& data, uint16_t maskBit) {
  const auto* fields = SimGroupFieldList(token);
  if (fields == nullptr) return {};
  std::vector<std::string> values;
  Parse(*fields, true, data, &values);
  for (size_t i = 0; i < fields->size(); ++i)
    if ((*fields)[i].mask == maskBit && (*fields)[i].kind != SimGroupField::Filler) return values[i];
  return {};
}

}  // namespace qorsim
