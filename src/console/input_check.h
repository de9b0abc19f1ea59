// The one check of a user's input file on every road that reads one (local, proxy and remote),
// made before anything is sent: the file must exist, be a regular file the user can read and fit
// the road's size limit. A named pipe, a device, a directory or a socket is a file that cannot be
// opened for reading where the road has a text for that, else it counts as missing. Each road is a
// row of QORCTL_INPUT_ROADS (or, for the remote uploads, is built from its member row). A file that
// passes stays open, and the road reads it through that descriptor (inputfile.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "qorctl_status.h"

// The size limits of the roads' files; the handlers that read such a file take theirs from here.
inline constexpr uint64_t QORCTL_INPUT_PASSTHROUGH_FILE_MAX = 65535;  // the most one pass-through file carries
inline constexpr uint64_t QORCTL_INPUT_LOCAL_SSH_KEY_MAX = 1024;
inline constexpr uint64_t QORCTL_INPUT_PROXY_SSH_KEY_MAX = 4096;

// What a road says and returns when its file does not pass. Texts are formats: the missing and
// unreadable texts may take the path once (%s); the too-big text takes nothing.
struct QorctlInputRoad {
  const char* road;            // the subcommand and file, as traces name it
  uint64_t limit;              // bytes; 0: the road has none
  const char* missingText;     // null: QORCTL_INPUT_NOT_REGULAR_TEXT with status 2
  QorctlStatus missing;
  const char* unreadableText;  // null: as a missing file
  QorctlStatus unreadable;
  const char* tooBigText;      // null: as a missing file
  QorctlStatus tooBig;
  // An existing file that is no regular file gets the unreadable text and status (when there is
  // one); false where that text is no open failure (it is then told as a missing file).
  bool notRegularUnreadable = true;
};

// The text of a road without a missing-file text of its own (status 2).
extern const char QORCTL_INPUT_NOT_REGULAR_TEXT[];

enum QorctlInputRoadId : int {
  QORCTL_ROAD_SSLCERTUPLOAD,        // local sslcertupload -f, sent in one pass-through file
  QORCTL_ROAD_SSLCERTUPLOAD_STAGED, // local sslcertupload -f of the component-verification type
  QORCTL_ROAD_SSLCERTUPLOAD_KEY,    // local sslcertupload -k
  QORCTL_ROAD_SSLKEYUPLOAD,
  QORCTL_ROAD_USERCERTUPLOAD,
  QORCTL_ROAD_KRBKEYTABUPLOAD,
  QORCTL_ROAD_SSHPKAUTH,
  QORCTL_ROAD_DEBUG_GRANT,
  QORCTL_ROAD_HTTPSBOOTCERT_IMPORT,
  QORCTL_ROAD_BIOSCERT_IMPORT,
  QORCTL_ROAD_SSLCERTCHALLENGE,
  QORCTL_ROAD_CONFIG_INI,           // local and proxy config -f, set -f without a file type
  QORCTL_ROAD_SET_XMLJSON,          // local set -f with -t xml or json
  QORCTL_ROAD_UPDATE,               // local update -f
  QORCTL_ROAD_FWUPDATE,             // the image a local fwupdate hands to the flash tool
  QORCTL_ROAD_PROXY_SSLCERTUPLOAD,
  QORCTL_ROAD_PROXY_SSLCERTUPLOAD_KEY,
  QORCTL_ROAD_PROXY_SSLKEYUPLOAD,
  QORCTL_ROAD_PROXY_SSHPKAUTH,
  QORCTL_ROAD_PROXY_KRBKEYTABUPLOAD,
  QORCTL_ROAD_PROXY_USERCERTUPLOAD,
  QORCTL_ROAD_PROXY_UPLOAD,         // a relay upload (one pass-through file)
  QORCTL_ROAD_PROXY_CONFIG_INI,     // config -f --proxy, set -f --proxy without a file type or with -t ini
  QORCTL_ROAD_PROXY_SET_XMLJSON,
  QORCTL_ROAD_REMOTE_UPDATE,
  QORCTL_ROAD_REMOTE_CONFIG_INI,
  QORCTL_ROAD_REMOTE_SET_XMLJSON,
  QORCTL_ROAD_COUNT
};
extern const QorctlInputRoad QORCTL_INPUT_ROADS[QORCTL_ROAD_COUNT];

// 0 when the file passes (its size in *size when not null); otherwise the road's message is
// reported and its status returned.
QorctlStatus QorctlCheckInputFile(const QorctlInputRoad& road, const char* path, uint64_t* size = nullptr);
QorctlStatus QorctlCheckInputFile(QorctlInputRoadId road, const char* path, uint64_t* size = nullptr);
