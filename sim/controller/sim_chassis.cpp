// The chassis controller behind the proxy relay (see sim_chassis.h).
#include "sim_chassis.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "sim_command.h"
#include "sim_ledger.h"

namespace qorsim {
namespace {

// Import looks for the waiting upload under this suffix, as "from-host.16" in the files directory.
constexpr const char* kUploadSlot = "16";  // the pass-through file type of a proxy upload
constexpr long kDefaultPiece = 1024;

// Subcommands the chassis runs without output (uploads whose file came by an import).
constexpr const char* kChassisCommands[] = {"sshpkauth",     "krbkeytabupload", "usercertupload",
                                           "sslcertupload", "sslkeyupload",    "sslcsrgen"};

// Subcommands whose output the chassis only keeps for its own piece lines: the export reply has no
// output, "qorctl <pieces> N --sid S --export" fetches it. The text is a controller value.
constexpr struct {
  const char* subcommand;
  const char* text;  // controller value with the output
} kKeptOutputs[] = {{"chassislog", "chassis.log"}, {"qordump", "chassis.dump"}};

// The piece lines: "qorctl <name> N --sid S --export" and "qorctl <name> remove --sid S --export".
constexpr const char* kPieceLines[] = {"getfile", "gimmelog", "getqordump"};

// The exact count of six words lets the hook read words[2] without a bounds check. A line with an
// extra option is not a piece line and goes to Export as an ordinary command.
bool IsPieceLine(const std::vector<std::string>& words) {
  if (words.size() != 6) return false;
  for (const char* name : kPieceLines) {
    if (words[1] == name) return true;
  }
  return false;
}

std::vector<std::string> Words(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The word after `option`, or "" (an empty id: the option is the last word or is followed by
// another option).
std::string WordAfter(const std::vector<std::string>& words, std::string_view option) {
  // Stopping one word early keeps words[i + 1] in range. Only the first occurrence of the option
  // counts, even if its word turns out to be another option.
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i] == option) return words[i + 1].rfind("--", 0) == 0 ? "" : words[i + 1];
  }
  return "";
}

// Zero is written in decimal and other codes in hex, so 8 becomes "<RC>0x8</RC>".
std::string Rc(unsigned code) {
  char text[32];
  snprintf(text, sizeof text, code == 0 ? "<RC>0</RC>" : "<RC>0x%x</RC>", code);
  return text;
}

// The presence of the key decides, not its value: a login whose host id was empty still counts as
// open.
bool SessionOpen(const State& state, const std::string& sid) {
  std::string host;
  return !sid.empty() && state.value(kChassisFile, "session." + sid, &host);
}

// Removes a key by rewriting the file without it (the state's key files have no delete).
void Forget(const State& state, const std::string& key) {
  // The lock spans the read and the rewrite, so that a key set in between is not lost when the
  // file is replaced.
  StateLock lock(state);
  std::string text;
  for (auto& [k, v] : state.values(kChassisFile)) {
    // The file holds one "key = value" entry per line, so a kept output with line breaks has to be
    // escaped again when it is written back.
    if (k != key) text += k + " = " + EscapeText(v) + "\n";
  }
  state.write(kChassisFile, text);
}

std::string Login(const State& state, const std::vector<std::string>& words) {
  // The counter lives in the state file and logout does not lower it, so a closed session's id is
  // not handed out again. Without a stored counter the first login gets S1 and leaves 2 for the
  // next.
  long next = state.numberOr(kChassisFile, "next", 1);
  std::string sid = "S" + std::to_string(next);
  state.setValue(kChassisFile, "next", std::to_string(next + 1));
  state.setValue(kChassisFile, "session." + sid, WordAfter(words, "--hostID"));
  return Rc(0) + "<SID>" + sid + "</SID>";
}

std::string Import(const State& state, const std::string& sid, const std::vector<std::string>& words) {
  std::string name = WordAfter(words, "--putfilename"), bytes;
  const std::string upload = std::string(kFilesDir) + "/from-host." + kUploadSlot;
  // Both a name and a waiting upload are required; without either one nothing is copied and the
  // relay answers code 1.
  if (name.empty() || !state.read(upload, &bytes)) {
    RecordViolation(state, "chassis: import of \"" + name + "\" without an upload waiting");
    return Rc(1);
  }
  state.write(std::string(kFilesDir) + "/chassis." + name, bytes);
  // Taking the upload away makes it good for one import. A second import without a new upload ends
  // in the violation above.
  state.remove(upload);
  return Rc(0) + "<SID>" + sid + "</SID>";
}

std::string Piece(const State& state, const std::string& sid, const std::string& index) {
  long i = 0;
  if (!ParseNumber(index, &i) || i < 0) return Rc(2);
  const long size = state.numberOr(kControllerFile, "chassis.piece", kDefaultPiece);
  std::string kept;
  state.value(kChassisFile, "output." + sid, &kept);
  // With pieces of 1024 bytes, an output of 2500 bytes gives index 2 the bytes from 2048 on, 452
  // of them. Index 3 would start at 3072, past the end, and gets "Complete". An output that is
  // empty or was removed gives "Complete" at index 0 already.
  const size_t at = static_cast<size_t>(i) * static_cast<size_t>(size > 0 ? size : kDefaultPiece);
  std::string piece = at < kept.size() ? kept.substr(at, static_cast<size_t>(size)) : "Complete";
  return Rc(0) + "<CMDOUTPUT>" + ChassisEscape(piece) + "</CMDOUTPUT>";
}

std::string Export(const State& state, const std::string& sid, std::string_view text) {
  // What stands before the session option is the command itself; the trailing blanks go too, so
  // that rules see the line as it would be typed locally.
  std::string inner(text.substr(0, text.find(" --sid ")));
  while (!inner.empty() && inner.back() == ' ') inner.pop_back();
  CommandResult r;
  // Rules and built-ins have the first say. The chassis tables below only apply to a line that
  // AnswerText left unanswered, which is how a rule can override even a kept output.
  if (!AnswerText(state, inner, Channel::Proxy, &r)) {
    std::vector<std::string> words = Words(inner);
    for (const auto& kept : kKeptOutputs) {
      if (words.size() > 1 && strcasecmp(words[1].c_str(), kept.subcommand) == 0) {
        // The text is stored but not sent, and the early return also skips the capability reply.
        // The host has to fetch it with piece lines.
        state.setValue(kChassisFile, "output." + sid, ControllerValue(state, kept.text));
        return Rc(0) + "<CMDRC>0</CMDRC>";
      }
    }
    bool known = false;
    for (const char* name : kChassisCommands) known = known || (words.size() > 1 && strcasecmp(words[1].c_str(), name) == 0);
    // An unknown subcommand fails inside the reply: the relay code stays 0, while the syntax error
    // text and its exit status travel as the command's output and CMDRC.
    r.output = known ? "" : kSyntaxErrorText;
    r.exitStatus = known ? 0 : kSyntaxErrorExit;
  }
  // The raw output is kept, and Piece escapes each part when it sends it. Cutting text that was
  // already escaped could split an entity such as "&lt;" between two pieces.
  state.setValue(kChassisFile, "output." + sid, r.output);
  std::string reply = Rc(0);
  if (ControllerValue(state, "chassis.capability") == "1") reply += "<CAPABILITY>1</CAPABILITY>";
  else reply += "<CMDOUTPUT>" + ChassisEscape(r.output) + "</CMDOUTPUT>";
  return reply + "<CMDRC>" + std::to_string(r.exitStatus) + "</CMDRC>";
}

bool ChassisHook(const State& state, std::string_view text, Channel channel, CommandResult* result) {
  // Returning false leaves the line to the caller, here and for a proxy line with none of the
  // known endings.
  if (channel != Channel::Proxy) return false;
  const std::vector<std::string> words = Words(text);
  std::string reply;
  // A login is tested first because it is the one relay line that carries no session id yet.
  if (EndsWith(text, " --proxy") && std::find(words.begin(), words.end(), "--hostID") != words.end()) {
    reply = Login(state, words);
  } else if (EndsWith(text, " --importfile") || EndsWith(text, " --importtavor") || EndsWith(text, " --export") ||
             EndsWith(text, " --exportfile") || EndsWith(text, " --logout")) {
    const std::string sid = WordAfter(words, "--sid");
    // One check covers the branches below, so the helpers can take the session as open.
    if (!SessionOpen(state, sid)) {
      reply = Rc(8);
    } else if (EndsWith(text, " --importfile")) {
      reply = Import(state, sid, words);
    } else if (EndsWith(text, " --importtavor")) {
      reply = Rc(0);  // a block of a firmware image on the update partition: the line is all there is
    } else if (EndsWith(text, " --logout")) {
      Forget(state, "session." + sid);
      Forget(state, "output." + sid);
      // "remove" has to be matched before the general piece line, since Piece would reject it as a
      // non-numeric index with code 2.
      reply = Rc(0);
    } else if (IsPieceLine(words) && words[2] == "remove") {
      Forget(state, "output." + sid);
      reply = Rc(0);
    } else if (IsPieceLine(words)) {
      reply = Piece(state, sid, words[2]);
    } else {
      // Reached by both " --export" and " --exportfile" lines that are not piece lines.
      reply = Export(state, sid, text);
    }
  } else {
    return false;
  }
  result->output = reply;
  // Relay failures show only in the RC text; the exit status stays 0 even for a closed session.
  result->exitStatus = 0;
  result->source = "chassis";
  return true;
}

}  // namespace

bool ChassisPieceStem(std::string_view name) {
  for (const char* line : kPieceLines)
    if (name == line) return true;
  return false;
}

// The view need not end in a NUL, so the lengths are compared first and strncasecmp is bounded by
// them. Unlike the piece names, these match in any letter case.
bool ChassisKeepsOutput(std::string_view subcommand) {
  for (const auto& kept : kKeptOutputs)
    if (subcommand.size() == strlen(kept.subcommand) && strncasecmp(subcommand.data(), kept.subcommand, subcommand.size()) == 0)
      return true;
  return false;
}

void ChassisInstall() { SetChannelHook(Channel::Proxy, ChassisHook); }

std::vector<std::string> ChassisOpenSessions(const State& state) {
  std::vector<std::string> open;
  for (auto& [key, value] : state.values(kChassisFile)) {
    if (key.rfind("session.", 0) == 0) open.push_back(key.substr(8));
  }
  return open;
}

void ChassisCheckAtUnload(const State& state) {
  // The loop runs over a list made beforehand, so Forget can rewrite the file while it goes on.
  for (const std::string& sid : ChassisOpenSessions(state)) {
    RecordViolation(state, "chassis: session " + sid + " never logged out");
    Forget(state, "session." + sid);
  }
}

// Each input character is replaced once in a single pass, so the ampersand of a new entity is not
// escaped again: "a<b&c" becomes "a&lt;b&amp;c".
std::string ChassisEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace qorsim
