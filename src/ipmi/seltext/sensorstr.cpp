// SEL text library, lower layer: SDR attributes and names, name clean-up, sensor type names and the
// number, search and date helpers. Record reads are driven by one layout row per SDR record type.
#include <cstring>

#include "seltext/seltext.h"

// Decodes raw SDR bytes into attribute values and readable names, and supplies the text helpers
// around that work. An attribute or name read wraps the record in a SdrView, picks a SdrLayout by
// the record's type byte, and then reads only through that bounded view. A name read copies the ID
// string out and finishes in CSSCleanProbeName, which runs the two word tables in order with
// FindSubString. CSSFindEntitySDRRecord is built on the attribute reads and walks the repository
// through the caller's callbacks. The tables are constant and scratch buffers live on the stack,
// so calls share no changing state.
const char* const g_SensorTypesTable[45] = {
    "Unknown",        "Temperature",   "Voltage",        "Current",       "Fan",
    "Intrusion",      "Secure Mode",   "Processor",      "Power Supply",  "Power Unit",
    "Cooling Unit",   "Other Units",   "Memory",         "Drive Slot",    "Memory Resize",
    "Post",           "Event Log",     "Watchdog",       "System Event",  "Critical Event",
    "Button",         "Module",        "Micro Controller", "Add-in Card", "Chassis",
    "Chip Set",       "Other FRU",     "Cable",          "Terminator",    "System Boot",
    "Boot Error",     "OS Event",      "OS Stop",        "Slot ",         "ACPI",
    "Watchdog",       "Platform",      "Presence",       "ASIC Monitor",  "LAN",
    "Health",         "Battery",       "Session Audit",  "Version Change", "FRU",
};

// The index is the entity ID, so rows must keep their places: 0x07 is "system board" and the last
// one, 0x42 (66), is "baseboard". Repeated texts such as "reserved" hold their slots.
const char* const g_EntityTable[67] = {
    "unspecified", "other", "unspecified", "processor", "disk area", "peripheral bay",
    "system management module", "system board", "memory area", "processor module", "power supply",
    "add-in card", "front panel", "back panel", "power system", "drive backplane",
    "internal expansion", "other system board", "processor board", "power unit", "power module",
    "power management", "chassis back panel", "chassis", "sub-chassis", "chassis board",
    "disk drive bay", "peripheral bay", "device bay", "fan", "cooling unit", "cable",
    "memory device", "system management software", "system firmware", "operating system",
    "system bus", "group", "out-of-band", "external environment", "battery", "server",
    "connectivity switch", "processor/memory module", "I/O module", "processor I/O module",
    "management controller firmware", "IPMI channel", "PCI bus", "PCIe bus", "SCSI bus",
    "SATA/SAS bus", "processor bus", "real time clock", "system firmware", "air inlet",
    "reserved", "reserved", "reserved", "reserved", "reserved", "reserved", "reserved", "reserved",
    "air inlet", "processor", "baseboard",
};
// Must equal the number of rows above; an index is valid while it is below this value.
const uint32_t g_EntityTableSize = 67;

const char g_FanReduntant[] = "Fan Redundancy";
const char g_PSReduntant[] = "PS Redundancy";

// Order matters, because CSSCleanProbeName tries the words from first to last. "FAN " stands
// before "FAN" so that "FAN 1" becomes "1"; with the short form first, a leading blank would
// remain.
const char* const badStrings[31] = {
    "FAN ",     "FAN",      " Upgrade", " FAIL",    "CMOS ",   "ROMB ",   " Over Volt", " Cable",
    "Cable ",   " Presence", "Presence", "_PRES_N", " Battery", "Battery ", "Battery",   "BATTERY",
    " PRES",    " Temp ",   "Temp ",    " Temp",    "Temp",    "TEMP ",   "TEMP ",      " RPM",
    " Pres",    " Cbl",     " Status",  "Status",   " LAN",    "PSU ",    " Gain",
};

// Matching is case-sensitive, which is why one word appears in several spellings. Rows are tried
// in order, each on the text the earlier rows left behind.
const CSSReplaceText replaceText[33] = {
    {"Machine", "machine"},
    {"Protocol", "protocol"},
    {"HEATSINK", "heatsink"},
    {"Heatsink", "heatsink"},
    {"HeatSink", "heatsink"},
    {"Planar", "planar"},
    {"Bus ", "bus "},
    {"FailSafe", "fail-safe"},
    {"Fail Safe", "fail-safe"},
    {"Ambient", "ambient"},
    {"System Board", "system board"},
    {" Init", " initialization"},
    {" Redun", " redundancy"},
    {"Redun ", "redundancy "},
    {"Memory", "memory"},
    {"Mem ", "memory "},
    {"MEM ", "memory "},
    {"Adapt", "adaptor"},
    {"Adapt ", "adaptor"},
    {"ADAPT", "adaptor"},
    {"Storage", "storage"},
    {"Stor ", "storage "},
    {"STOR ", "storage "},
    {" Err", " error"},
    {"Err ", "error "},
    {"PERR", "parity error"},
    {"Chk", "check"},
    {"Mezz ", "mezzanine card "},
    {"MEZ ", "mezzanine card "},
    {"MEZZ2_FAB_B", "mezzanine card B1"},
    {"MEZZ4_FAB_B", "mezzanine card B2"},
    {"MEZZ1_FAB_C", "mezzanine card C1"},
    {"MEZZ3_FAB_C", "mezzanine card C2"},
};

const char* const g_WeekdayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const g_MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Weekday shift for each month, January first, used by CSLFSELUnixToCTime. The January and
// February values rely on the year having been lowered by one beforehand.
const uint8_t g_MonthDayOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};

namespace {

// Where an attribute lives in one record type: a byte (and mask), or a constant when byte is 0.
struct SdrField {
  // Offset from the start of the record header; since 0 selects the constant, byte 0 itself cannot
  // be described by a field.
  uint8_t byte;
  uint8_t mask;
  uint8_t constant;
};
constexpr SdrField At(uint8_t byte, uint8_t mask = 0xFF) { return {byte, mask, 0}; }
constexpr SdrField Const(uint8_t value) { return {0, 0, value}; }
constexpr SdrField kNone = Const(0);

constexpr unsigned kAttrCodes = 19;

// One row per record type: the attribute codes 0-18 and where the ID string is.
struct SdrLayout {
  uint8_t recordType;  // 0 for the row of every other type
  SdrField attr[kAttrCodes];
  bool hasName;
  bool oemName;  // length = record length - 3 (as u16), text from nameStart
  // Offset of the type/length byte; unused (0) for rows with oemName set or without a name.
  uint8_t nameLengthByte;
  uint8_t nameStart;
};

// Codes 1-5 (conversion factors) read the same bytes whatever the type.
#define QOR_SDR_FACTORS At(25), At(27), At(26), At(24), At(29)

// The attribute lists are positional: the entry's index is the attribute code, so inserting one
// shifts the meaning of those after it. Code 6 is the entity ID and code 7 its instance, found at
// bytes 8 and 9 in sensor records but at 12 and 13 in type 0x11.
constexpr SdrLayout kSdrLayouts[] = {
    {0x01,
     {At(3), QOR_SDR_FACTORS, At(8), At(9), At(13), At(12), Const(1), At(5), At(18), At(19), At(46),
      At(7), At(20), At(21), At(22)},
     true, false, 47, 48},
    {0x02,
     {At(3), QOR_SDR_FACTORS, At(8), At(9), At(13), At(12), At(23, 0x0F), At(5), At(18), At(19),
      At(30), At(7), At(20), At(21), At(22)},
     true, false, 31, 32},
    {0x08,
     {At(3), QOR_SDR_FACTORS, At(5), At(6), kNone, kNone, Const(1), kNone, kNone, kNone, kNone, kNone,
      kNone, kNone, kNone},
     false, false, 0, 0},
    {0x11,
     {At(3), QOR_SDR_FACTORS, At(12), At(13), kNone, kNone, Const(1), kNone, kNone, kNone, kNone,
      kNone, kNone, kNone, kNone},
     true, false, 15, 16},
    {0x12,
     {At(3), QOR_SDR_FACTORS, kNone, kNone, kNone, kNone, Const(1), kNone, kNone, kNone, kNone, kNone,
      kNone, kNone, kNone},
     true, false, 15, 16},
    {0xC0,
     {At(3), QOR_SDR_FACTORS, kNone, kNone, kNone, kNone, Const(1), kNone, kNone, kNone, kNone, kNone,
      kNone, kNone, kNone},
     true, true, 0, 10},
    {0x00,
     {At(3), QOR_SDR_FACTORS, kNone, kNone, kNone, kNone, Const(1), kNone, kNone, kNone, kNone, kNone,
      kNone, kNone, kNone},
     false, false, 0, 0},
};
#undef QOR_SDR_FACTORS

const SdrLayout& LayoutOf(uint8_t recordType) {
  for (const SdrLayout& layout : kSdrLayouts)
    if (layout.recordType == recordType) return layout;
  // The last row is the fallback for types without their own row, so the 0x00 row has to stay at
  // the end of the table.
  return kSdrLayouts[sizeof(kSdrLayouts) / sizeof(kSdrLayouts[0]) - 1];
}

// A record's bytes as far as it states them: 5 header bytes plus its length byte, and never more
// than the scratch copy a converter wrote. Bytes beyond read as 0.
class SdrView {
 public:
  // Without a converter the view points straight into the record; with one it points into scratch.
  // Either memory must outlive the view. The converter is not told the scratch size, so it must
  // keep within the size constants of the header.
  SdrView(const SDRRecord* record, CSLFSdrConverterFn converter, uint8_t* scratch,
          unsigned scratchSize) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    unsigned limit = 0xFFFF;
    if (converter != nullptr) {
      // Zeroing first means that bytes the converter leaves untouched read as 0, not as old stack
      // contents.
      std::memset(scratch, 0, scratchSize);
      converter(record, scratch);
      bytes = scratch;
      limit = scratchSize;
    }
    bytes_ = bytes;
    size_ = 5;  // the header is always there
    // Byte 4 counts the bytes after the five-byte header. A length of 43 gives 48 readable bytes,
    // offsets 0 to 47; with a 64-byte scratch a length of 100 would give 105 and is cut to 64.
    if (limit > 4) size_ = 5u + bytes[4];
    if (size_ > limit) size_ = limit;
  }
  uint8_t operator[](unsigned offset) const { return offset < size_ ? bytes_[offset] : 0; }
  uint8_t Type() const { return (*this)[3]; }

 private:
  const uint8_t* bytes_;
  unsigned size_;
};

uint8_t ReadField(const SdrView& view, const SdrField& field) {
  if (field.byte == 0) return field.constant;
  return static_cast<uint8_t>(view[field.byte] & field.mask);
}

uint8_t Attribute(const SdrView& view, uint8_t code) {
  // Guards the array index, since the code comes directly from the caller.
  if (code >= kAttrCodes) return 0;
  return ReadField(view, LayoutOf(view.Type()).attr[code]);
}

}  // namespace

uint8_t CSSSDRGetAttribute(const SDRRecord* record, uint8_t code, CSLFSdrConverterFn converter) {
  if (record == nullptr) return 0;
  // 64 bytes are enough for attributes: the highest offset in the layout table is 46.
  uint8_t scratch[kCssAttrScratchSize];
  SdrView view(record, converter, scratch, sizeof(scratch));
  return Attribute(view, code);
}

int CSSGetProbeName(const SDRRecord* record, uint32_t /*unused*/, char* out, uint16_t outSize,
                    CSLFSdrConverterFn converter) {
  if (record == nullptr || out == nullptr) return 1;
  uint8_t scratch[kCssNameScratchSize];
  SdrView view(record, converter, scratch, sizeof(scratch));
  // Done before the type and length checks, so those failures leave an empty string for a caller
  // that ignores the status.
  if (outSize > 0) out[0] = '\0';
  const SdrLayout& layout = LayoutOf(view.Type());
  if (layout.recordType == 0 || !layout.hasName) return 1;
  // An OEM name's length follows from the record length: 20 gives 17 characters. A length byte
  // below 3 wraps to 65533 or more, which the fit test below rejects for ordinary buffer sizes.
  // Other types keep the length in the low five bits, so 0xC8 means 8 characters.
  uint16_t length = layout.oemName ? static_cast<uint16_t>(view[4] - 3)
                                   : static_cast<uint16_t>(view[layout.nameLengthByte] & 0x1F);
  // Equality fails too, because the NUL needs a byte of its own.
  if (length >= outSize) return 2;
  // Offsets past the end of the view yield 0, so a name that claims more than the record holds
  // simply ends early.
  for (uint16_t i = 0; i < length; ++i) out[i] = static_cast<char>(view[layout.nameStart + i]);
  out[length] = '\0';
  // The clean-up refuses sizes of 256 and above, so callers must pass at most 255 even when a
  // larger buffer exists.
  return CSSCleanProbeName(out, outSize);
}

// Makes one pass over each table and handles only the first occurrence of each entry. "Inlet Temp"
// becomes "Inlet": " Temp " and "Temp " do not match, then " Temp" takes the word together with
// its leading blank.
int CSSCleanProbeName(char* text, uint16_t bufferSize) {
  if (text == nullptr || bufferSize >= 256) return 2;
  if (text[0] == '\0') return 0;
  int result = 0;
  for (const char* word : badStrings) {
    char* at = const_cast<char*>(FindSubString(text, word));
    if (at == nullptr) continue;
    size_t wordLength = std::strlen(word);
    if (std::strlen(text) - wordLength >= bufferSize) {
      result = 2;
      continue;
    }
    // The regions overlap, hence memmove; the extra byte carries the NUL along.
    std::memmove(at, at + wordLength, std::strlen(at + wordLength) + 1);
  }
  if (result == 2) return 2;
  // Removing words can use up the entire name, for example "Status"; an empty name counts as
  // success.
  if (text[0] == '\0') return 0;
  for (const CSSReplaceText& pair : replaceText) {
    char* at = const_cast<char*>(FindSubString(text, pair.from));
    if (at == nullptr) continue;
    size_t fromLength = std::strlen(pair.from);
    size_t toLength = std::strlen(pair.to);
    // Tests the length after replacement, leaving room for the NUL. "Mem 1" turns into "memory 1",
    // 5 - 4 + 7 = 8 characters, and so needs a buffer of at least 9. A row that does not fit is
    // skipped and later rows still run.
    if (std::strlen(text) - fromLength + toLength >= bufferSize) {
      result = 2;
      continue;
    }
    // The tail moves before the new word is copied in; the other way round, a longer replacement
    // would overwrite the characters that follow.
    std::memmove(at + toLength, at + fromLength, std::strlen(at + fromLength) + 1);
    std::memcpy(at, pair.to, toLength);
  }
  return result;
}

const char* CSSGetSensorTypeStr(uint8_t sensorType, uint8_t eventType) {
  // The upper bound is the last index of g_SensorTypesTable. Type 0 goes to the switch instead,
  // where an event type of 0x70 or above makes it "OEM" and a lower one "Unknown".
  if (sensorType >= 0x01 && sensorType <= 0x2C) {
    // Event type 0x0B reports redundancy states, so fans and power supplies get a redundancy name
    // in place of the plain sensor name.
    if (eventType == 0x0B) {
      if (sensorType == 0x04) return g_FanReduntant;
      if (sensorType == 0x08) return g_PSReduntant;
      return g_SensorTypesTable[sensorType];
    }
    if (eventType == 0x70) return "Removable Flash Media";
    return g_SensorTypesTable[sensorType];
  }
  switch (sensorType) {
    case 0xC0: return "Performance status";
    case 0xC1: return eventType <= 0x6F ? "Port Calibration" : "OEM";
    case 0xC2: return "Non Fatal IO Group";
    case 0xC3: return "Fatal IO Group";
    case 0xC4: return "Upgrade";
    case 0xC5: return "Key Management";
    case 0xC6: return "Chassis Group";
    case 0xC7: return "Memory Riser";
    default: return eventType >= 0x70 ? "OEM" : g_SensorTypesTable[0];
  }
}

// Returns the first match in repository order. The pointer comes from the callbacks and stays
// owned by whoever supplies the records; the cookie is handed to them unchanged.
SDRRecord* CSSFindEntitySDRRecord(CSLFFirstSdrFn first, CSLFNextSdrFn next,
                                  CSLFSdrConverterFn converter, const SDRRecord* record,
                                  void* cookie) {
  if (first == nullptr || next == nullptr || record == nullptr) return nullptr;
  uint8_t entity = CSSSDRGetAttribute(record, 6, converter);
  uint8_t instance = CSSSDRGetAttribute(record, 7, converter);
  for (SDRRecord* candidate = first(cookie); candidate != nullptr; candidate = next(candidate, cookie)) {
    // The type test comes first, so records of other types are dismissed after a single attribute
    // read.
    if (CSSSDRGetAttribute(candidate, 0, converter) == 0x11 &&
        CSSSDRGetAttribute(candidate, 6, converter) == entity &&
        CSSSDRGetAttribute(candidate, 7, converter) == instance)
      return candidate;
  }
  return nullptr;
}

const char* FindSubString(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) return nullptr;
  // Tested before the empty text, so an empty pattern matches even in an empty text.
  if (pattern[0] == '\0') return text;
  if (text[0] == '\0') return nullptr;
  return std::strstr(text, pattern);
}

// The divisor must not be 0, and the most negative dividend must not be divided by -1. Dividing -7
// by 2 gives quotient -3 and remainder -1.
CSSLongDivResult CSSLongDiv(int64_t dividend, int64_t divisor) {
  int64_t quotient = dividend / divisor;
  return {quotient, dividend - divisor * quotient};
}

// The flag alone decides the sign character: -5 without it is written as "5". The caller's buffer
// needs up to 66 bytes, for a sign, 64 binary digits and the NUL.
int CSSlongToAscii(int64_t value, char* out, int32_t radix, int32_t negative) {
  if (out == nullptr) return 0;
  out[0] = '\0';
  if (radix < 2 || radix > 36) return 0;
  int length = 0;
  if (negative) out[length++] = '-';
  // Digits of the magnitude, least significant first; unsigned so the most negative value works.
  uint64_t rest = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  int start = length;
  // The body runs at least once, so a value of 0 still yields the digit "0".
  do {
    unsigned digit = static_cast<unsigned>(rest % static_cast<uint64_t>(radix));
    rest /= static_cast<uint64_t>(radix);
    out[length++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
  } while (rest != 0);
  // Puts the digits in reading order. Starting at the first digit keeps a leading '-' in place.
  for (int i = start, j = length - 1; i < j; ++i, --j) {
    char c = out[i];
    out[i] = out[j];
    out[j] = c;
  }
  out[length] = '\0';
  return length;
}

// Stops at the first character that is not a digit, so "  -12ab" gives -12, and a second sign as
// in "--5" gives 0.
int64_t CSSAsciiToLong(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ') ++text;
  bool minus = false;
  if (*text == '+' || *text == '-') minus = *text++ == '-';
  uint64_t value = 0;  // wraps silently: there is no overflow check
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<uint64_t>(*text - '0');
  return static_cast<int64_t>(minus ? 0 - value : value);
}

int CSLFSELUnixToCTime(const char* in, char* out) {
  if (in == nullptr || out == nullptr) return 1;
  out[0] = '\0';
  // A text that is no date (or too short to be one, or with a month outside 1-12) is copied.
  auto copyUnchanged = [&] {
    std::memmove(out, in, std::strlen(in) + 1);
    return 0;
  };
  if (in[0] < '0' || in[0] > '9') return copyUnchanged();
  // Fourteen characters reach through the seconds, so the fixed-offset copies below stay inside
  // the text.
  if (std::strlen(in) < 14) return copyUnchanged();
  // The widest field has four characters, which leaves the fifth byte of part as the NUL that ends
  // the number.
  auto field = [&](int at, int width) {
    char part[5] = {};
    std::memcpy(part, in + at, static_cast<size_t>(width));
    return CSSAsciiToLong(part);
  };
  int64_t year = field(0, 4), month = field(4, 2), day = field(6, 2);
  if (month < 1 || month > 12) return copyUnchanged();
  // January and February count as part of the previous year, so that a leap day falls at the end
  // of the counted year.
  int64_t y = month <= 2 ? year - 1 : year;
  // Gives 0 for Sunday. For 29 February 2024, y is 2023 and the sum is 2023 + 505 - 20 + 5 + 3 +
  // 29 = 2545, which leaves 4, Thursday.
  int64_t w = (y + y / 4 - y / 100 + y / 400 + g_MonthDayOffsets[month - 1] + day) % 7;
  // Year 0000 with month 01 and day 00 makes the sum -1, and C++ keeps that sign in the remainder;
  // without this step the table index would be negative.
  if (w < 0) w += 7;
  char text[32];
  std::memcpy(text, g_WeekdayNames[w], 3);
  text[3] = ' ';
  std::memcpy(text + 4, g_MonthNames[month - 1], 3);
  text[7] = ' ';
  std::memcpy(text + 8, in + 6, 2);
  text[10] = ' ';
  std::memcpy(text + 11, in, 4);
  text[15] = ' ';
  std::memcpy(text + 16, in + 8, 2);
  text[18] = ':';
  std::memcpy(text + 19, in + 10, 2);
  text[21] = ':';
  std::memcpy(text + 22, in + 12, 2);
  text[24] = '\0';
  // 24 characters and the NUL, so out must hold at least 25 bytes, or the whole input when the
  // text is copied unchanged.
  std::memcpy(out, text, 25);
  return 0;
}
