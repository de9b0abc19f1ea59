// The string library's checks and conversions of outside text: address, name and e-mail checks,
// type validation for every type code, the IPv6 expansion, number and time conversions.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "strlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  std::string other = in.Line();  // second text of the comparisons and the character set
  std::string text = in.Rest();
  const char* t = text.c_str();

  (void)StrEqual(t, other.c_str());
  (void)StrEqualNoCase(t, other.c_str());
  (void)StrFind(t, other.c_str());
  (void)StrIsEmpty(t);
  (void)StrLength(t);
  (void)StrIsInCharacterDomain(t, other.c_str());
  (void)StrCharactersExist(t, other.c_str());
  (void)StrIsHexValue(t);
  (void)StrIsOctalValue(t);
  (void)StrIsNumeric(t);
  (void)StrIsAlphabetic(t);
  (void)StrIsAlphanumeric(t);
  (void)StrIsAlphanumericUnderScore(t);
  (void)StrIsDomainName(t);
  (void)StrIsBoolean(t);
  (void)StrIsIpAddress(t);
  (void)StrIsValidIPv6Address(t);
  (void)StrIsValidDomainName(t);
  (void)StrIsValidEmailAddress(t);

  // The expansion writes into exactly the room the header names.
  auto fields = std::make_unique<char[]>(STR_IPV6_FIELDS_LEN);
  if (StrExtractAddrFields(t, fields.get()) != 0 && memchr(fields.get(), '\0', STR_IPV6_FIELDS_LEN) == nullptr)
    abort();

  for (uint32_t type = 0; type <= 16; ++type) (void)StrValidateType(t, static_cast<StrValueType>(type));
  (void)StrIsUINT8(t);
  (void)StrIsINT8(t);
  (void)StrIsUINT16(t);
  (void)StrIsINT16(t);
  (void)StrIsUINT32(t);
  (void)StrIsINT32(t);
  (void)StrIsUINT64(t);
  (void)StrIsINT64(t);

  errno = 0;
  (void)StrToUINT8(t);
  (void)StrToUINT16(t);
  (void)StrToUINT32(t);
  (void)StrToUINT64(t);
  (void)StrToINT8(t);
  (void)StrToINT16(t);
  (void)StrToINT32(t);
  (void)StrToINT64(t);
  (void)StrToBoolean(t);
  uint32_t value = 0;
  (void)QORConvertSTRtoUINT32(t, &value);
  (void)XMLConvertSTRtoUINT32(t, &value);

  auto ip = std::make_unique<uint8_t[]>(4);
  (void)StrToIpAddress(t, ip.get(), 4);
  auto when = std::make_unique<char[]>(20);
  if (StrToDisplayTime(t, when.get(), 20) != 0 && memchr(when.get(), '\0', 20) == nullptr) abort();

  std::string copy = text;
  (void)StrToLower(copy.data());
  copy = text;
  (void)StrToUpper(copy.data());
  copy = text;
  (void)StrTrimLeft(copy.data());
  copy = text;
  (void)StrTrimRight(copy.data());
  return 0;
}
