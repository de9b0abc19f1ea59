// Runs the BMC connectivity check once over the started back end with the real class table, the
// client's privilege mask given in hex ("1ff"); exits with the check's result.
#include <cstdlib>

#include "bmcconnect.h"
#include "map.h"
#include "oem_classes.h"
#include "qorctl.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  ManagedSystemInstall();
  if (MapInit() != 0) return 3;
  const ObjMgrInterface* api = ObjMgrGetInterface();
  QorctlExecutionContext context{};
  context.objMgr = api;
  if (api->Connect(&context.handle) != 0) return 4;
  AuthContext auth{static_cast<uint32_t>(strtoul(argv[1], nullptr, 16)), 0, 1};
  QorctlSetAuthContext(&auth);
  const uint32_t status = QorctlCheckBMCConnectivity(&context);
  api->Disconnect(context.handle);
  MapUninit();
  return static_cast<int>(status);
}
