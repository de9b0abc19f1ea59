// Client-side handlers that bring a report, dump, capture or inventory from the controller into a
// host file or onto the console: techsupreport, caretrace, diagnostics export, qordump (the dump
// text of a chassis or a new controller, and the dump-log zip), serialcapture export, hwinventory
// and inlettemphistory export. Each prepares the data with one controller command, waits where the
// controller needs time, and fetches it with a piece loop. Each answers 19 for a line not its own.
#pragma once
#include <string>

#include "qorctl_status.h"
#include "transport/xmlhttp.h"

int RemoteQorctlTSR(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlCareTrace(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlDiagExport(XmlHttpSession** slot, int argc, char** argv);
int RemoteEMXQorctlQordump(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlQordump(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlSerialCapture(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlHwInv(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlInletTemp(XmlHttpSession** slot, int argc, char** argv);

// The host file of a report or collection: the -f value, with ".zip" added unless it holds ".zip".
std::string RemoteZipHostName(const char* fileValue);

// The controller version from "qorctl getconfig -g corvaneInfo": 0, 1 (not sent), 2 (no memory)
// or the command status. major and minor are written only when the version is found.
int RemoteQorctlDiscoverEpVersion(XmlHttpSession* session, int* major, int* minor);
// The version digits after the "=" of "corvaneVersionInfo" in reply (4.50.10.10: 4 and 5); false,
// and nothing written, unless the first and third characters after the "=" are digits.
bool RemoteEpVersionFromInfo(const char* reply, int* major, int* minor);

// The words after "qordump" as option pairs: true when every word is in a pair of "-g" with
// "dlog" or "-r" with a value (both compared exactly) and one "-g dlog" is there; *share is set
// when "-r" was given.
bool RemoteQordumpDumpLogForm(int argc, char* const* argv, bool* share);

// The cell of the inlet export: one pointer holding the session, while the handler runs.
extern XmlHttpSession** inlet_gpContext;
// Clean-up without a caller: when the cell holds a session, "qorctl getinlethistory remove"
// through it; the cell is freed.
void RemoveZombieFile();
