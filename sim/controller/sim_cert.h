// Test side of the controller's certificate request and SSH login keys, as the legacy certificate
// commands meet them: the request's common name (CSR settings group 0x09, field 2), the request
// itself (token 0x16, index 3), and a user's key slots (token 0x2B, index = user, slots 1 to 4).
// The generation status per reading is scripted with ExtCfgScriptCsrStatus (sim_extcfg.h); the
// certificate views are the store's defaults (a view block removed reads as no certificate).
#pragma once
#include <cstdint>
#include <string_view>

#include "sim_state.h"

namespace qorsim {

bool SetCsrCommonName(const State& state, std::string_view name);
bool SetCsrRequest(const State& state, std::string_view request);
// Stores one key slot of a user, keeping the other slots.
bool SetSshKey(const State& state, uint8_t user, uint8_t key, std::string_view text);
// The text of one key slot as stored ("" when empty or never written).
std::string SshKey(const State& state, uint8_t user, uint8_t key);

}  // namespace qorsim
