// qorsim: prepares and inspects a stand-in controller's state directory.
//   qorsim init DIR                       a fresh default controller
//   qorsim run DIR [local|proxy|web] TEXT  runs one command text through the interpreter
//   qorsim ledger DIR                     prints the ledger, one record a line
//   qorsim violations DIR                 prints the violations; exit status 1 when there are any
#include <cstdio>
#include <cstring>
#include <string>

#include "sim_answers.h"
#include "sim_chassis.h"
#include "sim_command.h"
#include "sim_ledger.h"
#include "sim_state.h"

namespace {

int Usage() {
  fprintf(stderr,
          "usage: qorsim init DIR\n"
          "       qorsim run DIR [local|proxy|web] TEXT\n"
          "       qorsim ledger DIR\n"
          "       qorsim violations DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argv[2][0] == '\0') return Usage();
  std::string cmd = argv[1];
  qorsim::State state(argv[2]);
  if (cmd == "init" && argc == 3) {
    // A controller for people at a shell (scripts/run-local gives the run a private /dev).
    if (!qorsim::InitDefaultController(state)) {
      fprintf(stderr, "qorsim: cannot write the state directory %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (cmd == "run" && (argc == 4 || argc == 5)) {
    qorsim::Channel channel = qorsim::Channel::Local;
    if (argc == 5 && !qorsim::ParseChannel(argv[3], &channel)) return Usage();
    qorsim::ChassisInstall();
    qorsim::CommandResult r = qorsim::RunCommand(state, argv[argc - 1], channel);
    printf("%s\n", r.output.c_str());
    return r.exitStatus & 0xFF;
  }
  if (cmd == "ledger" && argc == 3) {
    for (auto& r : qorsim::ReadLedger(state.dir())) printf("%s\n", qorsim::FormatLedgerLine(r).c_str());
    return 0;
  }
  if (cmd == "violations" && argc == 3) {
    auto v = qorsim::ReadViolations(state.dir());
    for (auto& line : v) printf("%s\n", qorsim::EscapeText(line).c_str());
    return v.empty() ? 0 : 1;
  }
  return Usage();
}
