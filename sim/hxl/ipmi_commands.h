// Raw IPMI commands of the stand-in library (HXLIPMCommand), dispatched by network function and
// command through one table (ipmi_commands.cpp). To add a command service: write its handler (in
// sim/controller or here) and add one row {netFn, command, name, handler} to kIpmiCommands.
//
// Before a handler runs, HXLIPMCommand has checked the block (request type 11, responder 0x20, the
// three zero bytes, both lengths), counted the scripted faults of "hxl.HXLIPMCommand" and of
// "ipmi.<name>", and will cut the handler's data to the length the program asked for. The ledger
// records every exchange as channel "hxl.HXLIPMCommand" with args "netfn=0x.. cmd=0x.. <name>".
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim_state.h"

namespace qorsim {

struct IpmiRequest {
  uint8_t netFn;                  // request network function (e.g. 0x30), LUN removed
  uint8_t command;
  std::span<const uint8_t> data;  // request data bytes (requestLength - 2 of them)
  uint32_t responseDataMax;       // response data bytes the program expects (responseLength - 3)
};

struct IpmiResponse {
  uint8_t completionCode = 0;
  std::vector<uint8_t> data;        // response data after the completion code
  uint32_t ipmiResponseStatus = 0;  // e.g. 3 (timed out), 8 (busy)
  uint32_t ioctlDataStatus = 0;
  bool transportFailure = false;    // HXLIPMCommand returns 0 instead of 1
  std::string result = "ok";        // ledger result text
};

using IpmiCommandHandler = void (*)(const State& state, const IpmiRequest& request, IpmiResponse* response);

struct IpmiCommandRow {
  uint8_t netFn;
  uint8_t command;
  const char* name;  // fault channel "ipmi.<name>", ledger args
  IpmiCommandHandler handler;
};

// The row for a command, or null (the library answers 0xC1 and records a violation).
const IpmiCommandRow* FindIpmiCommand(uint8_t netFn, uint8_t command);
std::span<const IpmiCommandRow> IpmiCommands();

}  // namespace qorsim
