// Serial command shell accessors: one group; the escape key and login command must fit the output.
#include "accessor_rows.h"
#include "qorext_records.h"
#include "services.h"

namespace {
// Reads and writes the serial command shell settings as text, all from one controller record. Each
// row ties a field of QorSerialShell and its own bit to the source kShell, and the row macros
// build most accessors from the rows. The escape key and the login command have hand-written
// getters that use AccessorRowGetFitting. SerialAccessorEntries lists everything by property name.
constexpr const char* kAccessorUnit = "serial";

// The rows below store the address of this source, so it has to be declared before them and live
// as long as they do.
constexpr AccessorSource kShell =
    AccessorGroupSource<&QorIpmi::getQorSerialShell, &QorIpmi::setQorSerialShell, QorSerialShell>();
using S = QorSerialShell;
// clang-format off
constexpr AccessorRow kEnabled   = ACC_FLAG(kShell, S, ConsoleEnabled, 0x1);
constexpr AccessorRow kShellType = ACC_UINT(kShell, S, ShellType, 0x2, 4, Number, kAccessorNoMax);
constexpr AccessorRow kRedirect  = ACC_FLAG(kShell, S, RedirectionEnabled, 0x4);
constexpr AccessorRow kIdle      = ACC_UINT(kShell, S, IdleTimeout, 0x8, 11, Number, kAccessorNoMax);
constexpr AccessorRow kBaud      = ACC_UINT(kShell, S, BaudRate, 0x10, 11, Number, kAccessorNoMax);
// The field, the accessors and the listed name share the negative sense, so nothing is inverted on
// the way: a set flag means disabled.
constexpr AccessorRow kAuthOff   = ACC_FLAG(kShell, S, AuthDisabled, 0x20);
// This row and kLogin name ACCESSOR_TOO_LONG as their status, and they get only a setter from the
// macros.
constexpr AccessorRow kEscKey    = ACC_TEXT(kShell, S, EscapeKey, 0x40, 0, 33, ACCESSOR_TOO_LONG);
constexpr AccessorRow kHistory   = ACC_UINT(kShell, S, HistorySize, 0x80, 11, Number, kAccessorNoMax);
// The bits double from row to row and reach 0x100 here, so a mask of eight bits would lose this
// field.
constexpr AccessorRow kLogin     = ACC_TEXT(kShell, S, LoginCommand, 0x100, 0, 130, ACCESSOR_TOO_LONG);
// clang-format on
}  // namespace

ROW_PAIR(SerialEnabled, SerialEnable, kEnabled)
ROW_PAIR(SerialGetShellType, SerialSetShellType, kShellType)
ROW_PAIR(SerialRedirectEnabled, SerialRedirectEnable, kRedirect)
ROW_PAIR(SerialGetIdleTimeout, SerialSetIdleTimeout, kIdle)
ROW_PAIR(SerialGetBaudRate, SerialSetBaudRate, kBaud)
ROW_PAIR(SerialAuthDisabled, SerialAuthDisable, kAuthOff)
ROW_SETTER(SerialSetEscKey, kEscKey)
ROW_PAIR(SerialGetHistBufferSize, SerialSetHistBufferSize, kHistory)
ROW_SETTER(SerialSetConsoleLoginCommand, kLogin)

AccessorStatus SerialGetEscKey(char* out, uint16_t size) { return AccessorRowGetFitting(kEscKey, kAccessorUnit, out, size); }
AccessorStatus SerialGetConsoleLoginCommand(char* out, uint16_t size) {
  return AccessorRowGetFitting(kLogin, kAccessorUnit, out, size);
}

// The property has no value that can be read.
AccessorStatus SerialGetMaxSessions(char*, uint16_t) { return ACCESSOR_NOT_DONE; }

std::span<const AccessorEntry> SerialAccessorEntries() {
  // MaxSessions has a null setter, so code walking the table must test the pointer before calling
  // it. The static storage keeps the returned span valid.
  static const AccessorEntry kEntries[] = {
      {"Enabled", SerialEnabled, SerialEnable},
      {"ShellType", SerialGetShellType, SerialSetShellType},
      {"RedirectEnabled", SerialRedirectEnabled, SerialRedirectEnable},
      {"MaxSessions", SerialGetMaxSessions, nullptr},
      {"IdleTimeout", SerialGetIdleTimeout, SerialSetIdleTimeout},
      {"BaudRate", SerialGetBaudRate, SerialSetBaudRate},
      {"AuthDisabled", SerialAuthDisabled, SerialAuthDisable},
      {"EscapeKey", SerialGetEscKey, SerialSetEscKey},
      {"HistBufSize", SerialGetHistBufferSize, SerialSetHistBufferSize},
      {"LoginCommand", SerialGetConsoleLoginCommand, SerialSetConsoleLoginCommand},
  };
  return kEntries;
}
