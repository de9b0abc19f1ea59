// Client-side handlers whose output the controller hands out in pieces: the views it first builds
// ("gethostnetworkinterfaces", "swinventory", "faultlist view", "jobqueue view"), then waits on
// and fetches piece by piece; and the storage commands ("raid", "storage"), a piece view of their
// report, or on an EMX 2.0 chassis the TTY log export into a host file. Each answers 19 for a
// subcommand or a form that is not its own.
#pragma once
#include <cstdint>

#include "fetch_loop.h"
#include "qorctl_status.h"
#include "transport/xmlhttp.h"

int RemoteQorctlGetHostNetInterfaces(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlswinv(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlJobQueue(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlFaultList(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlRaid(XmlHttpSession** slot, int argc, char** argv);

// The views the controller builds first.
enum RemoteViewId : uint8_t { kViewHostNet, kViewSwInv, kViewFaultList, kViewJobQueue, kViewCount };

// Whether the view owns the words on the current endpoint: 0 owned, 19 not its own, or the status
// of a refused form (2 or 204) after the syntax message.
int RemoteViewOwnership(RemoteViewId id, int argc, char* const* argv);

// The judgement of one parse-status answer: keep waiting, fetch the pieces, or stop with a status
// (after the remove command). rc is the request's result (0 answered).
struct RemoteParseStep {
  enum Kind : uint8_t { Wait, Pieces, Stop } kind;
  int status;
};
RemoteParseStep RemoteViewParseStep(RemoteViewId id, int rc, const char* reply);

// The piece loop of a view.
const PieceLoop& RemoteViewPieces(RemoteViewId id);
