// Client-side handlers of remote subcommands that need host-side work around their exec: small
// commands (a note, a saved reply, a dropped connection that means success, a refused option), the
// file uploads (a local file goes up under a fixed remote name, then the controller command runs)
// and the update package upload. Each answers 19 for a subcommand or a form that is not its own.
#pragma once
#include <cstdint>

#include "output.h"
#include "qorctl_status.h"
#include "remote_exec.h"
#include "transport/xmlhttp.h"

// The controller-information commands, current and older form.
extern const char kRemoteInfoCommand[];
extern const char kRemoteInfoCommandOld[];
// The default-password message of the controller.
extern const char kRemoteQor1260[];
extern const char kRemotePrivilegesText[];
inline constexpr const char* kRemoteNoMemoryText = QORCTL_NO_MEMORY_TEXT;

// Sends `command`; when its reply holds the invalid-command text (QOR1281), sends `alternative`.
// 0 when one ran with status 0 (*usedAlternative says which), 1 when a command could not be sent,
// 2 for a missing argument, otherwise the command status.
int getInfoFromCorvane(XmlHttpSession* session, const char* command, const char* alternative, char* reply,
                       int replySize, uint32_t* usedAlternative);
// The endpoint type number from the controller information ("Type=7"): the result of
// getInfoFromCorvane, or 207 without memory for the reply. *endpointType is left alone when the
// reply names no type.
int RemoteQorctlDiscoverEp(XmlHttpSession* session, uint32_t* endpointType);
// The number read from at most four characters after the "=" that follows "Type" in text; false
// when there is no such "=".
bool RemoteEndpointTypeFromInfo(const char* text, uint32_t* endpointType);

int RemoteQorctlTestKmsConnectivity(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlSslcertdownload(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlSslCertReset(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlFwupdate(XmlHttpSession** slot, int argc, char** argv);

int RemoteQorctlSslcertupload(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlSslkeyupload(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlUsercertupload(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlKrbkeytabupload(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlPKSSHAuthKeyFileUpload(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlBootblock(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlEdid(XmlHttpSession** slot, int argc, char** argv);
// The "sshpkauth" option table in the entries shared with the proxy handler (8 entries).
void** RemoteQorctlPKSSHAuthKeyFileUploadInit();
void RemoteQorctlPKSSHAuthKeyFileUploadUninit(void** table);

int RemoteQorctlBioscert(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlBiosHttpscert(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlDebug(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlSslcsrgen(XmlHttpSession** slot, int argc, char** argv);
// Built without a row in the command table: such lines reach the controller as text.
int RemoteQorctlSslcscgen(XmlHttpSession** slot, int argc, char** argv);
int RemoteQorctlChassisAction(XmlHttpSession** slot, int argc, char** argv);
// Polls "qorctl getcmdparsestatus" while the reply says "in progress": one send, then 10 seconds of
// sleep, at most 60 sends; a send that fails ends the wait. The last exec's result.
RemoteExecResult RemoteWaitKeyGeneration(XmlHttpSession* session, char* reply, uint32_t replySize);

int RemoteQorctlUpdate(XmlHttpSession** slot, int argc, char** argv);
// The file-name part of a path: after the last '/' or '\' (the empty end when the path ends with
// one); null when the path holds no separator or is empty.
char* getFNfromPATH(char* path);
