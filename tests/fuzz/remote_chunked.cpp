// Controller output in numbered pieces over the remote session: the piece loop ("qorctl getfile N"
// until "Complete"), the pager over one piece, the export to a local file or a remote share (probe,
// parse-status polls, size and progress replies), and the decimal reader of those replies. The web
// server's bytes come from the input through the in-memory TLS layer.
// Input = operation byte, then for the pager: the keys ('\n' ends them) and the piece text; else
// the bytes of the web server (every exec reply in turn).
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "chunked_output.h"
#include "fake_tls.h"
#include "fuzz_env.h"
#include "fuzz_input.h"
#include "remote_run.h"

namespace {

std::string g_keys;
size_t g_nextKey = 0;
int ReadKey() { return g_nextKey < g_keys.size() ? static_cast<unsigned char>(g_keys[g_nextKey++]) : 'q'; }

// A private directory for the export's local file.
const std::string& ExportFile() {
  static const std::string path = [] {
    char dir[] = "/tmp/qorfuzz.XXXXXX";
    if (mkdtemp(dir) == nullptr) abort();
    return std::string(dir) + "/export.xml";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SkipSleeps skip;
  fuzz::Input in(data, size);
  const uint8_t op = in.Byte() % 5;
  gProxyFlag = 0;
  gGetUnittag = 0;

  if (op == 0) {
    g_keys = in.Line();
    g_nextKey = 0;
    std::string piece = in.Rest();
    QorctlPager pager;
    pager.readKey = ReadKey;
    pager.lines = static_cast<int>(g_keys.size() % 30);
    QorctlPagePiece(&pager, piece.data());
    return 0;
  }
  if (op == 1) {
    std::string text = in.Rest();
    uint32_t value = 0;
    (void)QorctlExportConvertSTRtoUINT32(text.c_str(), &value);
    return 0;
  }

  std::string peer = in.Rest();
  XmlHttpSession session{};
  strcpy(session.host, "qor.example");
  session.port = 443;
  strcpy(session.sid, "0123456789abcdef");
  session.socket = fuzz::NewFakeSocket();
  fuzz::PrimeRequest(&session, "POST", "exec");
  fuzz::FeedPeer(reinterpret_cast<const uint8_t*>(peer.data()), peer.size());

  if (op == 2) {
    (void)QorctlTransferOutputByChunks(&session, 0);
  } else {
    char command[kQorctlExportCommandSize] = "qorctl hwinventory export -f inventory.xml";
    XmlHttpSession* slot = &session;
    QorctlExportParams params{};
    params.command = command;
    params.file = ExportFile().c_str();
    params.item = "hardware inventory";
    params.statusCommand = "qorctl hwinventory exportstatus";
    params.statusCleanup = "qorctl hwinventory exportstatus remove";
    params.sizeCommand = "qorctl hwinventory exportsize";
    params.pieceCleanup = "qorctl hwinventory export remove";
    params.pieceFormat = "qorctl hwinventory getpiece %d";
    params.title = "Hardware inventory";
    params.share = op == 4 ? 1 : 0;
    (void)QorctlExportOperation(&slot, params);
    if (slot != &session) abort();  // the export never replaces the caller's session
  }
  if (session.socket != nullptr) SSLSocketClose(session.socket);
  fuzz::DrainLoopbackPeer();
  return 0;
}
