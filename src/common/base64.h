// Base64 decoding with the standard alphabet ("A"-"Z", "a"-"z", "0"-"9", "+", "/") and '=' as the
// pad character, as the controller sends certificates and debug answers.
//
// Rules: the input length must be a multiple of 4 (an empty input gives 0 bytes); the output length
// is three bytes per group of four characters, less one for each '=' among the last two characters,
// and must not exceed outSize. Each group gives 24 bits, first character in the top six; '=' and any
// character outside the alphabet count as zero (no error). Bytes are written high byte first and
// never past the output length.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint32_t kBase64Failed = 0xFFFFFFFF;

// 0 with *outLength set, or kBase64Failed for a null argument, a length that is not a multiple of 4
// or an output longer than outSize (then nothing is written).
uint32_t base64_decode(const char* in, size_t inLength, uint8_t* out, size_t outSize, size_t* outLength);
