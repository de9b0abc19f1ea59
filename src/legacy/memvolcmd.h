// What the SD-card and partition commands share: the decoding of a Memvol method status word into
// success or one printed message, and the reading of the card check's answer.
#pragma once
#include <cstdint>

#include "legacy_status.h"

// The message a method status word reports, or null when it means success: low 16 bits other than 0
// and 2 are a partition-service code (codes 1 to 8 have their own message, any other takes the last
// one); else high 16 bits other than 0 and 26 (in progress) are a card code ("Unknown error." for
// one the table does not hold).
const char* QorctlMemvolStatusMessage(uint32_t word);

// Prints the word's message (QorctlError) and returns 2, or returns 0 when the word means success.
QorctlLegacyStatus QorctlMemvolReport(uint32_t word);

// The check's answer ("Present" and "Enabled" items written into its input text) and method status.
// A word that reports a failure ends the command with its message (2); a word that decodes as
// success counts as 0. Then a missing item prints `failure`, "Present" 0 "SD card not present.",
// "Enabled" 0 "Memvol not enabled." (each 2). `needPresent` false: only "Enabled" is looked at.
// LEGACY_SUCCESS to go on.
QorctlLegacyStatus QorctlMemvolCheckAnswer(const char* answer, uint32_t methodStatus, const char* failure,
                                           bool needPresent);

// The room of the check's answer in its input text.
inline constexpr uint32_t kQorctlMemvolCheckSize = 64;
