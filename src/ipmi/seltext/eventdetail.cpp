// SEL text library: the detail text that fills a template's "%s" — the maker's data of the event
// where the sensor type has a rule for it, else the entity name, instance, sensor name and share index.
#include <cstring>

#include "seltext/seltext.h"

// Bytes 7-8 hold the maker's IANA number 48615 little-endian; byte 5 is the naming variant.
CSLFDecodingMethod g_DecodingMethod = {{0, 0x20, 0, 0, 0, 2, 0, 0xE7, 0xBD, 0, 1, 0, 0, 0, 0, 0}};

namespace {

// 48615 is 0xBDE7, which is the bytes 0xE7 0xBD as the default decoding method stores them.
constexpr uint16_t kMakerIana = 48615;
// Compared with byte 5 of the decoding method. The default there is 2, so the version texts are on
// and the alternate memory naming is off until CSLFSetDecodingMethod changes it.
constexpr uint8_t kAlternateMemoryNaming = 81;
constexpr uint8_t kVersionTextsVariant = 2;

// SEL record bytes read here.
enum : unsigned { kSelSensorType = 10, kSelEventType = 12, kSelData1 = 13, kSelData2 = 14, kSelData3 = 15 };

// Evaluated on each call, so a changed decoding method takes effect at once. It guards the memory
// and PCI locations; the other rules don't ask.
bool MakerDecoding() {
  return static_cast<uint16_t>(g_DecodingMethod.bytes[7] | (g_DecodingMethod.bytes[8] << 8)) ==
         kMakerIana;
}
uint8_t NamingVariant() { return g_DecodingMethod.bytes[5]; }

// A bounded text in a caller's buffer: appends are cut at capacity - 1, never past it.
class Text {
 public:
  // Empties the buffer straight away, so a function that returns early after creating a Text
  // leaves an empty string and not old contents.
  Text(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {
    if (capacity_ > 0) buffer_[0] = '\0';
  }
  // The + 1 keeps room for the terminator: with capacity 4, "abcdef" is stored as "abc". Null text
  // adds nothing, and the buffer is terminated after each call.
  Text& Add(const char* text) {
    for (; text != nullptr && *text != '\0' && length_ + 1 < capacity_; ++text) buffer_[length_++] = *text;
    if (capacity_ > 0) buffer_[length_] = '\0';
    return *this;
  }
  Text& Add(char c) {
    char one[2] = {c, '\0'};
    return Add(one);
  }
  // 24 characters are enough for a signed 64-bit decimal, which needs at most 20 plus the
  // terminator.
  Text& Number(int64_t value) {
    char digits[24];
    CSSlongToAscii(value, digits, 10, value < 0);
    return Add(digits);
  }
  // Lets a rule withdraw a half-built text, so that the caller sees an empty result and falls back
  // to the names.
  Text& Clear() {
    length_ = 0;
    if (capacity_ > 0) buffer_[0] = '\0';
    return *this;
  }
  bool Empty() const { return length_ == 0; }

 private:
  char* buffer_;
  size_t capacity_;
  size_t length_ = 0;
};

// A borrowed view of one SEL record, which must have all 16 bytes because the accessors read up to
// byte 15. sensorName may be null.
struct Event {
  const uint8_t* sel;
  const char* sensorName;
  uint8_t instance;
  uint8_t Type() const { return sel[kSelSensorType]; }
  // The top bit is the event direction in IPMI, so assertion and deassertion are treated alike.
  uint8_t EventType() const { return sel[kSelEventType] & 0x7F; }
  uint8_t Data1() const { return sel[kSelData1]; }
  uint8_t Data2() const { return sel[kSelData2]; }
  uint8_t Data3() const { return sel[kSelData3]; }
  // The low nibble of the first data byte is the event offset and the high nibble tells how the
  // other two bytes are used: 0xA6 has offset 6 and passes HighNibbleA.
  uint8_t Offset() const { return Data1() & 0x0F; }
  bool HighNibbleA() const { return (Data1() >> 4) == 0xA; }
};

void Processor(const Event& e, char* buffer) {
  // Data byte 2 is a bit mask of processors. The zero check is also what guarantees that the
  // search below ends.
  if (!(e.Data1() & 0x80) || e.Data2() == 0) return;
  Text out(buffer, kCslfDetailSize);
  int cpu = 1;
  while (!(e.Data2() & (1u << (cpu - 1)))) ++cpu;
  if (e.EventType() == 0x07) {
    const char* name = e.sensorName != nullptr ? e.sensorName : "";
    // The text after "CPU" in the sensor name is kept and the number goes in between: "CPU Temp"
    // with mask 0x04 becomes "CPU 3 Temp".
    const char* cpuWord = FindSubString(name, "CPU");
    out.Add("CPU ").Number(cpu).Add(cpuWord != nullptr ? cpuWord + 3 : name);
  } else if (e.EventType() == 0x6F) {
    out.Number(cpu);
  }
}

void Memory(const Event& e, char* out) { CSLFGetMemoryLocation(out, e.Data1(), e.Data2(), e.Data3()); }

void Pci(const Event& e, char* out) { CSLFGetPciLocation(out, e.Data1(), e.Data2(), e.Data3()); }

// One partner of a version mismatch: value (bits 7-5) and number (bits 4-0, 0x1F for none).
bool VersionPartner(uint8_t data, bool first, Text& out) {
  // 0x23 splits into value 1 and number 3, giving "between BMC 3" as first partner and "BMC3" as
  // second. A value above 4 returns false before anything is written.
  unsigned value = data >> 5, n = data & 0x1F;
  bool number = n != 0x1F;
  if (value > 4) return false;
  if (first) out.Add("between ");
  switch (value) {
    case 0: out.Add("system BIOS "); if (number) out.Add("in slot ").Number(n); break;
    case 1: out.Add(first ? "BMC " : "BMC"); if (number) out.Number(n); break;
    case 2: out.Add("Corvane "); if (number) out.Add("in slot ").Number(n); break;
    case 3: out.Add(first ? "EMX " : "EMX"); if (number) out.Number(n); break;
    default: out.Add("NIC "); if (number) out.Number(n); break;
  }
  return true;
}

void VersionChange(const Event& e, char* buffer) {
  if (NamingVariant() != kVersionTextsVariant || !e.HighNibbleA()) return;
  Text out(buffer, kCslfDetailSize);
  // Offset 3 names two partners: data bytes 0x02 and 0x24 give "between system BIOS in slot 2 and
  // BMC4". If the second one is unknown, the whole text is withdrawn.
  if (e.Offset() == 3) {
    if (!VersionPartner(e.Data2(), true, out)) return;
    out.Add(" and ");
    if (!VersionPartner(e.Data3(), false, out)) out.Clear();
  } else if ((e.Data2() & 0x0F) == 2) {
    out.Add("between BMC Firmware ");
    if ((e.Data3() & 0x0F) == 0) out.Add("and other hardware mismatch");
    else if ((e.Data3() & 0x0F) == 1) out.Add("and CPU mismatch");
  }
}

void Link(const Event& e, char* buffer) {
  if (!e.HighNibbleA()) return;
  Text out(buffer, kCslfDetailSize);
  // Offset 1 carries a PCI address: 0x1A in data byte 2 is device 3, function 2, and 0x85 in data
  // byte 3 is bus 5, as its top bit is masked off.
  if (e.Offset() == 1) {
    out.Add("bus ").Number(e.Data3() & 0x7F).Add(" device ").Number(e.Data2() >> 3);
    out.Add(" function ").Number(e.Data2() & 7);
  } else if (e.Offset() == 2 && (e.Data3() & 0x80)) {
    out.Add("mezzanine card ").Add((e.Data3() & 1) ? 'B' : 'C');
    unsigned kind = e.Data2() >> 6;
    if (kind == 1 || kind == 2) {
      // Converts a port number counted from 1 into a card number, with two or four ports per card.
      // With kind 1, data byte 3 of 0x83 is port 3: odd gives B, and (3 - 1) / 2 = 1 gives
      // "mezzanine card B2".
      unsigned divisor = kind == 1 ? 2 : 4;
      out.Add(static_cast<char>('1' + static_cast<uint8_t>((e.Data3() & 0x7F) - 1) / divisor));
    }
  } else if (e.Offset() == 2) {
    out.Add("embedded");
  }
}

void PowerSupply(const Event& e, char* buffer) {
  if (e.Offset() != 6 || e.instance == 0) return;
  Text out(buffer, kCslfDetailSize);
  out.Add("Power Supply ").Number(e.instance).Add(" is rated for ");
  // The rating is a 12-bit number, with data byte 2 on top and the high nibble of data byte 3
  // below: 0x2E and 0xE3 give 46 * 16 + 14 = 750.
  if (e.Data1() == 0xA6 && (e.Data3() & 0x0F) == 3) out.Number(e.Data2() * 16 + (e.Data3() >> 4));
  out.Add(" watts.");
}

void ChassisGroup(const Event& e, char* buffer) {
  // Data byte 2 is the high byte, so 0x01 and 0x02 give member 258. Member 0 writes nothing, which
  // leads to the fallback text.
  unsigned member = e.Data2() * 256u + e.Data3();
  if (member != 0) Text(buffer, kCslfDetailSize).Number(member);
}

// The maker's detail rules by sensor type, some for one offset only (or all offsets but one);
// a rule may build nothing.
constexpr int kAnyOffset = -1;
// kAnyOffset is -1, which no offset from 0 to 15 can equal, so it switches a condition off.
struct MakerRule {
  uint8_t sensorType;
  int offsetIs;
  int offsetIsNot;
  void (*build)(const Event&, char* out);
};
constexpr MakerRule kMakerRules[] = {
    {0x07, kAnyOffset, kAnyOffset, Processor},     // CPU number
    {0x0C, kAnyOffset, kAnyOffset, Memory},        // memory module
    {0x10, 0, kAnyOffset, Memory},                 // event log: memory logging disabled
    {0x13, kAnyOffset, kAnyOffset, Pci},           // critical interrupt
    {0xC3, kAnyOffset, kAnyOffset, Pci},           // fatal IO group
    {0xC2, kAnyOffset, 2, Pci},                    // non-fatal IO group
    {0x2B, kAnyOffset, kAnyOffset, VersionChange}, // mismatch partners
    {0xC1, kAnyOffset, kAnyOffset, Link},          // link and address
    {0x08, kAnyOffset, kAnyOffset, PowerSupply},   // rating
    {0xC6, kAnyOffset, kAnyOffset, ChassisGroup},  // group member
};

void MakerDetail(const Event& e, char* out) {
  for (const MakerRule& rule : kMakerRules) {
    // The first row with the sensor type decides, even when its offset condition then fails. A
    // second row for the same type would never be reached.
    if (rule.sensorType != e.Type()) continue;
    if (rule.offsetIs != kAnyOffset && e.Offset() != rule.offsetIs) return;
    if (rule.offsetIsNot != kAnyOffset && e.Offset() == rule.offsetIsNot) return;
    rule.build(e, out);
    return;
  }
}

}  // namespace

// Always leaves a terminated string in a non-null out. With all the name flags set, entity "Fan",
// instance 2, sensor "RPM" and share index 5 give "Fan 2 RPM 5"; without the entity name flag it
// is "2 RPM 5".
void CSLFBuildEventDetail(const uint8_t* sel, const char* sensorName, uint8_t shareIndex,
                          const char* entityName, uint8_t entityInstance, uint16_t flags,
                          char out[kCslfDetailSize]) {
  if (out == nullptr) return;
  out[0] = '\0';
  if (sel == nullptr) return;
  if (flags & kDetailMakerData) {
    MakerDetail(Event{sel, sensorName, entityInstance}, out);
    // An empty result is the only sign that no maker rule applied, so a rule must leave out empty
    // when it has nothing to say.
    if (out[0] != '\0') return;
  }
  Text text(out, kCslfDetailSize);
  // Instance 0 counts as no instance, just as 0xFF below counts as no share index.
  bool instance = (flags & kDetailEntityInstance) && entityInstance != 0;
  if (flags & kDetailEntityName) {
    text.Add(entityName);
    if (instance) {
      if (!text.Empty()) text.Add(' ');
      text.Number(entityInstance);
    }
  } else if (instance) {
    text.Number(entityInstance);
  }
  if ((flags & kDetailSensorName) && sensorName != nullptr && sensorName[0] != '\0') {
    // A separator goes in only after existing text, so the result never starts with a space when
    // earlier parts are absent.
    if (!text.Empty()) text.Add(' ');
    text.Add(sensorName);
  }
  if ((flags & kDetailShareIndex) && shareIndex != 0xFF) {
    if (!text.Empty()) text.Add(' ');
    text.Number(shareIndex);
  }
}

void CSLFGetMemoryLocation(char* out, uint8_t data1, uint8_t data2, uint8_t data3) {
  if (out == nullptr) return;
  Text text(out, kCslfDetailSize);
  if (!MakerDecoding()) return;
  unsigned card = data2 >> 4, bank = data2 & 0x0F, base = 0;
  bool alternate = NamingVariant() == kAlternateMemoryNaming;
  char bankText[16] = "";
  // Bits 7-6 tell whether data byte 2 is used and bits 5-4 whether data byte 3 is. Each must be
  // binary 10, so 0xA0 enables both.
  if ((data1 & 0xC0) == 0x80) {
    if (card < 8) text.Add("Memory Board ").Add(static_cast<char>('A' + card)).Add(' ');
    if (bank != 0x0F) {
      if (alternate) Text(bankText, sizeof(bankText)).Add("Bank ").Number(bank + 1);
      else base = bank * 8;
    }
  }
  if ((data1 & 0x30) != 0x20) return;
  if (alternate) {
    // Here data byte 3 is an index for one module, 2 giving "DIMM C", and not the bit mask it is
    // below.
    text.Add(bankText).Add("DIMM ").Add(static_cast<char>('A' + data3));
    return;
  }
  // The card value selects how many modules share a letter. With data bytes 0x91 and 0x03, card 9
  // gives 6 per letter and bank 1 a base of 8, so positions 8 and 9 become "DIMM_B3 and DIMM_B4".
  unsigned divisor = card == 9 ? 6 : card == 10 ? 8 : card == 11 ? 9 : 4;
  for (unsigned k = 0; k < 8; ++k) {
    if (!(data3 & (1u << k))) continue;
    unsigned i = base + k;
    if (card < 8 || card == 0x0F) {
      text.Add("DIMM").Number(i + 1);
    } else {
      if (!text.Empty()) text.Add(" and ");
      text.Add("DIMM_").Add(static_cast<char>('A' + i / divisor)).Number(i % divisor + 1);
    }
  }
}

void CSLFGetPciLocation(char* out, uint8_t data1, uint8_t data2, uint8_t data3) {
  if (out == nullptr) return;
  Text text(out, kCslfDetailSize);
  if (!MakerDecoding()) return;
  bool highNibbleA = (data1 >> 4) == 0xA;
  bool offset4 = (data1 & 0x80) && (data1 & 0x0F) == 4;
  // Other forms of data byte 1 leave the text empty. Offset 4 needs only the top bit set, the
  // remaining offsets the full high nibble 0xA.
  if (!highNibbleA && !offset4) return;
  // The top bit chooses the form: 0x83 gives "slot 3", while 0x03 with data byte 2 of 0x1A gives
  // "bus 3 device 3 function 2".
  if (data3 & 0x80) {
    text.Add("slot ").Number(data3 & 0x7F);
  } else {
    text.Add("bus ").Number(data3).Add(" device ").Number(data2 >> 3).Add(" function ").Number(data2 & 7);
  }
}

int CSLFGetDecodingMethod(CSLFDecodingMethod* out) {
  if (out == nullptr) return 1;
  *out = g_DecodingMethod;
  return 0;
}

// Replaces the process-wide method as a whole, without a lock, so later texts from any table
// follow it. To change one byte, get the current method first and pass it back modified.
int CSLFSetDecodingMethod(const CSLFDecodingMethod* in) {
  if (in == nullptr) return 1;
  g_DecodingMethod = *in;
  return 0;
}
