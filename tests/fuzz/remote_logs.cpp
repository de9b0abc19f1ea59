// The remote log viewers: getsel and gettracelog (pieces on the Corvane endpoints, else the record
// viewer: the count reply, then blocks of ten records), getqorlog (probe, audit view, rewrite into
// the vault log's view), the vault log and chassis log views and exports, and the compression probe
// of the vault log. Each runs over a session whose web server sends the input through the in-memory
// TLS layer; exports go to a private directory.
// Input = command-line byte, endpoint byte, then the bytes of the web server (every exec reply in turn).
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "commands/remote_logs.h"
#include "fuzz_env.h"
#include "fuzz_input.h"
#include "remote_run.h"

namespace {

int Compression(XmlHttpSession** slot, int, char**) {
  bool capable = false;
  return isFirmwareCompressionCapable(*slot, &capable);
}

constexpr fuzz::HandlerLine kLines[] = {
    {RemoteQorctlGetsel, "getsel"},
    {RemoteQorctlGetsel, "getsel --more"},
    {RemoteQorctlGetsel, "getsel -s 2 -c 25 -E"},
    {RemoteQorctlGetsel, "getsel -c 2147483647 -s 95 -A -R -o"},
    {RemoteQorctlGettracelog, "gettracelog"},
    {RemoteQorctlGettracelog, "gettracelog -c 25 -s 3 -m w -d 4"},
    {RemoteQorctlGettracelog, "gettracelog --more -c 30"},
    {RemoteQorctlGetqorlog, "getqorlog"},
    {RemoteQorctlGetqorlog, "getqorlog -c 5 -s 2"},
    {RemoteQorctlGetqorlog, "getqorlog -c 5 -s 2 -m x"},
    {RemoteQorctlGetqorlog, "getqorlog --more"},
    {RemoteQorctlQvlog, "qvlog view"},
    {RemoteQorctlQvlog, "qvlog view -n 10 --more"},
    {RemoteQorctlQvlog, "qvlog view -c audit -r 2024-01-01"},
    {RemoteQorctlQvlog, "qvlog export -f %D/qv.txt"},
    {RemoteQorctlQvlog, "qvlog export -f %D/qv.bin --complete"},
    {RemoteQorctlChassislog, "chassislog view"},
    {RemoteQorctlChassislog, "chassislog view --more -n 5"},
    {RemoteQorctlChassislog, "chassislog export -f %D/ch.txt"},
    {QorctlGetLogExt, "getsel -E"},
    {RemoteQorctlGetlog, "getraclog -c 12 -s 4"},
    {Compression, "probe"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  const fuzz::HandlerLine& line = kLines[in.Byte() % std::size(kLines)];
  const uint8_t endpoint = in.Byte();
  fuzz::RemoteRun run(in.Rest());
  fuzz::SetEndpoint(endpoint);
  run.Run(line);
  return 0;
}
