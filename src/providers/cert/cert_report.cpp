/*
 * Turns a certificate report into readable text and pulls a key text out of a parameter string.
 * CertWriteReport splits a private copy of the report into tokens, tries each against the serial
 * number, the two section markers and then kCertItems, and sends what matches through
 * BoundedOutput. BoundedOutput keeps the write position between calls, so lines follow one another
 * until the buffer is full. MePkSshNvPairListGetLongValue stands apart and scans its input
 * directly, because its value may hold commas and "=".
 */
#include "cert_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "nvpair.h"
#include "tracelog.h"

void BoundedOutput::Append(const char* format, ...) {
  if (size_ == 0 || used_ + 1 >= size_) return;
  va_list args;
  va_start(args, format);
  const int n = vsnprintf(out_ + used_, size_ - used_, format, args);
  va_end(args);
  if (n < 0) {
    out_[used_] = '\0';
    return;
  }
  // vsnprintf returns the length it wanted, not what it wrote. With size_ 10 and used_ 4, n of 5
  // moves used_ to 9, while n of 6 was cut and also leaves 9, the place of the NUL; later calls
  // then return at once.
  used_ = static_cast<uint32_t>(n) < size_ - used_ ? used_ + static_cast<uint32_t>(n) : size_ - 1;
}

namespace {

// The report's items and their labels, in the order a token is tried.
struct CertItem {
  const char* name;
  // Passed to Append as the format, so it must hold exactly one %s.
  const char* label;
};
constexpr CertItem kCertItems[] = {
    {"C", "Country Code (CC)        : %s\n"},
    {"ST", "State (S)                : %s\n"},
    {"L", "Locality (L)             : %s\n"},
    {"O", "Organization (O)         : %s\n"},
    {"OU", "Organizational Unit (OU) : %s\n"},
    {"CN", "Common Name (CN)         : %s\n"},
    {"notBefore", "\nValid From               : %s\n"},
    {"notAfter", "Valid To                 : %s\n"},
};

bool ItemValue(const char* token, const char* name, char (&value)[64]) {
  return NvPairListGetValue(token, name, sizeof value, value) == 0;
}

}  // namespace

void CertWriteReport(const char* report, bool headers, char* out, uint32_t size) {
  BoundedOutput output(out, size);
  // strtok_r writes NULs into its text, so it works on a copy; a null report becomes empty and
  // yields no tokens.
  std::string work = report != nullptr ? report : "";
  char* save = nullptr;
  // "subject= /C=US/CN=host" gives the tokens "subject= ", "C=US" and "CN=host".
  for (char* token = strtok_r(work.data(), "/\n", &save); token != nullptr; token = strtok_r(nullptr, "/\n", &save)) {
    char value[64];
    if (ItemValue(token, "serial", value)) {
      if (headers)
        output.Append("Serial Number            : %s\n", value);
      else
        output.Append("%s\n", value);
    } else if (strstr(token, "subject=") != nullptr) {
      if (headers) output.Append("\nSubject Information:\n");
    } else if (strstr(token, "issuer=") != nullptr) {
      if (headers) output.Append("\nIssuer Information:\n");
    } else {
      for (const CertItem& item : kCertItems) {
        if (!ItemValue(token, item.name, value)) continue;
        if (headers)
          output.Append(item.label, value);
        else
          output.Append("%s\n", value);
        break;
      }
    }
  }
}

uint32_t MePkSshNvPairListGetLongValue(const char* input, const char* name, uint32_t size, char* out) {
  QOR_TRACE_DEBUG("Parameter String = %s\n", input != nullptr ? input : "(null)");
  QOR_TRACE_DEBUG("Name = %s\n", name != nullptr ? name : "(null)");
  // The zero fill also supplies the ending NUL, since the memcpy below copies the characters
  // alone.
  if (out != nullptr && size != 0) memset(out, 0, size);
  if (input == nullptr || name == nullptr || out == nullptr || size == 0 || *input == '\0') return 4;
  const char* p = input;
  while (*p != '\0') {
    const char* itemName = p;
    while (*p != '\0' && *p != '=' && *p != ',') ++p;
    if (*p == ',') return 1;  // an item without "=" before the next one
    if (*p == '\0') break;
    const bool match = strncmp(itemName, name, static_cast<size_t>(p - itemName)) == 0;
    ++p;
    if (match) {
      QOR_TRACE_DEBUG("Parameter Found.........\n");
      const size_t length = strlen(p);
      // One byte stays for the NUL: size 1025 takes 1024 characters and refuses 1025.
      if (length > size - 1) return 3;
      memcpy(out, p, length);
      return 0;
    }
    while (*p != '\0' && *p != ',') {
      if (*p == '=') return 1;  // a second "=" inside another item's value
      ++p;
    }
    if (*p == ',') ++p;
  }
  return 4;
}
