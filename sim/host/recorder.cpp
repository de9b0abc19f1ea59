// Stand-in for a host program (the older tools qorctl5 and corvanectl, the driver-service script
// hwsvcdrv): records how it was called and exits with a status the test chose.
//
// The program is copied under the tool's name to the tool's fixed path; its name is the file name
// of /proc/self/exe. Each call appends one line to "host-calls" in the state directory: the name,
// then every argv entry (argv[0] included), separated by tabs, each escaped (EscapeText).
// Exit status: the value "<name>.exit" of the state file "host", else 0.
#include <unistd.h>

#include <climits>
#include <string>

#include "sim_state.h"

int main(int argc, char** argv) {
  char exe[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string name = n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string(argv[0]);
  name = name.substr(name.find_last_of('/') + 1);

  std::string line = name;
  for (int i = 0; i < argc; ++i) line += "\t" + qorsim::EscapeText(argv[i]);
  qorsim::State state = qorsim::State::FromEnv();
  state.append("host-calls", line + "\n");
  return static_cast<int>(state.numberOr("host", name + ".exit", 0));
}
