// SEL text library: callback registration and the conversion of a SEL record into its date,
// description and severity.
#include "seltext/seltext.h"

#include <cstring>

#include "seltext/selmessages.h"

// Turns a raw SEL record into a date, a description and a severity. CSLFSELEntryToStr is the entry
// point: it formats the date itself and hands the text to Describe, which finds the sensor's SDR,
// lets CSLFLookupEventMessage pick a template and severity, and fills the template through
// CSSFormatString. SDR access goes through the callbacks held in this shared variable, so
// CSLFAttach has to run first for sensor and entity names to appear. With no walkers set, the text
// is built from the record alone. Result 0 means success and 2 mostly means that a text did not
// fit.
CSLFCallbacks g_CslfCallbacks = {nullptr, nullptr, nullptr};

const char* const g_StatusTable[6] = {"Unknown", "Informational", "Normal", "Warning", "Critical", "Non-Recoverable"};
const char g_systemboot[] = "System Boot";
const char g_notApplicable[] = "Not Applicable";
const char g_OemEventRecord[] = "This is an OEM record.";
const char g_oemEvent[] = "An OEM diagnostic event has occurred.";
const int8_t g_DaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The struct is copied, so the caller's own may go away afterwards, but the functions it points to
// must stay callable. A null argument keeps the previous registration.
void CSLFAttach(const CSLFCallbacks* callbacks) {
  if (callbacks != nullptr) g_CslfCallbacks = *callbacks;
}

void CSLFDetach() {}

namespace {

// The SEL record's fields.
struct Sel {
  // Borrowed, not copied; the accessors read up to b[15], so at least 16 bytes must stay readable.
  const uint8_t* b;
  uint8_t RecordType() const { return b[2]; }
  // Least significant byte first: 01 00 00 20 gives 0x20000001. The cast keeps a top byte of 0x80
  // or more from being shifted into the sign bit of an int.
  uint32_t TimeStamp() const { return b[3] | (b[4] << 8) | (b[5] << 16) | (static_cast<uint32_t>(b[6]) << 24); }
  uint8_t Generator() const { return b[7]; }
  uint8_t SensorType() const { return b[10]; }
  uint8_t SensorNumber() const { return b[11]; }
  // Byte 12 holds two things: bit 7 is the direction and the low seven bits are the event type, so
  // 0x81 is a deassertion of type 0x01.
  bool Deassertion() const { return (b[12] & 0x80) != 0; }
  uint8_t EventType() const { return b[12] & 0x7F; }
  uint8_t Data1() const { return b[13]; }
  uint8_t Data2() const { return b[14]; }
  uint8_t Data3() const { return b[15]; }
  uint8_t Offset() const { return b[13] & 0x0F; }
};

// SDR attribute codes read here.
enum : uint8_t {
  kAttrType = 0, kAttrEntity = 6, kAttrInstance = 7, kAttrShareCount = 10, kAttrOwner = 11,
  kAttrReadableMask = 12, kAttrSensorNumber = 15,
};

// The library's own event types, assigned by the lookup.
enum : uint8_t {
  // These values lie above 0x7F, the largest type EventType() can return, so they cannot collide
  // with one from a record. The same value serves several sensor types because FindRow also
  // compares the sensor type.
  kEventSpare = 0xF1,       // memory spare, power supply failure kind, chassis intrusion, OS stop reason
  kEventMirror = 0xF2,      // memory mirror, processor voltage regulator
  kEventRaid = 0xF3,        // memory RAID
  kEventPsMismatch = 0xF6,  // power supply wattage mismatch
};

constexpr uint8_t kEntityProcessor = 0x03;

uint8_t Attr(const SDRRecord* sdr, uint8_t code) {
  return CSSSDRGetAttribute(sdr, code, g_CslfCallbacks.convertSdr);
}

bool Contains(const char* text, const char* word) { return std::strstr(text, word) != nullptr; }

// Memory redundancy: spare, mirror or RAID from the event data or the sensor's name.
uint8_t MemoryRedundancyType(const Sel& sel, const SDRRecord* sdr) {
  char name[kCslfNameSize] = "";
  if (sdr != nullptr) CSSGetProbeName(sdr, 0, name, sizeof(name), g_CslfCallbacks.convertSdr);
  // Each kind is tested by its data bit and then by name before the next kind, so the order sets
  // the priority. Data2 = 0x01 with "Spared" in the name gives spare, and Data2 = 0x03 with an
  // empty name gives RAID.
  if (sel.Offset() == 0 && (sel.Data1() & 0x80)) {
    if (sel.Data2() & 0x04) return kEventSpare;
    if (Contains(name, "Spared")) return kEventSpare;
    if (sel.Data2() & 0x02) return kEventRaid;
    if (Contains(name, "RAID")) return kEventRaid;
    if (sel.Data2() & 0x01) return kEventMirror;
    if (Contains(name, "Mirrored")) return kEventMirror;
    return 0x0B;
  }
  if (Contains(name, "Spared")) return kEventSpare;
  if (Contains(name, "RAID")) return kEventRaid;
  if (Contains(name, "Mirrored")) return kEventMirror;
  // The unchanged event type, so the record is looked up as an ordinary 0x0B event.
  return 0x0B;
}

// The specific table goes first so that its rows override the general ones. A row with too small
// an offsetCount is passed over and the search goes on. Callers rely on offsetCount being above
// the offset to index the messages within bounds.
const CSLFMessageIndexEntry* FindRow(uint8_t sensorType, uint8_t eventType, uint8_t offset) {
  for (uint8_t i = 0; i < g_SpecificTableSize; ++i) {
    const CSLFMessageIndexEntry& row = g_SpecificTable[i];
    if (row.sensorType == sensorType && row.eventType == eventType && row.offsetCount > offset) return &row;
  }
  for (uint8_t i = 0; i < g_GeneralTableSize; ++i) {
    const CSLFMessageIndexEntry& row = g_GeneralTable[i];
    if (row.eventType == eventType && row.offsetCount > offset) return &row;
  }
  return nullptr;
}

// "YYYYMMDDhhmmss.000000" of a time stamp in seconds since 1970.
void DateText(uint32_t t, char* out) {
  uint32_t second = t % 60, minute = (t / 60) % 60, hour = (t / 3600) % 24, days = t / 86400;
  // 1461 days are one four-year cycle including its leap day. For t = 0x20000001, days is 6213,
  // giving year 1986 and r = 369; the loop below then moves to 1987 with r = 4, which is January
  // 5.
  uint32_t year = 1970 + 4 * (days / 1461), r = days % 1461;
  while (r >= 365u + (year % 4 == 0 ? 1 : 0)) {
    r -= 365u + (year % 4 == 0 ? 1 : 0);
    ++year;
  }
  uint32_t month = 0;
  // Stops at 11, so December takes whatever days remain.
  for (; month < 11; ++month) {
    uint32_t length = static_cast<uint32_t>(g_DaysPerMonth[month]) + (month == 1 && year % 4 == 0 ? 1 : 0);
    if (r < length) break;
    r -= length;
  }
  const uint32_t fields[6] = {year, month + 1, r + 1, hour, minute, second};
  char* p = out;
  for (int i = 0; i < 6; ++i) {
    uint32_t v = fields[i];
    if (i == 0) {
      *p++ = static_cast<char>('0' + v / 1000 % 10);
      *p++ = static_cast<char>('0' + v / 100 % 10);
    }
    *p++ = static_cast<char>('0' + v / 10 % 10);
    *p++ = static_cast<char>('0' + v % 10);
  }
  // Eight bytes include the terminating null, so out needs 22 bytes in total.
  std::memcpy(p, ".000000", 8);
}

// A fixed text into the description when its length plus 1 is below the size.
int FixedText(char* out, uint16_t size, const char* text) {
  size_t length = std::strlen(text);
  // One byte more than the text and its null is required: the 22 characters of g_OemEventRecord
  // need a size of at least 24.
  if (length + 1 >= size) return 2;
  std::memcpy(out, text, length + 1);
  return 0;
}

// The sensor's SDR: a full or compact sensor record of the same owner whose sensor numbers cover
// the event's sensor number.
const SDRRecord* FindSensorSdr(const Sel& sel, void* cookie) {
  for (SDRRecord* sdr = g_CslfCallbacks.getFirstSdr(cookie); sdr != nullptr;
       sdr = g_CslfCallbacks.getNextSdr(sdr, cookie)) {
    uint8_t type = Attr(sdr, kAttrType);
    if (type != 0x01 && type != 0x02) continue;
    if (Attr(sdr, kAttrOwner) != sel.Generator()) continue;
    unsigned base = Attr(sdr, kAttrSensorNumber);
    // Only a compact record (0x02) covers a range of numbers. Base 0x30 with count 4 matches 0x30
    // to 0x33; a count of 0 matches nothing. The sum is unsigned int, so it does not wrap at 0xFF.
    unsigned count = type == 0x02 ? Attr(sdr, kAttrShareCount) : 1;
    if (base <= sel.SensorNumber() && sel.SensorNumber() < base + count) return sdr;
  }
  return nullptr;
}

// What the SDR says about the sensor, read before the walk moves on (a walked record is only valid
// until the next walker call).
struct SensorFacts {
  char sensorName[kCslfNameSize] = "";
  char entityName[kCslfNameSize] = "";
  // 0xFF means that the sensor number is not shared.
  uint8_t shareIndex = 0xFF;
  uint8_t entity = 0;
  uint8_t entityInstance = 0;  // of the SDR, for the FRU look-up
  uint8_t instance = 0;        // passed on to the detail text
};

// Prefers the name in a FRU locator record (0x11) with the same entity and instance, and falls
// back to the entity table. This restarts the SDR walk, so the caller's sensor record must not be
// used after the call.
int EntityName(SensorFacts& facts, void* cookie) {
  for (SDRRecord* sdr = g_CslfCallbacks.getFirstSdr(cookie); sdr != nullptr;
       sdr = g_CslfCallbacks.getNextSdr(sdr, cookie)) {
    if (Attr(sdr, kAttrType) == 0x11 && Attr(sdr, kAttrEntity) == facts.entity &&
        Attr(sdr, kAttrInstance) == facts.entityInstance)
      return CSSGetProbeName(sdr, 0, facts.entityName, sizeof(facts.entityName), g_CslfCallbacks.convertSdr);
  }
  // An entity beyond the table uses row 0.
  const char* name = g_EntityTable[facts.entity < g_EntityTableSize ? facts.entity : 0];
  if (std::strlen(name) > 62) return 2;
  std::strcpy(facts.entityName, name);
  return 0;
}

int Describe(const Sel& sel, char* description, uint16_t size, uint8_t* severity, void* cookie) {
  if (sel.RecordType() != 0x02) return FixedText(description, size, g_OemEventRecord);
  if (sel.EventType() == 0x7E) return FixedText(description, size, g_oemEvent);
  // These events carry a POST code in Data2 and bypass the message tables and the SDR.
  if (sel.SensorType() == 0x0F && sel.Offset() == 0x0F) {
    int rc = FixedText(description, size, CSSGetPostCodeString(sel.Data2(), severity));
    // Overrides the severity of the code's table row, since the condition has ended.
    if (sel.Deassertion()) *severity = 2;
    return rc;
  }
  char templ[kCslfTemplateSize] = "";
  uint16_t flags = 0;
  SensorFacts facts;
  const SDRRecord* sdr = nullptr;
  if (g_CslfCallbacks.getFirstSdr != nullptr && g_CslfCallbacks.getNextSdr != nullptr)
    sdr = FindSensorSdr(sel, cookie);
  if (sdr != nullptr) {
    if (int rc = CSLFLookupEventMessage(sel.b, sdr, &flags, severity, templ)) return rc;
    if (int rc = CSSGetProbeName(sdr, 0, facts.sensorName, sizeof(facts.sensorName), g_CslfCallbacks.convertSdr))
      return rc;
    // The position within the shared range: base 0x30 and event sensor 0x32 give 2.
    if (Attr(sdr, kAttrShareCount) > 1)
      facts.shareIndex = static_cast<uint8_t>(sel.SensorNumber() - Attr(sdr, kAttrSensorNumber));
    facts.entity = Attr(sdr, kAttrEntity);
    facts.entityInstance = Attr(sdr, kAttrInstance);
    // For these entities the detail text receives instance 0, while entityInstance keeps the real
    // value that EntityName must match.
    bool noInstance = facts.entity == 0x07 || facts.entity == 0x08 || facts.entity == 0x10;
    facts.instance = noInstance ? 0 : facts.entityInstance;
    if (int rc = EntityName(facts, cookie)) return rc;
  } else {
    if (int rc = CSLFLookupEventMessage(sel.b, nullptr, &flags, severity, templ)) return rc;
  }
  char detail[kCslfDetailSize];
  CSLFBuildEventDetail(sel.b, facts.sensorName, facts.shareIndex, facts.entityName, facts.instance, flags, detail);
  // A truncated description is reported as 2, although the shortened text is already in the
  // buffer.
  return CSSFormatString(description, size, templ, detail) != 0 ? 0 : 2;
}

}  // namespace

// Works in three steps: refine sensor type, event type and offset from the event data and SDR,
// find the row for them, then choose its assertion or deassertion text. sdr may be null, in which
// case the refinements that need it are skipped.
int CSLFLookupEventMessage(const uint8_t* record, const SDRRecord* sdr, uint16_t* flags, uint8_t* severity,
                           char templ[kCslfTemplateSize]) {
  Sel sel{record};
  uint8_t s = sel.SensorType(), e = sel.EventType(), o = sel.Offset(), mask = 0;
  if (s == 0x0C && e == 0x0B) {
    e = MemoryRedundancyType(sel, sdr);
  } else if (s == 0x08 && e == 0x6F) {
    if (o == 1 && (sel.Data1() & 0xF0) == 0x80) {
      e = kEventSpare;
      // The whole byte replaces the 4-bit offset, so it can exceed 15; FindRow rejects values the
      // row does not cover.
      o = sel.Data2();
    } else if (o == 6) {
      e = kEventPsMismatch;
      o = 0;
    } else if (sdr != nullptr && Attr(sdr, kAttrEntity) == kEntityProcessor) {
      e = kEventMirror;
    }
  } else if (s == 0x05 && o == 0 && (sel.Data1() & 0xC0) == 0x80) {
    e = kEventSpare;
  } else if (s == 0x20 && e == 0x6F && (sel.Data1() & 0xF0) == 0xA0) {
    e = kEventSpare;
    o = sel.Data3();
  }
  if (e == 0x01 && sdr != nullptr) {
    mask = Attr(sdr, kAttrReadableMask);
    // Threshold events of a 0x01 sensor on a processor are looked up under sensor type 0x07
    // instead.
    if (s == 0x01 && Attr(sdr, kAttrEntity) == kEntityProcessor) s = 0x07;
  }
  const CSLFMessageIndexEntry* row = FindRow(s, e, o);
  if (row == nullptr) {
    // severity is not written on this path, so the caller's initial value stands.
    const char* type = CSSGetSensorTypeStr(s, e);
    *flags = 0;
    if (std::strlen(type) + sizeof(": unknown event") > kCslfTemplateSize) return 2;
    std::strcpy(templ, type);
    std::strcat(templ, ": unknown event");
    return 0;
  }
  *flags = row->flags;
  unsigned index = 2u * o;
  if (sel.Deassertion()) {
    unsigned k = o;
    // A critical condition that ends while the non-critical threshold is readable returns to the
    // warning text, otherwise to the normal text.
    if (e == 0x01 && o == 2) k = (mask & 0x01) ? 2 : 0;
    // The same for offset 9 with mask bit 0x08: set gives index 19, clear gives index 1. Without
    // an SDR the mask is 0, so index 1 is used.
    if (e == 0x01 && o == 9) k = (mask & 0x08) ? 9 : 0;
    index = 2u * k + 1;
  }
  const CSLFMessageEntry& entry = row->messages[index];
  *severity = static_cast<uint8_t>(entry.severity & 0xFF);
  size_t length = std::strlen(entry.text);
  if (length + 1 > 255) return 2;
  std::memcpy(templ, entry.text, length + 1);
  return 0;
}

// Understands only "%s"; any other character after '%' is copied alone, so "%%" prints "%".
// Returns 1 when everything fitted and 0 when text was cut.
uint16_t CSSFormatString(char* out, uint16_t outSize, const char* format, const char* argument) {
  if (out == nullptr) return outSize;
  if (outSize == 0) return 0;
  size_t length = 0;
  bool cut = false;
  auto put = [&](char c) {
    // Keeps one byte free for the terminating null.
    if (length + 1 < outSize) out[length++] = c;
    else cut = true;
  };
  for (const char* p = format; p != nullptr && *p != '\0'; ++p) {
    if (*p != '%') {
      put(*p);
      continue;
    }
    char next = p[1];
    if (next == '\0') break;  // a final '%' is dropped
    ++p;
    if (next != 's') {
      put(next);
      continue;
    }
    if (argument == nullptr) continue;
    // Dropping the following character avoids a double space: "A %s B" becomes "A B".
    if (argument[0] == '\0') {
      // "%s" and the character after it go, unless the placeholder ends the template.
      if (p[1] != '\0') ++p;
      continue;
    }
    for (const char* a = argument; *a != '\0'; ++a) put(*a);
  }
  out[length] = '\0';
  return cut ? 0 : 1;
}

// The first matching row wins. Without a match severity is left untouched, and the text is the
// default error for codes from 0x80 up, otherwise that of row 0.
const char* CSSGetPostCodeString(uint8_t code, uint8_t* severity) {
  for (uint8_t i = 0; i < g_PostMessagesSize; ++i) {
    if (static_cast<uint8_t>(g_PostMessages[i].code & 0xFF) == code) {
      if (severity != nullptr) *severity = static_cast<uint8_t>(g_PostMessages[i].severity & 0xFF);
      return g_PostMessages[i].text;
    }
  }
  return (code & 0x80) ? g_defaultPostError : g_PostMessages[0].text;
}

int CSLFSELEntryToStr(const SELEntryRecord* record, uint32_t /*unused*/, char* date, const uint16_t* dateSize,
                      char* description, const uint16_t* descriptionSize, uint8_t* severity, void* cookie) {
  // The severity reported for a null record, and whenever no table supplies one.
  uint8_t level = 2;
  if (record == nullptr) {
    if (severity != nullptr) *severity = level;
    return 0;
  }
  Sel sel{record->bytes};
  if (date != nullptr && dateSize != nullptr) {
    if (*dateSize < kCslfMinDateSize) return 2;
    uint32_t t = sel.TimeStamp();
    // Record types from 0xE0 up carry no time stamp, so those bytes must not be read as a date.
    if (sel.RecordType() >= 0xE0) std::strcpy(date, g_notApplicable);
    else if (t >= 0x20000001u && t <= 0x7FFFFFFFu) DateText(t, date);
    else std::strcpy(date, g_systemboot);
  }
  if (description != nullptr && descriptionSize != nullptr) {
    // On failure the function returns before severity is written, but date may already be filled.
    if (int rc = Describe(sel, description, *descriptionSize, &level, cookie)) return rc;
  }
  if (severity != nullptr) *severity = level;
  return 0;
}
