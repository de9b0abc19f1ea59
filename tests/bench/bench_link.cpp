// Micro-benchmarks of the pass-through: the request framing (pure functions), one command run over
// a replay of recorded controller answers (the host side alone), and one command against the
// stand-in's command service in process (host and stand-in, with the stand-in's state files).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "kcspt.h"
#include "kcspt_frame.h"
#include "kcspt_sim_link.h"
#include "nsrun.h"
#include "scenario_writer.h"
#include "sim_cmdservice.h"

namespace {

constexpr const char* kCommand = "qorctl getsysinfo";
constexpr uint32_t kReplyCapacity = 0x42000;  // the dispatcher's reply buffer

// The requests of one 17-byte command text with a 485-byte answer, framed without a controller.
void BM_FrameCommandRequests(benchmark::State& state) {
  const uint32_t length = static_cast<uint32_t>(strlen(kCommand));
  for (auto _ : state) {
    benchmark::DoNotOptimize(KcsPtFrameCheck());
    benchmark::DoNotOptimize(KcsPtFrameOpen(KCSPT_OP_COMMAND, static_cast<uint16_t>(length)));
    benchmark::DoNotOptimize(KcsPtFrameTextChunk(KCSPT_OP_COMMAND, 1, 0, kCommand, length));
    benchmark::DoNotOptimize(KcsPtFramePoll(KCSPT_OP_POLL, 1));
    for (uint32_t received = 0; received < 485; received += KCSPT_OUTPUT_CHUNK)
      benchmark::DoNotOptimize(
          KcsPtFrameOutputChunk(KCSPT_OP_POLL, 1, static_cast<uint16_t>(KcsPtNextOutputOffset(received)), 30));
    benchmark::DoNotOptimize(KcsPtFrameExitStatus());
  }
}
BENCHMARK(BM_FrameCommandRequests);

void BM_FrameFileChunk(benchmark::State& state) {
  uint8_t bytes[KCSPT_FILE_SEND_CHUNK] = {};
  uint16_t offset = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(KcsPtFrameSendData(1, KCSPT_FILE_SSL_KEY, offset, bytes, sizeof bytes));
    offset = static_cast<uint16_t>(offset + sizeof bytes);
  }
}
BENCHMARK(BM_FrameFileChunk);

// One command as the dispatcher runs it: check the service, run the text, read the exit status.
// 0, or -1 when a step fails.
int RunCommand(const KcsPtLink& link, char* reply) {
  uint32_t available = 0;
  uint32_t exitStatus = 0;
  if (KcsPtLinkCheckMw(link, &available) != KCSPT_OK) return -1;
  if (KcsPtLinkProcessCmd(link, false, kCommand, reply, kReplyCapacity) != KCSPT_OK) return -1;
  if (KcsPtLinkExitStatus(link, &exitStatus) != KCSPT_OK || exitStatus != 0) return -1;
  return 0;
}

// Counts the exchanges of a link and can record or replay their answers.
struct Tape {
  KcsPtLink inner{};
  std::vector<KcsPtReply> replies;
  size_t next = 0;
  bool replay = false;
  long exchanges = 0;

  static bool Exchange(void* context, const KcsPtRequest& request, KcsPtReply* reply) {
    auto* tape = static_cast<Tape*>(context);
    ++tape->exchanges;
    if (tape->replay) {
      *reply = tape->replies[tape->next++ % tape->replies.size()];
      return reply->ok;
    }
    bool ok = tape->inner.exchange(tape->inner.context, request, reply);
    tape->replies.push_back(*reply);
    return ok;
  }
  KcsPtLink Link() { return KcsPtLink{Exchange, this}; }
};

// A fresh stand-in controller in a state directory of its own, and a tape on its link.
struct SimBench {
  qortest::TempDir dir{"bench-kcspt"};
  qorsim::ScenarioWriter sim{dir.path()};
  Tape tape;
  std::vector<char> reply = std::vector<char>(kReplyCapacity);
  SimBench() {
    qorsim::CmdServiceReset();
    tape.inner = qortest::SimKcsPtLink(sim.state());
  }
  bool Run() { return RunCommand(tape.Link(), reply.data()) == 0; }
};

benchmark::Counter PerRun(long exchanges) {
  return benchmark::Counter(static_cast<double>(exchanges), benchmark::Counter::kAvgIterations);
}

// The host side alone: the controller's answers come from a tape recorded once from the stand-in.
void BM_PassThruCommandReplay(benchmark::State& state) {
  SimBench b;
  if (!b.Run()) {
    state.SkipWithError("recording run failed");
    return;
  }
  b.tape.replay = true;
  state.counters["recorded"] = static_cast<double>(b.tape.exchanges);
  b.tape.exchanges = 0;
  for (auto _ : state) {
    b.tape.next = 0;
    if (!b.Run()) {
      state.SkipWithError("replayed run failed");
      break;
    }
  }
  state.counters["exchanges"] = PerRun(b.tape.exchanges);
}
BENCHMARK(BM_PassThruCommandReplay);

// Host and stand-in together, in process: every exchange goes through the stand-in's command
// service, which reads its fault and counter files and appends to its ledger (emptied between runs).
void BM_PassThruCommandSim(benchmark::State& state) {
  SimBench b;
  for (auto _ : state) {
    b.tape.replies.clear();
    if (!b.Run()) {
      state.SkipWithError("run failed");
      break;
    }
    state.PauseTiming();
    b.sim.state().remove(qorsim::kLedgerFile);
    state.ResumeTiming();
  }
  state.counters["exchanges"] = PerRun(b.tape.exchanges);
}
BENCHMARK(BM_PassThruCommandSim)->Unit(benchmark::kMicrosecond);

}  // namespace
