// The chassis controller behind the proxy relay, installed when the library loads; at unload
// (the last close of the library, or process end) a session never logged out is a violation.
#include "sim_chassis.h"

namespace qorsim {
namespace {

struct ChassisLifetime {
  ChassisLifetime() { ChassisInstall(); }
  ~ChassisLifetime() { ChassisCheckAtUnload(State::FromEnv()); }
};
ChassisLifetime g_chassis;

}  // namespace
}  // namespace qorsim
