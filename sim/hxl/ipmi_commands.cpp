/*
 * Routes raw IPMI requests: a caller looks up the row for a network function and command with
 * FindIpmiCommand, then runs its handler, which fills in the response. The device identity and the
 * command service are answered by small adapters here; the other rows point to handlers defined
 * elsewhere. The table is constant and the adapters keep nothing between calls, so whatever varies
 * comes in through State.
 */
#include "ipmi_commands.h"

#include "sim_cmdservice.h"
#include "ipmi_oem.h"
#include "sim_partition.h"
#include "sim_sysinfo.h"

namespace qorsim {

// Partition service and reset probe (ipmi_partition.cpp).
void HandlePartitionService(const State& state, const IpmiRequest& request, IpmiResponse* response);
// Both declarations are written out by hand. If a signature changes in ipmi_partition.cpp alone,
// that file still compiles and the mismatch only shows up at link time.
void HandleResetProbe(const State& state, const IpmiRequest& request, IpmiResponse* response);

namespace {

// NetFn 0x06 (App), Get Device ID: the 15 bytes of the device identity.
void HandleGetDeviceId(const State& state, const IpmiRequest&, IpmiResponse* response) {
  response->data = BmcDeviceId(state);
}

// NetFn 0x30, command 0xD2: the command service (texts, output, exit status, file transfer).
void HandleCommandService(const State& state, const IpmiRequest& request, IpmiResponse* response) {
  // The command service works on its own exchange record, so request and results are copied across
  // field by field. A result not copied here would keep its IpmiResponse default.
  RawExchange exchange;
  exchange.request.assign(request.data.begin(), request.data.end());
  exchange.responseData = request.responseDataMax;
  CmdServiceExchange(state, &exchange);
  // Only a transport value of 1 counts as delivered; with any other value HXLIPMCommand returns 0.
  response->transportFailure = exchange.transport != 1;
  response->ioctlDataStatus = exchange.ioctlStatus;
  response->ipmiResponseStatus = exchange.ipmiStatus;
  response->completionCode = exchange.cc;
  response->data = exchange.response;
}

// One row per raw command the stand-in controller answers.
const IpmiCommandRow kIpmiCommands[] = {
    {0x06, 0x01, "app.getdeviceid", HandleGetDeviceId},
    {kCmdServiceNetFn, kCmdServiceCommand, "cmdservice", HandleCommandService},
    {0x30, kTavorCommand, "tavor", HandlePartitionService},
    {0x30, kResetProbeCommand, "resetprobe", HandleResetProbe},
    // The maker's OEM and chassis requests (sim_oem.cpp).
    {0x00, 0x01, "chassis.status", HandleChassisStatus},
    {0x00, 0x08, "chassis.setbootoptions", HandleSetBootOptions},
    {0x00, 0x09, "chassis.getbootoptions", HandleGetBootOptions},
    {0x06, 0x59, "app.getsysinfo", HandleGetSysInfoRaw},
    {0x06, 0x58, "app.setsysinfo", HandleSetSysInfoRaw},
    {0x04, 0x2D, "se.sensorreading", HandleSensorReading},
    {0x30, 0xC9, "oem.chassismac", HandleChassisMac},
    {0x30, 0x25, "oem.nicselection", HandleNicSelection},
    {0x30, 0xC1, "oem.lomstatus", HandleLomStatus},
    {0x30, 0xB0, "oem.psinfo", HandlePowerSupply},
    {0x30, 0xB3, "oem.consumption", HandlePowerSupply},
    {0x30, 0x9C, "oem.powerstats", HandlePowerSupply},
    {0x30, 0x9D, "oem.powerclear", HandlePowerSupply},
    {0x30, 0xBA, "oem.capenable", HandleCapEnable},
    {0x30, 0xBB, "oem.headroom", HandleHeadroom},
    {0x30, 0xA4, "oem.memvol", HandleMemvol},
};

}  // namespace

std::span<const IpmiCommandRow> IpmiCommands() { return kIpmiCommands; }

// The first matching row wins, so a second row with the same pair would never be reached. The
// pointer stays valid for the whole run because the table is static.
const IpmiCommandRow* FindIpmiCommand(uint8_t netFn, uint8_t command) {
  for (const IpmiCommandRow& row : kIpmiCommands) {
    if (row.netFn == netFn && row.command == command) return &row;
  }
  return nullptr;
}

}  // namespace qorsim
