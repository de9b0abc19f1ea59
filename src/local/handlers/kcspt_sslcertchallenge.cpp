// "sslcertchallenge -f <file> -t <type>": the challenge file goes up as "challenge.json", the
// controller answers with "response.json", and both travel through one partition session.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "kcspt_fileoutput.h"
#include "kcspt_tavor.h"
#include "output.h"
#include "tracelog.h"

namespace {

constexpr int kChallengeWords = 5;
constexpr size_t kCommandRoom = 1024;
constexpr size_t kPrintPiece = 1023;
constexpr char kChallengeName[] = "challenge.json";
constexpr char kResponseName[] = "response.json";

// Prints the response in pieces of at most 1023 characters.
void PrintResponse(const std::string& path) {
  FILE* file = fopen(path.c_str(), "r");
  if (file == nullptr) return;
  char piece[kPrintPiece + 1];
  size_t n;
  while ((n = fread(piece, 1, kPrintPiece, file)) > 0) {
    piece[n] = '\0';
    QorctlPrintNoNewline("%s", piece);
  }
  fclose(file);
}

}  // namespace

QorctlStatus KcsPtSslcertchallenge(QorctlExecutionContext* context, int count, char** words) {
  if (context == nullptr || words == nullptr || count != kChallengeWords) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  const char* file = nullptr;
  int type = 0;
  for (int i = 1; i <= 3; ++i) {
    if (strcasecmp(words[i], "-f") == 0) {
      file = words[i + 1];
    } else if (strcasecmp(words[i], "-t") == 0) {
      type = static_cast<int>(strtol(words[i + 1], nullptr, 10));
    }
  }
  if (file == nullptr || type == 0) {
    QorctlError("%s", KCSPT_SYNTAX_SEE_HELP);
    return QORCTL_SYNTAX;
  }
  char command[kCommandRoom] = {};
  snprintf(command, sizeof command, "qorctl sslcertchallenge -f %s -t %d", kChallengeName, type);

  // The response lands in a private directory: a file of the user's named "response.json" is
  // neither overwritten nor removed, and nothing can be planted in its place.
  std::string dir;
  if (!QorctlMakePrivateDir(&dir)) {
    QorctlError("Unable to perform requested operation.");
    return QORCTL_FAILED;
  }
  const std::string response = dir + "/" + kResponseName;
  TavorTransferRequest request = {QORCTL_PARTITION_QORCTL, command, kChallengeName, file, kResponseName,
                                  response.c_str()};
  QorctlStatus status = QorctlTavorFileTransfer(&request);
  if (status == QORCTL_SUCCESS) PrintResponse(response);
  QorctlRemovePrivateDir(dir, kResponseName);
  return status;
}
