/*
 * Carries out power actions on the server and sends test e-mails and test traps, all through the
 * object manager of the execution context. A power request first reads the current state, answers
 * at once if there is nothing to do, and otherwise looks up the method in a table and invokes it.
 * Unless the interface is local, it then polls the state until the server arrives at the expected
 * one or the readings run out. The two alert tests check the index word before anything is sent,
 * and the trap test also looks at the trap's own settings first.
 */
#include "serveraction.h"

#include <argtable2.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cmdtable.h"
#include "execution_context.h"
#include "frame.h"
#include "objmgr.h"
#include "output.h"
#include "strlib.h"
#include "system.h"
#include "tracelog.h"
#include "usage.h"

// Each row maps a typed action to a method and its optional input; powercycle and hardreset share
// Reset and differ only in the input. The null row ends the search and has to stay last. The word
// powerstatus has no row because the handler answers it before the search.
const ServerActionEntry qorctlServeractionTable[5] = {
    {"powercycle", "Reset", "PowerCycle"},
    {"powerdown", "Stop", nullptr},
    {"powerup", "Start", nullptr},
    {"hardreset", "Reset", nullptr},
    {nullptr, nullptr, nullptr},
};

namespace {

constexpr const char* kSystemClass = "OEM_ZELKOR_System";
constexpr const char* kQorClass = "OEM_ZELKOR_QOR";
constexpr char kNoAction[] = "A server action command must be specified.";
constexpr char kTimeout[] = "Timeout while waiting for server to perform requested power action.";
// With a pause of 1000 ms after each unsuccessful reading, 30 readings give about 30 seconds of
// waiting, plus the time the readings take.
constexpr int kMaxReadings = 30;
constexpr uint32_t kReadingGapMs = 1000;
constexpr uint16_t kPowerRoom = 32;
constexpr unsigned kFirstIndex = 1, kLastIndex = 4;

// Set by QorctlServeractionInit and read by the handler's body; being file-level, they serve one
// parse at a time.
struct arg_str* serveraction_action;
struct arg_end* serveraction_end;
void* serveraction_table[2];

// Taking the array by reference keeps its size, so sizeof gives 32 and not the size of a pointer.
// The text is terminated even if the property fills the room, and on failure the caller gets the
// status to judge.
CimStatus ReadPower(QorctlExecutionContext* context, char (&state)[kPowerRoom]) {
  std::memset(state, 0, sizeof state);
  const CimStatus status = context->objMgr->GetProperty(context->handle, kSystemClass, "PowerStatus", sizeof state, state);
  state[kPowerRoom - 1] = '\0';
  return status;
}

// Exact comparison: any text other than ON, including an empty one, counts as not on.
bool IsOn(const char* state) { return std::strcmp(state, "ON") == 0; }

// Waits for the new power state: at most kMaxReadings readings, kReadingGapMs apart.
QorctlLegacyStatus WaitForPower(QorctlExecutionContext* context, const char* action) {
  const bool cycle = std::strcmp(action, "powercycle") == 0;
  // A powerdown waits for OFF, powerup and hardreset for ON. A powercycle starts with OFF and
  // changes its target later.
  const char* target = (cycle || std::strcmp(action, "powerdown") == 0) ? "OFF" : "ON";
  for (int reading = 1;; ++reading) {
    char state[kPowerRoom];
    const CimStatus status = ReadPower(context, state);
    // One failed reading ends the wait at once; there is no second try.
    if (status != CIM_SUCCESS) {
      QOR_TRACE_DEBUG("PowerStatus reading %d: status %u\n", reading, status);
      QorctlPrint("%s", kQorctlUnableMessage);
      return LEGACY_FAILED;
    }
    if (std::strcmp(state, target) == 0) {
      // For a powercycle, a match on OFF only moves the target. Readings of ON, OFF, ON go like
      // this: no match, the target becomes ON, then a match that ends the loop.
      if (!cycle || IsOn(state)) break;
      target = "ON";  // the cycle went through off: now wait for it to come back
    }
    // The pause also follows the last reading, so the timeout is reported after the 30th pause.
    // Both halves of a powercycle draw on the same count of readings.
    OSSleep(kReadingGapMs);
    if (reading == kMaxReadings) {
      QorctlError("%s", kTimeout);
      return LEGACY_TIMEOUT;
    }
  }
  QorctlPrint("Server power operation successful");
  return LEGACY_SUCCESS;
}

// The index word of the alert tests: decimal digits whose value is 1 to 4.
bool ValidAlertIndex(const char* text) {
  // The digit test comes first because strtoull by itself would also take leading spaces and a
  // sign.
  if (text == nullptr || StrIsNumeric(text) != 1) return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  // The errno test catches a number too large for the type, and the end pointer makes sure the
  // whole word was used. Only the value is compared, while callers send the word as typed.
  return errno == 0 && end != text && *end == '\0' && value >= kFirstIndex && value <= kLastIndex;
}

void IndexMessage() { QorctlError("Invalid index value. Only index values %d - %d are permitted.", kFirstIndex, kLastIndex); }

// TestEmail or TestTrap with "Index=<index as typed>".
CimStatus AlertTest(QorctlExecutionContext* context, const char* method, const char* index, uint32_t* methodStatus) {
  // A local string supplies a writable, zero-terminated buffer that lives until the call returns;
  // for index 2 it holds Index=2.
  std::string input = std::string("Index=") + index;
  *methodStatus = 0;
  return context->objMgr->InvokeMethod(context->handle, kQorClass, method, input.data(), 0, nullptr, methodStatus);
}

}  // namespace

void** QorctlServeractionInit(int* count) {
  // One action word is mandatory here (arg_str1), unlike the optional type word of qorreset.
  serveraction_action = arg_str1(nullptr, nullptr, "action", nullptr);
  serveraction_end = arg_end(kQorctlArgEndErrors);
  return QorctlFillOptionTable(serveraction_table, count, serveraction_action, serveraction_end);
}
void QorctlServeractionUninit(void** table, int count) { QorctlReleaseOptionTable(table, count); }

QorctlLegacyStatus QorctlServeraction(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // Checked before the frame so that a missing action gets its own message.
  if (argc < 2) {
    QorctlError("%s", kNoAction);
    return LEGACY_SYNTAX;
  }
  static constexpr QorctlOptionTable kOptions = {QorctlServeractionInit, QorctlServeractionUninit};
  return QorctlOptionFrame(kOptions, context, argc, argv, [&](QorctlExecutionContext* c) -> QorctlLegacyStatus {
    if (serveraction_action->count == 0 || serveraction_action->sval[0] == nullptr) {
      QorctlError("%s", kNoAction);
      return LEGACY_SYNTAX;
    }
    const char* action = serveraction_action->sval[0];
    char state[kPowerRoom];
    // The state is read before the action word is looked at. It answers powerstatus and decides
    // the shortcuts below, but it also means that an unknown action is reported only after a
    // successful reading.
    CimStatus status = ReadPower(c, state);
    if (status == CIM_ACCESS_DENIED) {
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    }
    if (status != CIM_SUCCESS) {
      QOR_TRACE_ERROR("PowerStatus: status %u\n", status);
      QorctlPrint("Unable to get the current server power status.");
      return LEGACY_SYNTAX;
    }
    if (std::strcmp(action, "powerstatus") == 0) {
      QorctlPrint("Server power status: %s", state);
      return LEGACY_SUCCESS;
    }
    // Exact, case-sensitive search; stopping on the null row means the word is unknown.
    const ServerActionEntry* row = qorctlServeractionTable;
    while (row->action != nullptr && std::strcmp(row->action, action) != 0) ++row;
    if (row->action == nullptr) {
      QorctlError("%s", kQorctlSyntaxMessage);
      return LEGACY_SYNTAX;
    }
    const char* method = row->method;
    const char* input = row->input;
    // Nothing is sent when the server is already in the wanted state, and that counts as success.
    // The test goes by method, so it fits powerup here and powerdown below.
    if (IsOn(state) && std::strcmp(method, "Start") == 0) {
      QorctlPrint("Server is already powered ON.");
      return LEGACY_SUCCESS;
    }
    if (!IsOn(state) && std::strcmp(method, "Stop") == 0) {
      QorctlPrint("Server is already powered OFF.");
      return LEGACY_SUCCESS;
    }
    // Applies to powercycle and hardreset alike; the input is dropped together with the method,
    // since PowerCycle belongs to Reset.
    if (!IsOn(state) && std::strcmp(method, "Reset") == 0) {  // a reset of a server that is off powers it on
      method = "Start";
      input = nullptr;
    }
    // The table holds constant text, so the call gets a writable copy, or a null pointer when the
    // action has no input.
    std::string inputText = input != nullptr ? input : "";
    uint32_t methodStatus = 0;
    status = c->objMgr->InvokeMethod(c->handle, kSystemClass, method, input != nullptr ? inputText.data() : nullptr,
                                     0, nullptr, &methodStatus);
    if (status == CIM_ACCESS_DENIED) {
      QorctlError("%s", kQorctlPrivilegeMessage);
      return LEGACY_PRIVILEGE;
    }
    if (status != CIM_SUCCESS) {
      QOR_TRACE_ASSERT();
      QorctlPrint("%s", kQorctlUnableMessage);
      QOR_TRACE_DEBUG("%s: status %u\n", method, status);
      return LEGACY_FAILED;
    }
    // On the local interface success is reported as soon as the call has gone through, without
    // waiting for the new state.
    if (c->interfaceType == QORCTL_IFACE_LOCAL) {
      QorctlPrint("Server power operation successful");
      return LEGACY_SUCCESS;
    }
    return WaitForPower(c, action);
  });
}

QorctlLegacyStatus QorctlTestemail(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // Exactly three words are expected: the command name, -i and the index.
  if (argc != 3) {
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  if (std::strcmp(argv[1], "-i") != 0) {
    QorctlError("Invalid syntax. The requestsed subcommand requires -i <index> to be specified.");
    return LEGACY_SYNTAX;
  }
  return QorctlTestemailBody(context, argv);
}

// Expects an argv with an element at position 2, which QorctlTestemail has made sure of; a null
// element there is refused as an invalid index.
QorctlLegacyStatus QorctlTestemailBody(QorctlExecutionContext* context, char** argv) {
  if (!ValidAlertIndex(argv[2])) {
    IndexMessage();
    return LEGACY_SYNTAX;
  }
  uint32_t methodStatus = 0;
  const CimStatus status = AlertTest(context, "TestEmail", argv[2], &methodStatus);
  if (status == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  if (status != CIM_SUCCESS) {
    QOR_TRACE_ASSERT();
    QorctlError("%s", kQorctlUnableMessage);
    QOR_TRACE_DEBUG("TestEmail: status %u\n", status);
    return LEGACY_SYNTAX;
  }
  // The call went through but the mail could not be sent, so the text points to the alert
  // configuration.
  if (methodStatus != 0) {
    QorctlPrint("Unable to send test email. Please make sure that your email alerts have been\n"
                "configured correctly and connectivity to the SMTP server exists.");
    return LEGACY_FAILED;
  }
  QorctlPrint("Test email sent successfully");
  return LEGACY_SUCCESS;
}

QorctlLegacyStatus QorctlTesttrap(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (context == nullptr || argv == nullptr) {
    QOR_TRACE_ASSERT();
    return LEGACY_SYNTAX;
  }
  // A missing -i gets the general syntax message here, not a text of its own as in testemail.
  if (argc != 3 || std::strcmp(argv[1], "-i") != 0) {
    QorctlError("%s", kQorctlSyntaxMessage);
    return LEGACY_SYNTAX;
  }
  return QorctlTesttrapBody(context, argv);
}

QorctlLegacyStatus QorctlTesttrapBody(QorctlExecutionContext* context, char** argv) {
  if (!ValidAlertIndex(argv[2])) {
    IndexMessage();
    return LEGACY_SYNTAX;
  }
  // Selects the trap by its key, for example OEM_ZELKOR_PET.EventIndex=2.
  const std::string path = std::string("OEM_ZELKOR_PET") + ".EventIndex=" + argv[2];
  // The address accessor wants room for 33 characters; a 32-byte buffer could never be filled.
  char value[33] = {};
  // Offering 32 of the 33 bytes leaves the last one zero from the initialisation.
  CimStatus status = context->objMgr->GetProperty(context->handle, path.c_str(), "Enabled", 32, value);
  if (status == CIM_SUCCESS) {
    value[sizeof value - 1] = '\0';
    // Only a result of 1 counts as enabled; anything else stops the test before a trap is sent.
    if (StrToBoolean(value) != 1) {
      QorctlError("Trap at specified index is not currently enabled.");
      return LEGACY_FAILED;
    }
    // The buffer is used again for the address, so the text of the first property is wiped before
    // the second read.
    std::memset(value, 0, sizeof value);
    status = context->objMgr->GetProperty(context->handle, path.c_str(), "DestinationAddress", sizeof value, value);
  }
  // Catches a failure of either read. A refusal of access gets the general message here; only the
  // sending step below reports it as a privilege problem.
  if (status != CIM_SUCCESS) {
    QOR_TRACE_DEBUG("trap %s: status %u\n", argv[2], status);
    QorctlError("%s", kQorctlUnableMessage);
    return LEGACY_FAILED;
  }
  value[sizeof value - 1] = '\0';
  if (std::strcmp(value, "0.0.0.0") == 0) {
    QorctlError("Trap destination address must be configured.");
    return LEGACY_FAILED;
  }
  uint32_t methodStatus = 0;
  status = AlertTest(context, "TestTrap", argv[2], &methodStatus);
  if (status == CIM_ACCESS_DENIED) {
    QorctlError("%s", kQorctlPrivilegeMessage);
    return LEGACY_PRIVILEGE;
  }
  if (status != CIM_SUCCESS) {
    QorctlError("%s", kQorctlUnableMessage);
    QOR_TRACE_DEBUG("TestTrap: status %u\n", status);
    return LEGACY_SYNTAX;
  }
  if (methodStatus != 0) {
    QorctlError("Unable to send test trap. Please make sure that your trap has been configured\n"
                "correctly and connectivity to the destination endpoint exists.");
    return LEGACY_FAILED;
  }
  QorctlPrint("Test trap sent successfully");
  return LEGACY_SUCCESS;
}

// Lists powerstatus with the other actions although it has no row in the table, so a new action
// needs both a row and a line here.
QorctlLegacyStatus QorctlServeractionHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("serveraction", "perform system power management operations",
                          {"\nUsage:\n", "qorctl serveraction <action>\n",
                           "action    server power management operation to peform\n", "Valid actions:\n",
                           "powerdown       - power server off", "powerup         - power server on",
                           "powercycle      - perform server power cycle",
                           "hardreset       - force hard server power reset",
                           "powerstatus     - display current power status of server\n"});
}
QorctlLegacyStatus QorctlTestemailHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("testemail", "test QOR e-mail notifications",
                          {"\nUsage:\n", "qorctl testemail -i <index>\n", "-i : index of email alert to test"});
}
QorctlLegacyStatus QorctlTesttrapHelp(QorctlExecutionContext*) {
  return QorctlPrintUsage("testtrap", "test QOR SNMP trap notifications",
                          {"\nUsage:\n", "qorctl testtrap -i <index>\n", "-i : index of the trap to test"});
}
