// Micro-benchmarks of the common services on the hot paths: the closed trace gate, value checks,
// the ini reader and name-value lookups.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "inifile.h"
#include "nsrun.h"
#include "nvpair.h"
#include "strlib.h"
#include "tracelog.h"

namespace {

// Tracing off (the program's default): every trace call of a hot path costs only the gate.
void BM_TraceClosedGate(benchmark::State& state) {
  TraceLogSetLevel(0);
  int n = 0;
  for (auto _ : state) {
    QOR_TRACE_DEBUG("exchange %d of %s\n", n++, "cmd.poll");
  }
}
BENCHMARK(BM_TraceClosedGate);

// Tracing on for another level than the message's: still only the gate.
void BM_TraceOtherLevel(benchmark::State& state) {
  TraceLogSetLevel(TRACE_ERROR);
  int n = 0;
  for (auto _ : state) {
    QOR_TRACE_DEBUG("exchange %d of %s\n", n++, "cmd.poll");
  }
  TraceLogSetLevel(0);
}
BENCHMARK(BM_TraceOtherLevel);

// For scale: an open gate writing one formatted line to a file (/dev/null).
void BM_TraceOpenToFile(benchmark::State& state) {
  TraceLogSetLevel(TRACE_DEBUG);
  TraceLogSetTarget(TRACE_TARGET_FILE);
  TraceLogSetLogFile("/dev/null");
  int n = 0;
  for (auto _ : state) {
    QOR_TRACE_DEBUG("exchange %d of %s\n", n++, "cmd.poll");
  }
  TraceLogSetLevel(0);
  TraceLogSetTarget(TRACE_TARGET_STDOUT);
  TraceLogSetLogFile("/tmp/tracelog.txt");
}
BENCHMARK(BM_TraceOpenToFile);

struct TypedText {
  const char* text;
  StrValueType type;
};
constexpr TypedText kTypedTexts[] = {
    {"200", STR_TYPE_UINT8},          {"-129", STR_TYPE_INT8},          {"65535", STR_TYPE_UINT16},
    {"0x7fff", STR_TYPE_INT16},       {"4294967295", STR_TYPE_UINT32},  {"-2147483648", STR_TYPE_INT32},
    {"1", STR_TYPE_BOOLEAN},          {"192.168.0.120", STR_TYPE_IPADDRESS}, {"any text", STR_TYPE_STRING},
};

// One pass over a mix of the value types a configuration set checks.
void BM_StrValidateTypeMix(benchmark::State& state) {
  for (auto _ : state) {
    int32_t valid = 0;
    for (const auto& t : kTypedTexts) valid += StrValidateType(t.text, t.type);
    benchmark::DoNotOptimize(valid);
  }
  state.SetItemsProcessed(state.iterations() * std::size(kTypedTexts));
}
BENCHMARK(BM_StrValidateTypeMix);

// An address check on a valid and an invalid text.
void BM_AddressCheck(benchmark::State& state, int32_t (*check)(const char*), const char* valid, const char* invalid) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(check(valid));
    benchmark::DoNotOptimize(check(invalid));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK_CAPTURE(BM_AddressCheck, StrIsIpAddress, StrIsIpAddress, "192.168.100.254", "192.168.100.256");
BENCHMARK_CAPTURE(BM_AddressCheck, StrIsValidIPv6Address, StrIsValidIPv6Address, "2001:db8:85a3::8a2e:370:7334",
                  "fe80::1");

// A configuration file of `lines` lines: sections of ten keys, comments and blank lines between.
std::string IniText(int lines) {
  std::string text = "# exported configuration\n";
  int written = 1;
  for (int section = 0; written < lines; ++section) {
    text += "\n[cfgGroup" + std::to_string(section) + "]\n";
    written += 2;
    for (int key = 0; key < 10 && written < lines; ++key, ++written) {
      if (key == 5) {
        text += "#cfgCommented" + std::to_string(key) + "=off\n";
        continue;
      }
      text += "cfgKey" + std::to_string(key) + " = value-" + std::to_string(section * 10 + key) + "\n";
    }
  }
  return text;
}

// Reads and frees the tree of a file of range(0) lines, with the live reader of config -f.
void BM_IniRead(benchmark::State& state) {
  qortest::TempDir dir("bench-ini");
  const std::string path = dir.file("config.ini");
  qortest::WriteFile(path, IniText(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    IniFile* ini = nullptr;
    if (KcsPtIniFileOpen(path.c_str(), &ini) != 0) state.SkipWithError("ini file not read");
    benchmark::DoNotOptimize(inifileGetKeyValueByName(ini, "cfgGroup3", "cfgKey7"));
    inifileClose(ini);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniRead)->Arg(200)->Arg(800)->Arg(3200)->Complexity();

// One section of range(0) keys: appending a key walks the section's list.
void BM_IniReadOneSection(benchmark::State& state) {
  qortest::TempDir dir("bench-ini");
  const std::string path = dir.file("config.ini");
  std::string text = "[cfgGroup]\n";
  for (int key = 0; key < state.range(0); ++key) text += "cfgKey" + std::to_string(key) + "=1\n";
  qortest::WriteFile(path, text);
  for (auto _ : state) {
    IniFile* ini = nullptr;
    if (KcsPtIniFileOpen(path.c_str(), &ini) != 0) state.SkipWithError("ini file not read");
    inifileClose(ini);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IniReadOneSection)->Arg(200)->Arg(800)->Arg(3200)->Complexity();

// A name-value list of 20 items, PropertyA .. PropertyT (no name is a prefix of another, since a
// lookup also matches an item named by a prefix of the name).
std::string NvList() {
  std::string list;
  for (int i = 0; i < 20; ++i) {
    if (i != 0) list += ",";
    list += std::string("Property") + static_cast<char>('A' + i) + "=value" + std::to_string(i);
  }
  return list;
}

void BM_NvPairGetValue(benchmark::State& state) {
  const std::string list = NvList();
  const char* names[] = {"PropertyA", "PropertyK", "PropertyT", "Missing"};
  const char* name = names[state.range(0)];
  char buf[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(NvPairListGetValue(list.c_str(), name, sizeof buf, buf));
  }
  state.SetLabel(name);
}
BENCHMARK(BM_NvPairGetValue)->DenseRange(0, 3);

void BM_NvPairGetName(benchmark::State& state) {
  const std::string list = NvList();
  char buf[64];
  for (auto _ : state) {
    benchmark::DoNotOptimize(NvPairListGetName(list.c_str(), 19, sizeof buf, buf));
  }
}
BENCHMARK(BM_NvPairGetName);

}  // namespace
