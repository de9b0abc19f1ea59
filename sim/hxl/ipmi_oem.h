// The stand-in controller's answers to the maker's raw OEM and chassis requests (HXLIPMCommand):
// boot options, the MAC tables, sensor redundancy, NIC selection and LOM state, power readings and
// capping, and the SD card with its partitions. Each handler checks the request's data length and
// the response length the program asks for against the command's table (else a violation).
//
// Controller values (file "controller"; hex byte strings unless said otherwise):
//   boot.clear             parameter 3 of the boot options (default 00)
//   boot.flags             the five boot-flag bytes of parameter 5 (default 0000000000)
//   mac.table              the MAC table (rows of 8 bytes; default two rows)
//   chassis.mac            the 6-byte MAC the chassis assigned (default 0a0b0c0d0e0f)
//   redundancy.cap         capability bits, data 2 of parameter 0xFE (default 05)
//   redundancy.policy      policy, data 4 of parameter 0xFE (default 02)
//   redundancy.sensor      the Get Sensor Reading data of sensor 0x74 (default 0000 05: reading, flags, state)
//   nic.selection          data 0 of the NIC selection (default 02)
//   lom.<selector>         the two data bytes of the LOM status (default 0101)
//   power.instances        power-supply instances that answer 0xB0/0xB3/0x9C/0x9D, blank separated
//                          (default "1"); others get completion code 0xCB
//   power.b0, power.b3, power.9c   reply data of those requests (defaults: plausible readings)
//   power.capenabled       data 0 of the cap-enable read (default 01); a write stores its value
//   power.ea .. power.ed   data after the revision byte of parameters 0xEA-0xED; a cap write changes 0xEA
//   power.headroom         data of 0xBB (default 6400 c800); power.headroom.fail: attempts that fail first
//   sd.card                data 0-9 of the card information (status, flags, size, free)
//   sd.part.<n>            partition n (1-16): label (6), attributes, size (4), format byte; created and
//                          deleted by the program's requests
//   sd.boot                boot value and label (7 bytes)
//   sd.op.<selector>       the operation status data (8 bytes; default: no operation)
#pragma once
#include "ipmi_commands.h"

namespace qorsim {

void HandleChassisStatus(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleSetBootOptions(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleGetBootOptions(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleGetSysInfoRaw(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleSetSysInfoRaw(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleSensorReading(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleChassisMac(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleNicSelection(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleLomStatus(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandlePowerSupply(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleCapEnable(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleHeadroom(const State& state, const IpmiRequest& request, IpmiResponse* response);
void HandleMemvol(const State& state, const IpmiRequest& request, IpmiResponse* response);

}  // namespace qorsim
