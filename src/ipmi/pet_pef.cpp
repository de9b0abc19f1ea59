// Event filters, alert policies, PET alerting, the community string, alert destinations and the
// test trap. The table entries are rows of the field table over the PEF records; PET alerting is
// the PET member of the channel-access family; community and destinations are LAN records.
#include <cstring>

#include "ipmi_field.h"
#include "ipmi_lan.h"
#include "ipmi_pet_pef.h"

namespace {

constexpr HxlRequestFields kHxlAlertImmediateFields = {"HXLIPMAlertImmediate",
                                                       {"ChannelNumber", "destSelector", "strSelector"}};

// PEF records of one entry: [set selector, data] after the revision byte.
constexpr StdRecord kFilterEntry = {StdArea::Pef, 6, 21, true, "Data to be set:\n"};
constexpr StdRecord kFilterData1 = {StdArea::Pef, 7, 2, true, "IPMI_PEF_TABLE_ENTRY_BYTE1:\n"};
constexpr StdRecord kAlertPolicy = {StdArea::Pef, 9, 4, true, "IPMI_PEF_ALERT_POLICY_TABLE:\n"};
// LAN records: the community string and one destination's addresses (the destination as set selector).
constexpr StdRecord kCommunity = {StdArea::Lan, LAN_PARAM_COMMUNITY, PET_COMMUNITY_LENGTH, false, nullptr};
constexpr StdRecord kDestination = {StdArea::Lan, 19, 13, true, nullptr};
constexpr uint8_t kDestinationAddress = 3;  // bytes 3-6, first octet first

// The action byte is replaced whole; a read hands out its low 7 bits.
constexpr StdField kAction = {&kFilterEntry, 2, 0x7F, 0xFF, false, false, 0, nullptr, 0, 0, false, 0, 0,
                              StdWriteForm::ReadModifyWrite, nullptr};
constexpr StdField kFilterEnabled = {&kFilterData1, 1, 0x80, 0x80, true, true, 0x80, nullptr, 0, 0, false, 0, 0,
                                     StdWriteForm::ReadModifyWrite, nullptr};
constexpr StdField kPolicyEnabled = {&kAlertPolicy, 1, 0x08, 0x08, true, true, 0x08, nullptr, 0, 0, false, 0, 0,
                                     StdWriteForm::ReadModifyWrite, nullptr};

bool DestinationValid(uint32_t destination) { return destination >= 1 && destination <= 4; }

}  // namespace

QorIpmiStatus setPetState(QorIpmi* table, int32_t enable) { return CHAN_ACCESS_SET(CHAN_ACCESS_PET_STATE, table, enable); }

// PET is on while bit 5 (PEF alerting disabled) of the LAN channel's access byte is clear.
QorIpmiStatus getPetState(QorIpmi* table, uint32_t* out) {
  STD_TRACE_ENTRY(__func__);
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT(__func__, 4);
  uint8_t pair[2];
  QorIpmiStatus rc = CHAN_ACCESS_READ(table->pPrivateData, getLanChanNumb, pair);
  if (rc != 0) return QOR_IPMI_RESULT(__func__, rc);
  *out = (pair[0] & 0x20) == 0 ? 1 : 0;
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus getPefTblEntry(QorIpmi* table, uint8_t entry, PefFilterEntry* out) {
  STD_TRACE_ENTRY(__func__);
  if (table == nullptr || out == nullptr) return QOR_IPMI_RESULT(__func__, 4);
  uint8_t data[21];
  QorIpmiStatus rc = STD_RECORD_READ(kFilterEntry, table->pPrivateData, entry, data);
  if (rc != 0) return QOR_IPMI_RESULT(__func__, rc);
  memcpy(out, data + 1, sizeof(*out));
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus setPefTblEntryAction(QorIpmi* table, uint8_t entry, uint8_t action) {
  return STD_FIELD_SET(kAction, table, entry, action);
}
QorIpmiStatus getPefTblEntryAction(QorIpmi* table, uint8_t entry, uint32_t* out) {
  return STD_FIELD_GET(kAction, table, entry, out);
}
QorIpmiStatus setPefTblEntryState(QorIpmi* table, uint8_t entry, uint32_t enable) {
  return STD_FIELD_SET(kFilterEnabled, table, entry, enable);
}
QorIpmiStatus getPefTblEntryState(QorIpmi* table, uint8_t entry, uint32_t* out) {
  return STD_FIELD_GET(kFilterEnabled, table, entry, out);
}
QorIpmiStatus setPefAlertPolicyTblEntryState(QorIpmi* table, uint8_t entry, uint32_t enable) {
  return STD_FIELD_SET(kPolicyEnabled, table, entry, enable);
}
QorIpmiStatus getPefAlertPolicyTblEntryState(QorIpmi* table, uint8_t entry, uint32_t* out) {
  return STD_FIELD_GET(kPolicyEnabled, table, entry, out);
}

QorIpmiStatus initiatePetAlertImmed(QorIpmi* table, uint8_t destination, uint8_t stringSelector) {
  STD_TRACE_ENTRY(__func__);
  if (table == nullptr) return QOR_IPMI_RESULT(__func__, 4);
  uint8_t channel = 0;
  QorIpmiStatus rc = getLanChanNumb(table->pPrivateData, &channel);
  if (rc != 0) return QOR_IPMI_RESULT(__func__, rc);
  HxlFunctionTable* hxl = StdLibraryOf(table->pPrivateData);
  if (hxl == nullptr || hxl->HXLIPMAlertImmediate == nullptr) return QOR_IPMI_RESULT(__func__, 11);
  const uint32_t status = HXL_WRITE_RETRY([&] {
    STD_TRACE_REQUEST(kHxlAlertImmediateFields, channel, destination, stringSelector);
    uint8_t alertStatus = 0;  // not read afterwards
    return hxl->HXLIPMAlertImmediate(channel, destination, stringSelector, &alertStatus, HXL_TIMEOUT_ARG);
  });
  if (status == HXL_STATUS_OK) return QOR_IPMI_SUCCESS;
  QOR_TRACE_ERROR("HXL Return Status: 0x%02X\n\n", status);
  return QOR_IPMI_RESULT(__func__, 11);
}

// A text longer than the field is refused rather than cut: a cut community string would be set
// without a word.
QorIpmiStatus setLanPetCommunityName(QorIpmi* table, const char* community) {
  STD_TRACE_ENTRY(__func__);
  if (table == nullptr || community == nullptr || strlen(community) > PET_COMMUNITY_LENGTH) {
    return QOR_IPMI_RESULT(__func__, 4);
  }
  uint8_t field[PET_COMMUNITY_LENGTH] = {};
  memcpy(field, community, strlen(community));
  QorIpmiStatus rc = STD_RECORD_WRITE(kCommunity, table->pPrivateData, 0, field);
  explicit_bzero(field, sizeof field);
  return QOR_IPMI_RESULT(__func__, rc);
}

QorIpmiStatus getLanPetCommunityName(QorIpmi* table, char* community19) {
  STD_TRACE_ENTRY(__func__);
  if (table == nullptr || community19 == nullptr) return QOR_IPMI_RESULT(__func__, 4);
  QorIpmiStatus rc = STD_RECORD_READ(kCommunity, table->pPrivateData, 0, reinterpret_cast<uint8_t*>(community19));
  if (rc != 0) return QOR_IPMI_RESULT(__func__, rc);
  community19[PET_COMMUNITY_LENGTH] = '\0';
  return QOR_IPMI_SUCCESS;
}

QorIpmiStatus setPetAlertDest(QorIpmi* table, uint32_t destination, const uint8_t* address4) {
  STD_TRACE_ENTRY(__func__);
  if (table == nullptr || address4 == nullptr || !DestinationValid(destination)) return QOR_IPMI_RESULT(__func__, 4);
  const uint8_t selector = static_cast<uint8_t>(destination);
  uint8_t data[13];
  QorIpmiStatus rc = STD_RECORD_READ(kDestination, table->pPrivateData, selector, data);
  if (rc != 0) return QOR_IPMI_RESULT(__func__, rc);
  memcpy(data + kDestinationAddress, address4, 4);
  return QOR_IPMI_RESULT(__func__, STD_RECORD_WRITE(kDestination, table->pPrivateData, selector, data));
}

QorIpmiStatus getPetAlertDest(QorIpmi* table, uint32_t destination, uint8_t* address4) {
  STD_TRACE_ENTRY(__func__);
  if (table == nullptr || address4 == nullptr || !DestinationValid(destination)) return QOR_IPMI_RESULT(__func__, 4);
  uint8_t data[13];
  QorIpmiStatus rc = STD_RECORD_READ(kDestination, table->pPrivateData, static_cast<uint8_t>(destination), data);
  if (rc != 0) return QOR_IPMI_RESULT(__func__, rc);
  memcpy(address4, data + kDestinationAddress, 4);
  return QOR_IPMI_SUCCESS;
}
