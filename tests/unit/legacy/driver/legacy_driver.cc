// Test driver of the legacy command set (never part of qorctl): starts the back end over the
// stand-in library, builds the execution context as QorctlMain does, looks the subcommand up in the
// legacy tables and runs its handler, then takes the back end down.
//
//   qor_legacy_driver [options] [--] word [arguments...]
//     --iface N        interface word of the context (default 1, the local tool)
//     --priv MASK      privilege mask of the context and of the handle (default 0xFFFFFFFF)
//     --qortype HEX    add-in indicator: set before the first class lookup, restored after every
//                      readiness query (which resets it)
//     --status FILE    the handler's status, as a decimal line, then the milliseconds the run slept
//                      on the virtual clock (-1 without it)
//     --calls FILE     one line per client-interface call passed on: operation, path, name, status,
//                      file_flag_getconfig as the provider saw it, and the input text of
//                      InvokeMethod or the value of SetProperty (passwords masked); a last line
//                      "End" after the handler
//     --fail P|N=S     GetProperty of path P and property N answers S without reaching the provider
//     --set-fail P|N=S SetProperty of path P and property N answers S without reaching the provider
//     --validate-fail C|N=S   ValidateProperty of class C and property N answers S (calls are
//                      listed as ValidateProperty with the class as path)
//     --method P|M=S,MS[,TEXT]  InvokeMethod of method M on path P answers S, with the method status
//                      MS and TEXT written into the output (or, for a method called without an
//                      output buffer, into its input text, at most 63 characters, as the SD-card
//                      methods answer), without reaching the provider
//     --value P|N=T    GetProperty of path P and property N answers T (cut to the buffer), status 0
//     --sensors        the sensor operations answer three sensors (threshold, discrete, redundancy)
//     -d               the trace on standard output, as qorctl -d
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "accessors/system.h"
#include "cmdtable.h"
#include "conredir.h"
#include "fwupdate.h"
#include "getconfig.h"
#include "getsysinfo.h"
#include "map.h"
#include "network.h"
#include "memvol_errors.h"
#include "objmgr.h"
#include "oem_classes.h"
#include "qorctl.h"
#include "qoripmi.h"
#include "sensor/sensor_provider.h"
#include "tracelog.h"
#include "vmedia.h"

namespace {

uint16_t g_qorType = 0;
bool g_setQorType = false;
QorIpmiFn_getQorStatus g_realQorStatus = nullptr;
FILE* g_calls = nullptr;
std::map<std::string, CimStatus> g_failures;  // "path|property"
std::map<std::string, CimStatus> g_setFailures;
std::map<std::string, CimStatus> g_validateFailures;  // "class|property"
struct MethodAnswer {
  CimStatus status;
  uint32_t methodStatus;
  std::string output;
};
std::map<std::string, MethodAnswer> g_methods;  // "path|method"
std::map<std::string, std::string> g_values;     // "path|property"
ObjMgrInterface g_wrapped;
const ObjMgrInterface* g_real = nullptr;

QorIpmiStatus QorStatusKeepingType(QorIpmi* table, uint32_t* status) {
  QorIpmiStatus rc = g_realQorStatus(table, status);
  qexaPresent = g_qorType;
  return rc;
}

// detail: InvokeMethod's input text as sent, or the value SetProperty writes.
void Record(const char* operation, const char* path, const char* name, CimStatus status,
            const char* detail = nullptr) {
  if (g_calls == nullptr) return;
  fprintf(g_calls, "%s\t%s\t%s\t%u\t%u\t%s\n", operation, path != nullptr ? path : "", name != nullptr ? name : "",
          status, file_flag_getconfig, detail != nullptr ? detail : "");
  fflush(g_calls);
}

CimStatus GetProperty(ObjMgrHandle* h, const char* path, const char* property, uint16_t length, char* buffer) {
  const std::string key = std::string(path != nullptr ? path : "") + "|" + (property != nullptr ? property : "");
  auto failure = g_failures.find(key);
  auto scripted = g_values.find(key);
  CimStatus status = 0;
  if (failure != g_failures.end()) {
    status = failure->second;
  } else if (scripted != g_values.end() && buffer != nullptr && length > 0) {
    snprintf(buffer, length, "%s", scripted->second.c_str());
  } else {
    status = g_real->GetProperty(h, path, property, length, buffer);
  }
  Record("GetProperty", path, property, status);
  return status;
}
std::string Key(const char* path, const char* name) {
  return std::string(path != nullptr ? path : "") + "|" + (name != nullptr ? name : "");
}

CimStatus SetProperty(ObjMgrHandle* h, const char* path, const char* property, const char* value) {
  auto failure = g_setFailures.find(Key(path, property));
  CimStatus status = failure != g_setFailures.end() ? failure->second : g_real->SetProperty(h, path, property, value);
  const bool secret = property != nullptr && strstr(property, "assword") != nullptr;
  Record("SetProperty", path, property, status, secret ? "********" : value);
  return status;
}
CimStatus GetInstance(ObjMgrHandle* h, const char* path, const char* filter, ObjMgrInstance* instance) {
  CimStatus status = g_real->GetInstance(h, path, filter, instance);
  Record("GetInstance", path, filter, status);
  return status;
}
CimStatus ModifyInstance(ObjMgrHandle* h, const char* path, const char* list) {
  CimStatus status = g_real->ModifyInstance(h, path, list);
  Record("ModifyInstance", path, "", status);
  return status;
}
CimStatus ValidateProperty(const char* className, const char* property, const char* value) {
  auto failure = g_validateFailures.find(Key(className, property));
  CimStatus status =
      failure != g_validateFailures.end() ? failure->second : g_real->ValidateProperty(className, property, value);
  Record("ValidateProperty", className, property, status);
  return status;
}
CimStatus InvokeMethod(ObjMgrHandle* h, const char* path, const char* method, char* input,
                       uint32_t outputLength, char* output, uint32_t* methodStatus) {
  const std::string sent = input != nullptr ? input : "";
  auto answer = g_methods.find(Key(path, method));
  if (answer != g_methods.end()) {
    if (output != nullptr && outputLength > 0) {
      snprintf(output, outputLength, "%s", answer->second.output.c_str());
    } else if (input != nullptr && !answer->second.output.empty()) {
      snprintf(input, 64, "%s", answer->second.output.c_str());
    }
    if (methodStatus != nullptr) *methodStatus = answer->second.methodStatus;
    Record("InvokeMethod", path, method, answer->second.status, sent.c_str());
    return answer->second.status;
  }
  CimStatus status = g_real->InvokeMethod(h, path, method, input, outputLength, output, methodStatus);
  Record("InvokeMethod", path, method, status, sent.c_str());
  return status;
}

[[noreturn]] void Usage(const char* why) {
  fprintf(stderr, "qor_legacy_driver: %s\n", why);
  exit(120);
}

// Handlers without a row of their own, and the display routines getniccfg calls (group, object,
// index, mode words after the name).
QorctlLegacyStatus RunDefaultCommand(QorctlExecutionContext*, int32_t, char**) { return QorctlDefaultCommand(); }
QorctlLegacyStatus RunDisplayObject(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (argc != 5) Usage("displayobject GROUP OBJECT INDEX MODE");
  return QorctlGetConfigDisplayObject(context, argv[1], argv[2], static_cast<uint16_t>(atoi(argv[3])),
                                      static_cast<uint16_t>(atoi(argv[4])));
}
QorctlLegacyStatus RunIpAddress(QorctlExecutionContext* context, int32_t argc, char** argv) {
  if (argc != 4) Usage("ipaddress GROUP OBJECT INDEX");
  return QorctlGetConfigIPAddress(context, argv[1], argv[2], static_cast<uint16_t>(atoi(argv[3])));
}
// Three sensors, one of each format, for getsensors.
AccessorStatus ThreeSensors(uint16_t* count) {
  *count = 3;
  return ACCESSOR_OK;
}
AccessorStatus SensorInfo(uint32_t sensor, SensorRecord* r) {
  struct Fixture {
    uint8_t format;
    const char *name, *type, *status, *reading;
  };
  static constexpr Fixture kSensors[] = {{1, "CPU1 Temp", "Temperature", "Normal", "41 C"},
                                         {2, "PS1 Status", "Power Supply", "Normal", "Presence detected"},
                                         {3, "PS Redundancy", "Redundancy", "Degraded", "Redundancy Lost"}};
  const Fixture& f = kSensors[sensor - 1];
  r->format = f.format;
  snprintf(r->name, sizeof r->name, "%s", f.name);
  snprintf(r->typeText, sizeof r->typeText, "%s", f.type);
  snprintf(r->statusText, sizeof r->statusText, "%s", f.status);
  if (f.format == 1) {
    snprintf(r->reading, sizeof r->reading, "%s", f.reading);
    snprintf(r->warningLower, sizeof r->warningLower, "3 C");
    snprintf(r->warningUpper, sizeof r->warningUpper, "80 C");
    snprintf(r->failureLower, sizeof r->failureLower, "0 C");
    snprintf(r->failureUpper, sizeof r->failureUpper, "90 C");
  } else {
    snprintf(r->reading + 4, sizeof r->reading - 4, "%s", f.reading);  // after the u32 state value
  }
  return ACCESSOR_OK;
}

const std::map<std::string, QorctlLegacyHandler> kRowless = {
    {"defaultcommand", RunDefaultCommand},
    {"getsensors", QorctlGetsensors},
    {"vmimage", QorctlVmimage},
    {"postconredirdisable", QorPostConRedirDisable},
    {"localvkvmdisable", QorLocalConRedirDisable},
    {"getteaminfo", QorctlGetteaminfo},
    {"displayobject", RunDisplayObject},
    {"ipaddress", RunIpAddress},
};

QorctlLegacyHandler FindHandler(const char* word) {
  for (const QorctlCommandTableEntry* table : {qorctlCommandTable, qorctlCommandTableInternal})
    for (const QorctlCommandTableEntry* row = table; row->name != nullptr; ++row)
      if (strcmp(row->name, word) == 0) return row->handler;
  auto rowless = kRowless.find(word);
  return rowless != kRowless.end() ? rowless->second : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t iface = 1;
  uint32_t privilege = 0xFFFFFFFFu;
  const char* statusFile = nullptr;
  int i = 1;
  for (; i < argc; ++i) {
    std::string option = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage("an option lacks its value");
      return argv[++i];
    };
    if (option == "--iface") {
      iface = static_cast<uint32_t>(strtoul(value(), nullptr, 0));
    } else if (option == "--priv") {
      privilege = static_cast<uint32_t>(strtoul(value(), nullptr, 0));
    } else if (option == "--qortype") {
      g_qorType = static_cast<uint16_t>(strtoul(value(), nullptr, 0));
      g_setQorType = true;
    } else if (option == "--status") {
      statusFile = value();
    } else if (option == "--calls") {
      g_calls = fopen(value(), "w");
      if (g_calls == nullptr) Usage("the calls file cannot be written");
    } else if (option == "--fail") {
      std::string rule = value();
      const size_t equals = rule.rfind('=');
      if (equals == std::string::npos || rule.find('|') == std::string::npos) Usage("--fail wants PATH|NAME=STATUS");
      g_failures[rule.substr(0, equals)] = static_cast<CimStatus>(strtoul(rule.c_str() + equals + 1, nullptr, 0));
    } else if (option == "--set-fail" || option == "--validate-fail") {
      std::string rule = value();
      const size_t equals = rule.rfind('=');
      if (equals == std::string::npos || rule.find('|') == std::string::npos) Usage("wants PATH|NAME=STATUS");
      auto& map = option == "--set-fail" ? g_setFailures : g_validateFailures;
      map[rule.substr(0, equals)] = static_cast<CimStatus>(strtoul(rule.c_str() + equals + 1, nullptr, 0));
    } else if (option == "--method") {
      std::string rule = value();
      const size_t equals = rule.find('=', rule.find('|'));
      if (equals == std::string::npos || rule.find('|') == std::string::npos) Usage("--method wants PATH|M=S,MS[,TEXT]");
      char* end = nullptr;
      MethodAnswer answer;
      answer.status = static_cast<CimStatus>(strtoul(rule.c_str() + equals + 1, &end, 0));
      if (*end != ',') Usage("--method wants PATH|M=S,MS[,TEXT]");
      answer.methodStatus = static_cast<uint32_t>(strtoul(end + 1, &end, 0));
      if (*end == ',') answer.output = end + 1;
      g_methods[rule.substr(0, equals)] = answer;
    } else if (option == "--value") {
      std::string rule = value();
      const size_t equals = rule.find('=', rule.find('|'));
      if (equals == std::string::npos || rule.find('|') == std::string::npos) Usage("--value wants PATH|NAME=TEXT");
      g_values[rule.substr(0, equals)] = rule.substr(equals + 1);
    } else if (option == "--sensors") {
      meSensorSource = {ThreeSensors, SensorInfo};
    } else if (option == "-d") {
      TraceLogSetLevel(0xFFFFFFFFu);
      TraceLogSetComponent(0xFFFFFFFFu);
      TraceLogSetTarget(TRACE_TARGET_STDOUT);
    } else if (option == "--") {
      ++i;
      break;
    } else {
      break;
    }
  }
  if (i >= argc) Usage("no subcommand");
  const QorctlLegacyHandler handler = FindHandler(argv[i]);
  if (handler == nullptr) Usage("no handler for this word");

  ManagedSystemInstall();  // as qorctl's main
  QorctlLegacyUseFwupdate({QorctlFwupdate, QorctlFwupdateGetStatus});  // the local shell's firmware update
  if (MapInit() != 0) Usage("the back end did not start");
  if (g_setQorType) {
    qexaPresent = g_qorType;
    g_realQorStatus = g_pQorIpmi->getQorStatus;
    g_pQorIpmi->getQorStatus = QorStatusKeepingType;
  }
  QorctlExecutionContext* context = nullptr;
  if (QorctlGetExecutionContext(&context, argc - i, argv + i, iface) != 0 || context->handle == nullptr)
    Usage("no execution context");
  AuthContext auth = {privilege, 0, 1};
  context->auth01 = privilege;
  context->auth1 = 0;
  context->auth2 = 1;
  context->handle->authContext = &auth;
  g_real = context->objMgr;
  g_wrapped = *g_real;
  g_wrapped.ValidateProperty = ValidateProperty;
  g_wrapped.GetProperty = GetProperty;
  g_wrapped.SetProperty = SetProperty;
  g_wrapped.GetInstance = GetInstance;
  g_wrapped.ModifyInstance = ModifyInstance;
  g_wrapped.InvokeMethod = InvokeMethod;
  context->objMgr = &g_wrapped;

  const QorctlLegacyStatus status = handler(context, argc - i, argv + i);
  Record("End", "", "", status);  // the flag as the handler left it
  fflush(stdout);
  fflush(stderr);

  context->objMgr = g_real;
  QorctlFreeExecutionContext(context);
  MapUninit();
  if (statusFile != nullptr) {
    FILE* f = fopen(statusFile, "w");
    if (f == nullptr) Usage("the status file cannot be written");
    // The virtual clock is preloaded by the tests; its reader is looked up, not linked.
    auto slept = reinterpret_cast<long long (*)()>(dlsym(RTLD_DEFAULT, "qor_vclock_slept_ns"));
    fprintf(f, "%u\n%lld\n", status, slept != nullptr ? slept() / 1000000 : -1LL);
    fclose(f);
  }
  if (g_calls != nullptr) fclose(g_calls);
  return 0;
}
