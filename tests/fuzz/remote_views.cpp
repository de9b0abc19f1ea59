// The remote piece loops and parse-status waits: the handlers of the views the controller builds
// first (host interfaces, software inventory, fault list, job queue), of the storage reports and of
// the exports into a host file (support report, CareTrace, diagnostics, dump, serial capture,
// hardware inventory, inlet history; the dump log, whose host file is in the working directory, only
// through its loop), every loop of the piece table called alone, the parse-status
// wait and the judgement of one parse-status answer. Each runs over a session whose web server
// sends the input through the in-memory TLS layer; host files go to a private directory.
// Input = form byte (a command line of the table, or a loop of the piece table), endpoint byte,
// switches byte, then the bytes of the web server (every exec reply in turn).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/remote_views.h"
#include "commands/remote_exports.h"
#include "fuzz_env.h"
#include "fuzz_input.h"
#include "fetch_loop.h"
#include "remote_run.h"

namespace {

constexpr fuzz::HandlerLine kLines[] = {
    {RemoteQorctlGetHostNetInterfaces, "gethostnetworkinterfaces"},
    {RemoteQorctlGetHostNetInterfaces, "gethostnetworkinterfaces eth0"},
    {RemoteQorctlswinv, "swinventory"},
    {RemoteQorctlFaultList, "faultlist view"},
    {RemoteQorctlJobQueue, "jobqueue view"},
    {RemoteQorctlJobQueue, "jobqueue view --more"},
    {RemoteQorctlRaid, "raid get vdisks -o"},
    {RemoteQorctlRaid, "storage get pdisks"},
    {RemoteQorctlRaid, "raid exportlog -f %D/raid.txt"},
    {RemoteQorctlRaid, "storage exportlog"},
    {RemoteQorctlTSR, "techsupreport export -f %D/report"},
    {RemoteQorctlTSR, "techsupreport export -l //share/tsr"},
    {RemoteQorctlCareTrace, "caretrace collect -f %D/ct"},
    {RemoteQorctlDiagExport, "diagnostics export -f %D/d.txt"},
    {RemoteEMXQorctlQordump, "qordump"},
    {RemoteQorctlQordump, "qordump"},
    {RemoteQorctlQordump, "qordump -g dlog -r share"},
    {RemoteQorctlSerialCapture, "serialcapture export -f %D/cap.bin"},
    {RemoteQorctlSerialCapture, "serialcapture export -f %D/cap.bin -l //s/a"},
    {RemoteQorctlHwInv, "hwinventory export -f %D/hw.xml"},
    {RemoteQorctlHwInv, "hwinventory export -f %D/hw.xml -l //s/inv"},
    {RemoteQorctlInletTemp, "inlettemphistory export -f %D/t.csv -t day"},
    {RemoteQorctlInletTemp, "inlettemphistory export -f %D/t.csv -t day -l //s/t"},
};
constexpr uint8_t kLineCount = sizeof kLines / sizeof kLines[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  const uint8_t form = in.Byte();
  const uint8_t endpoint = in.Byte();
  const uint8_t switches = in.Byte();
  const std::string peer = in.Rest();

  fuzz::RemoteRun run(peer);
  fuzz::SetEndpoint(endpoint);
  const uint8_t pick = form % (kLineCount + kPieceLoopCount + 2);
  if (pick < kLineCount) {
    run.Run(kLines[pick]);
  } else if (pick < kLineCount + kPieceLoopCount) {
    const PieceLoop& loop = kPieceLoops[pick - kLineCount];
    const std::string file = fuzz::PrivateDir() + "/pieces.out";
    if (loop.output == PieceOutput::BinaryFile)
      (void)QorctlExportSizedByPieces(run.slot(), loop, file.c_str());
    else if (loop.output == PieceOutput::TextFile)
      (void)QorctlExportTextByPieces(run.slot(), loop, file.c_str(), (switches & 1) != 0 ? 1000u : 0u);
    else
      (void)QorctlViewByPieces(run.slot(), loop, (switches & 1) != 0, (switches >> 1) % 4);
  } else if (pick == kLineCount + kPieceLoopCount) {
    static char* reply = static_cast<char*>(calloc(1, kPieceReplySize));
    if (reply == nullptr) abort();
    (void)QorctlWaitParseStatus(run.slot(), reply);
    if (memchr(reply, '\0', kPieceReplySize) == nullptr) abort();
  } else {
    // One parse-status answer, judged alone: the reply is the peer's text.
    const RemoteParseStep step =
        RemoteViewParseStep(static_cast<RemoteViewId>(switches % kViewCount), (switches >> 2) % 4,
                            fuzz::CText(peer).c_str());
    if (step.kind > RemoteParseStep::Stop) abort();
  }
  run.CheckSlot();
  RemoveZombieFile();
  return 0;
}
