/*
 * Checks a user's input file before a command uses it and reports a refusal in that command's own
 * words. Each command path is a row of QORCTL_INPUT_ROADS with its size limit, message texts and
 * statuses. QorctlCheckInputFile hands the limit to InputFileCheck, then picks the text and status
 * for the resulting state, falling back to the missing-file text where a row has none for that
 * state. The overload taking an id only looks up the row.
 */
#include "input_check.h"

#include "inputfile.h"
#include "output.h"
#include "tracelog.h"

// Used for a row without a missing text, such as "sslcertchallenge -f"; its %s takes the path.
const char QORCTL_INPUT_NOT_REGULAR_TEXT[] = "Specified file %s does not exist or is not a regular file.";

namespace {

// Missing and unreadable texts are passed to QorctlError as the format with the path as the one
// argument, so they may hold a single %s at most. A text without one, like kUnreadable, simply
// ignores the path.
constexpr char kMissing[] = "Specified file %s does not exist.";
constexpr char kUnreadable[] = "Unable to open specified file for reading.";
// Rows with one of these limits also carry a too-big text, and rows with limit 0 carry none; keep
// the two together when adding a row.
constexpr uint64_t kOnePassThroughFile = QORCTL_INPUT_PASSTHROUGH_FILE_MAX;
constexpr uint64_t kLocalSshKey = QORCTL_INPUT_LOCAL_SSH_KEY_MAX;
constexpr uint64_t kProxySshKey = QORCTL_INPUT_PROXY_SSH_KEY_MAX;

}  // namespace

// Every road that reads a user's file, with its limit and the texts and statuses it has for a file
// that is missing, unreadable (or exists but is no regular file), or too big; a road without an
// unreadable text tells the latter as missing.
const QorctlInputRoad QORCTL_INPUT_ROADS[QORCTL_ROAD_COUNT] = {
    {"sslcertupload -f", kOnePassThroughFile, kMissing, 207, kUnreadable, 211, "Certificate file is too big.", 1},
    {"sslcertupload -f (staged)", 0, kMissing, 207, kUnreadable, 211, nullptr, 0},
    {"sslcertupload -k", kOnePassThroughFile, kMissing, 207, kUnreadable, 207, "Certificate key file is too big.", 1},
    {"sslkeyupload -f", kOnePassThroughFile, kMissing, 207, kUnreadable, 207, "Certificate key file is too big.", 1},
    {"usercertupload -f", kOnePassThroughFile, kMissing, 207, kUnreadable, 207, "Certificate file is too big.", 1},
    {"krbkeytabupload -f", kOnePassThroughFile, kMissing, 207, kUnreadable, 207, "kerberos keytab file is too big.", 1},
    {"sshpkauth -f", kLocalSshKey, kMissing, 1, kUnreadable, 1, "SSH PK auth key file is too big.", 1},
    {"debug grant -f", kOnePassThroughFile, kMissing, 1, kUnreadable, 1, "Token file is too big.", 1},
    {"httpsbootcert import -f", kOnePassThroughFile, kMissing, 21, kUnreadable, 1, "Certificate file is too big.", 1},
    {"bioscert import -f", 0, kMissing, 21, nullptr, 0, nullptr, 0},
    {"sslcertchallenge -f", 0, nullptr, 0, nullptr, 0, nullptr, 0},
    {"config/set -f (ini)", 0, "Unable to open file %s \n", 207, nullptr, 0, nullptr, 0},
    {"set -f (xml, json)", 0, "Could not open the specified file.", 207, nullptr, 0, nullptr, 0},
    {"update -f", 0, kUnreadable, 207, nullptr, 0, nullptr, 0},
    {"fwupdate image", 0, "Unable to locate firmware image file in specified path.", 207, nullptr, 0, nullptr, 0},
    {"sslcertupload -f --proxy", kOnePassThroughFile, kMissing, 1, kUnreadable, 1, "Certificate file is too big.", 1},
    {"sslcertupload -k --proxy", kOnePassThroughFile, kMissing, 1, kUnreadable, 1, "Certificate key file is too big.",
     1},
    {"sslkeyupload -f --proxy", kOnePassThroughFile, kMissing, 1, kUnreadable, 1, "Certificate key file is too big.", 1},
    {"sshpkauth -f --proxy", kProxySshKey, kMissing, 1, kUnreadable, 1, "SSH PK auth key file is too big.", 1},
    {"krbkeytabupload -f --proxy", kOnePassThroughFile, kMissing, 1, kUnreadable, 1,
     "kerberos keytab file is too big.", 1},
    {"usercertupload -f --proxy", kOnePassThroughFile, kMissing, 1, kUnreadable, 1, "Certificate file is too big.", 1},
    {"proxy upload", kOnePassThroughFile, kMissing, 1, kUnreadable, 1, "Upload file is too big.", 1},
    {"config/set -f (ini) --proxy", 0, "Unable to open file.", 207, nullptr, 0, nullptr, 0},
    {"set -f (xml, json) --proxy", kOnePassThroughFile, kMissing, 1, kUnreadable, 1, "Upload file is too big.", 1},
    {"remote update -f", 0, kUnreadable, 207, nullptr, 0, nullptr, 0},
    {"remote config/set -f (ini)", 0, "Unable to open file.", 207, nullptr, 0, nullptr, 0},
    {"remote set -f (xml, json)", 0, "Specified file not found.", 207, nullptr, 0, nullptr, 0},
};

QorctlStatus QorctlCheckInputFile(const QorctlInputRoad& road, const char* path, uint64_t* size) {
  uint64_t found = 0;
  const InputFileState state = InputFileCheck(path, road.limit, &found);
  // Stored before the state is looked at, so the caller gets the size on a refusal too; it is 0 if
  // the check reported none.
  if (size != nullptr) *size = found;
  if (state == InputFileState::Ok) return QORCTL_SUCCESS;
  // A null path is shown as an empty string, since it goes to a %s in the trace and in the
  // messages.
  const char* shown = path != nullptr ? path : "";
  QOR_TRACE_DEBUG("%s: input file %s refused (state %d, %llu bytes)\n", road.road, shown, static_cast<int>(state),
                  static_cast<unsigned long long>(found));
  // A path that exists but is no regular file counts as unreadable only when the row says so;
  // otherwise it ends in the missing branch below.
  const bool unreadable = state == InputFileState::Unreadable ||
                          (state == InputFileState::NotRegular && road.notRegularUnreadable);
  // Without an unreadable text the state falls through: an unreadable file for "bioscert import
  // -f" is reported as not existing, with status 21.
  if (unreadable && road.unreadableText != nullptr) {
    QorctlError(road.unreadableText, shown);
    return road.unreadable;
  }
  if (state == InputFileState::TooBig && road.tooBigText != nullptr) {
    // Printed through "%s", unlike the other two texts, so a percent sign in it would appear as it
    // stands.
    QorctlError("%s", road.tooBigText);
    return road.tooBig;
  }
  // This test must come before the last call, which would otherwise pass a null format.
  if (road.missingText == nullptr) {
    QorctlError(QORCTL_INPUT_NOT_REGULAR_TEXT, shown);
    return QORCTL_SYNTAX;
  }
  // Reached for a missing file and for the states that found no text above. For "sslcertupload -f"
  // a missing file gives 207, an unreadable one 211 and one that is too big 1.
  QorctlError(road.missingText, shown);
  return road.missing;
}

// The id is used directly as the index, so the rows must stay in the order of QorctlInputRoadId
// and the id must be below QORCTL_ROAD_COUNT. A row inserted in only one of the two places would
// give later commands the wrong limits and texts.
QorctlStatus QorctlCheckInputFile(QorctlInputRoadId road, const char* path, uint64_t* size) {
  return QorctlCheckInputFile(QORCTL_INPUT_ROADS[road], path, size);
}
