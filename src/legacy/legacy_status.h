// Statuses of the legacy command handlers and their shared routines. They are the legacy set's own
// values; some share a number with a QorctlStatus of the local shell but not its meaning.
#pragma once
#include <cstdint>

using QorctlLegacyStatus = uint32_t;

enum : QorctlLegacyStatus {
  LEGACY_SUCCESS = 0,
  LEGACY_FAILED = 1,
  LEGACY_SYNTAX = 2,            // syntax or usage error, invalid value, refused after its message
  LEGACY_NO_INSTANCE = 3,       // no resources for an object-manager instance
  LEGACY_UNKNOWN_GROUP = 4,
  LEGACY_UNKNOWN_OBJECT = 5,    // also a value rejected by validation
  LEGACY_NOT_INDEXED = 6,       // an index for a plain group (object display)
  LEGACY_NO_MEMORY = 7,         // no memory for an output buffer
  LEGACY_NOT_FOUND = 8,         // object, user, index or SD card does not exist
  LEGACY_PRIVILEGE = 9,
  LEGACY_NOT_SUPPORTED = 11,    // controller type or interface
  LEGACY_RULE = 12,             // refused by a configuration rule
  LEGACY_NO_FREE_INDEX = 13,
  LEGACY_DUPLICATE = 14,
  LEGACY_TIMEOUT = 15,
  LEGACY_FILE_OPEN = 17,        // configuration file cannot be opened
  LEGACY_IN_USE = 18,
  LEGACY_OUT_OF_MEMORY = 503,   // coredump
  LEGACY_MEMVOL_REPORTED = 1000,  // SD card or partition failure already described by its provider
};
