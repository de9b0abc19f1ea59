// SEL text library: the message tables. One index row per (sensor type, event/reading type) names
// a message table of 2 x offsets entries: the assertion and the deassertion text of each offset,
// with its severity (0 Unknown, 1 Informational, 2 Normal, 3 Warning, 4 Critical, 5 Non-Recoverable).
// "%s" is filled with the detail text the row's flags select.
#include <cstddef>

#include "seltext/selmessages.h"

namespace {

// Checks at compile time that a message table has two entries per offset.
template <size_t N>
constexpr const CSLFMessageEntry* Rows(const CSLFMessageEntry (&table)[N], size_t offsets) {
  // The array comes in by reference, so N is deduced from the table itself. For ThresholdFan N is
  // 24 and its rows pass 12, so 24 == 2 * 12 holds and the array decays to a pointer to its first
  // entry. With a wrong count the evaluation reaches the throw, which a constant expression may
  // not do; because the index tables are constinit, that stops the build instead of throwing at
  // start-up. A throw operand has no type of its own to offer, so the conditional keeps the type
  // of table.
  return N == 2 * offsets ? table : throw "a message table needs two entries per offset";
}
// The offset count is written once and used twice, stored in the row and passed to Rows, so the
// stored count cannot drift from the checked one. The values are placed by position: their order
// has to follow the fields of CSLFMessageIndexEntry, with the three zeros filling the member
// between the count and the table pointer.
#define QOR_SEL_ROW(flags, sensor, event, offsets, table) \
  {flags, sensor, event, offsets, {0, 0, 0}, Rows(table, offsets)}

// The same text for both directions.
#define QOR_BOTH(assertSeverity, deassertSeverity, text) {assertSeverity, text}, {deassertSeverity, text}

// The threshold tables share their severities and sentence shapes, offset by offset.
#define QOR_THRESHOLD_TABLE(name, subject, normal)                                                   \
  constexpr CSLFMessageEntry name[] = {                                                              \
      {3, subject " is less than the lower warning threshold."},    {2, normal},                     \
      {4, subject " is less than the lower critical threshold."},   {2, normal},                     \
      {4, subject " is less than the lower critical threshold."},                                    \
      {3, subject " is less than the lower warning threshold."},                                     \
      {3, subject " is less than the lower warning threshold."},    {2, normal},                     \
      {5, subject " is less than the lower critical threshold."},   {2, normal},                     \
      {2, normal},                                                  {2, normal},                     \
      {2, normal},                                                  {2, normal},                     \
      {3, subject " is greater than the upper warning threshold."}, {2, normal},                     \
      {3, subject " is greater than the upper warning threshold."}, {2, normal},                     \
      {4, subject " is greater than the upper critical threshold."},                                 \
      {3, subject " is greater than the upper warning threshold."},                                  \
      {4, subject " is greater than the upper critical threshold."}, {2, normal},                    \
      {5, subject " is greater than the upper critical threshold."}, {2, normal},                    \
  }

// Offset n owns entries 2n (assertion) and 2n + 1 (deassertion). Offset 2 therefore uses entries 4
// and 5: the assertion reports the lower critical threshold with severity 4, and the deassertion
// steps back to the lower warning text with severity 3, because leaving the critical range does
// not yet mean a normal reading. Offset 9, entries 18 and 19, does the same on the upper side.
QOR_THRESHOLD_TABLE(ThresholdTemperature, "The %s temperature", "The %s temperature is within the allowable range.");
// The subject is joined to the rest of the sentence by literal concatenation, so it must be a
// string literal and not a variable. The subject and the normal sentence each bring their own %s,
// which gives each of the 24 texts exactly one place for the detail.
QOR_THRESHOLD_TABLE(ThresholdVoltage, "The %s voltage", "The %s voltage is within the allowable range.");
// Offsets 4 and 11 carry severity 5 but reuse the wording of the critical threshold, so the
// severity, not the sentence, tells a non-recoverable reading from a critical one. Compare offsets
// 10 and 11: same assertion text, severity 4 against 5.
QOR_THRESHOLD_TABLE(ThresholdCurrent, "The %s current", "The %s current is within the allowable range.");
// Two index rows name this table: the fan row (sensor type 0x04, flags 0x02) and the threshold row
// of g_GeneralTable (flags 0x0B). A change of wording shows through both, and the %s has to fit
// the detail that either set of flags selects.
QOR_THRESHOLD_TABLE(ThresholdFan, "Fan %s RPM", "Fan %s RPM is operating within the allowable range.");
// Processors get their own copy because their row (sensor type 0x07) has flags 0x04 where the
// plain temperature row has 0x0F, so another detail fills the %s. With the detail "1" the normal
// text reads "CPU 1 temperature is within the allowable range."
QOR_THRESHOLD_TABLE(CpuThresholdTemperature, "CPU %s temperature", "CPU %s temperature is within the allowable range.");

// Digital discrete (0x03): offset 0 state deasserted, offset 1 state asserted.
#define QOR_DISCRETE3_TABLE(name, subject, normal)                              \
  constexpr CSLFMessageEntry name[] = {                                         \
      QOR_BOTH(2, 2, normal),                                                   \
      {4, subject " is outside of the allowable range."}, {2, normal},          \
  }
// Offset 0 says "within the allowable range" in both directions with severity 2. Offset 1 is where
// the direction counts: its assertion, entry 2, is critical, and its deassertion, entry 3, goes
// back to the normal sentence. An asserted state is thus taken to mean a reading out of range.
QOR_DISCRETE3_TABLE(Discrete3Temperature, "The %s temperature", "The %s temperature is within the allowable range.");
// QOR_BOTH expands to two entries, so the macro yields 2 + 2 = 4 entries for the 2 offsets that
// the index row states. Adding a state means adding a pair here and raising that count.
QOR_DISCRETE3_TABLE(Discrete3Voltage, "The %s voltage", "The %s voltage is within the allowable range.");
// A discrete sensor reports a state and no crossing of a particular limit, so the text cannot say
// "less than" or "greater than" as ThresholdCurrent does; it says "outside of the allowable range"
// instead.
QOR_DISCRETE3_TABLE(Discrete3Current, "The %s current", "The %s current is within the allowable range.");
// The normal sentence is the same as in ThresholdFan, so a fan that recovers reads alike whether
// its sensor is a threshold or a discrete one. Keep the two in step when rewording.
QOR_DISCRETE3_TABLE(Discrete3Fan, "Fan %s RPM", "Fan %s RPM is operating within the allowable range.");
// Its row has the same flags, 0x04, as the one for CpuThresholdTemperature, so both processor
// temperature tables receive the same kind of detail and can share the "CPU %s" subject.
QOR_DISCRETE3_TABLE(CpuDiscrete3Temperature, "CPU %s temperature", "CPU %s temperature is within the allowable range.");

// Redundancy (0x0B): fully redundant, lost, degraded, three non-redundant states, two degraded ones.
#define QOR_REDUNDANCY_TABLE(name, subject)                                                         \
  constexpr CSLFMessageEntry name[] = {                                                             \
      {2, subject " is full."},                                {3, subject " is no longer full."},  \
      {4, subject " is lost."},                                {2, subject " is restored."},        \
      {3, subject " is degraded."},                            {2, subject " is no longer degraded."}, \
      {3, subject " is lost. Sufficient resources remain."},   {2, subject " is restored."},        \
      {3, subject " is lost. Sufficient resources are back."}, {2, subject " is restored."},        \
      {4, subject " is lost. Resources are insufficient."},    {2, subject " is restored."},        \
      {3, subject " is degraded from full redundancy."},       {2, subject " is no longer degraded."}, \
      {3, subject " is degraded from non-redundancy."},        {2, subject " is no longer degraded."}, \
  }
// The subject has no %s and the row's flags are 0x00, so the texts are complete as they stand.
// Offset 0 runs against the others: its assertion, full redundancy, is the good state (2) and its
// deassertion is the warning (3). From offset 1 on, the assertion is the bad news and the
// deassertion has severity 2.
QOR_REDUNDANCY_TABLE(FanRedundancy, "Fan redundancy");
// Offsets 3 to 5 separate losses by what is left. While resources suffice, offsets 3 and 4 stay at
// warning; offset 5, with insufficient resources, rises to 4, the severity that offset 1 gives to
// a plain loss.
QOR_REDUNDANCY_TABLE(PowerSupplyRedundancy, "Power supply redundancy");
// The row for this table has flags 0x10 although no text here has a %s, so code that fills in the
// detail must cope with a text that has no place for it.
QOR_REDUNDANCY_TABLE(MemoryRedundancy, "Memory redundancy");
// Reached through event type 0xF1, one of the library's own, and not through the 0x0B that a
// sensor sends for redundancy. The offsets keep the 0x0B meaning, so an event moved from 0x0B to
// 0xF1 can keep its offset and changes just the subject of the sentence.
QOR_REDUNDANCY_TABLE(MemorySpare, "Memory spare redundancy");
// Event type 0xF2 leads here for sensor type 0x0C. The same 0xF2 under sensor type 0x08 leads to
// SpecificVRM, so the library's own event types have a meaning only together with the sensor type.
QOR_REDUNDANCY_TABLE(MemoryMirror, "Memory mirror redundancy");
// Third of the memory variants, under event type 0xF3. All four memory redundancy tables come from
// one macro, so they have the same 16 entries apart from the subject, and a new offset would need
// the count raised in each of their rows.
QOR_REDUNDANCY_TABLE(MemoryRAID, "Memory RAID redundancy");
// Belongs to sensor type 0x15 with event type 0x0B. That sensor type has five index rows, told
// apart by the event type alone.
QOR_REDUNDANCY_TABLE(SdRedundancy, "SD card redundancy");
// Here the subject itself is the %s, so the detail opens the sentence: "Board" gives "Board
// redundancy is full." Both rows that use it, the one for sensor type 0x16 and the general one,
// have flags 0x01.
QOR_REDUNDANCY_TABLE(GenericTypeB, "%s redundancy");

// The two offsets are opposites, so each state can be reported in two ways. "Absent" is the
// assertion of offset 0 and also the deassertion of offset 1, and it has severity 3 in both
// places; "present" has 2 in both. Keep the crossed pairs alike, or one state would get two
// severities.
constexpr CSLFMessageEntry Discrete8Fan[] = {
    {3, "Fan %s is absent."}, {2, "Fan %s is present."},
    {2, "Fan %s is present."}, {3, "Fan %s is absent."},
};

// This table answers to event type 0xF1, while SpecificIntrusion takes the sensor's own 0x6F. The
// offset here stands for the power state, 0 for on and 1 for off, and the direction for open or
// closed; asserted offset 1 gives "open while the power is off".
constexpr CSLFMessageEntry SpecialIntrusion[] = {
    {4, "The chassis is open while the power is on."}, {2, "The chassis is closed while the power is on."},
    {4, "The chassis is open while the power is off."}, {2, "The chassis is closed while the power is off."},
};

// Offsets follow the IPMI order for physical security sensors, so a pair cannot be moved without
// changing which event it describes. Offset 5, the unauthorized dock or undock, is a warning; the
// other six assert as critical, and each deassertion returns to severity 2.
constexpr CSLFMessageEntry SpecificIntrusion[] = {
    {4, "The chassis is open."}, {2, "The chassis is closed."},
    {4, "The drive bay is open."}, {2, "The drive bay is closed."},
    {4, "The I/O card area is open."}, {2, "The I/O card area is closed."},
    {4, "The processor area is open."}, {2, "The processor area is closed."},
    {4, "The LAN cable is disconnected."}, {2, "The LAN cable is connected."},
    {3, "An unauthorized dock or undock is detected."}, {2, "The unauthorized dock or undock condition is cleared."},
    {4, "The fan area is open."}, {2, "The fan area is closed."},
};

// Offsets 0 to 6 are faults: critical on assertion, normal once cleared. Offsets 7 and 9 report
// presence, so there the deassertion is the worse side (2, then 3). Offsets 8 and 10 are warnings
// while asserted. For example, offset 7 deasserted is entry 15, "CPU %s is absent." with severity
// 3.
constexpr CSLFMessageEntry SpecificProcessor[] = {
    {4, "CPU %s has an internal error (IERR)."}, {2, "CPU %s internal error (IERR) was cleared."},
    {4, "CPU %s has a thermal trip (over-temperature) event."}, {2, "CPU %s thermal trip was cleared."},
    {4, "CPU %s has failed the built-in self-test (BIST)."}, {2, "CPU %s built-in self-test (BIST) failure was cleared."},
    {4, "CPU %s is hung during POST."}, {2, "CPU %s hang during POST was cleared."},
    {4, "CPU %s failed to initialize."}, {2, "CPU %s initialization failure was cleared."},
    {4, "CPU %s configuration error detected."}, {2, "CPU %s configuration error was cleared."},
    {4, "CPU %s has an uncorrectable error."}, {2, "CPU %s uncorrectable error was cleared."},
    {2, "CPU %s is present."}, {3, "CPU %s is absent."},
    {3, "CPU %s is disabled."}, {2, "CPU %s is enabled."},
    {2, "CPU %s terminator is present."}, {3, "CPU %s terminator is absent."},
    {3, "CPU %s is operating in a throttled state."}, {2, "CPU %s is no longer operating in a throttled state."},
};

// Severity (0x07) with the whole sentence in the detail text.
constexpr CSLFMessageEntry Discrete7Processor[] = {
    {2, "%s."}, {2, "%s."},
    {3, "%s."}, {2, "%s."},
    {4, "%s."}, {2, "%s."},
    {5, "%s."}, {2, "%s."},
    {3, "%s."}, {2, "%s."},
    {4, "%s."}, {2, "%s."},
    {5, "%s detected."}, {2, "%s."},
    {1, "%s."}, {1, "%s."},
    {1, "%s."}, {1, "%s."},
};

// Absence counts as critical here, where a missing fan or processor is a warning. Offsets 3 to 5
// grade the input: lost (4), lost or outside of the range (4), outside of the range but attached
// (3). Offsets 4 and 5 share their deassertion text, so once the input is back the sentence no
// longer tells which of them was raised.
constexpr CSLFMessageEntry SpecificPowerSupply[] = {
    {2, "Power supply %s is present."}, {4, "Power supply %s is absent."},
    {4, "Power supply %s failed."}, {2, "Power supply %s is operating normally."},
    {3, "A predictive failure is detected on power supply %s."}, {2, "The predictive failure on power supply %s was cleared."},
    {4, "The input to power supply %s is lost."}, {2, "The input to power supply %s is restored."},
    {4, "The input to power supply %s is lost or outside of the range."}, {2, "The input to power supply %s is within range."},
    {3, "The input to power supply %s is outside of the range, but it is attached."}, {2, "The input to power supply %s is within range."},
    {4, "A configuration error is detected on power supply %s."}, {2, "The configuration error on power supply %s was cleared."},
    {3, "Power supply %s is in standby mode."}, {2, "Power supply %s is no longer in standby mode."},
};

// Power supply failures whose kind travels in event data 2.
constexpr CSLFMessageEntry PowerSupplyOffset1[] = {
    {4, "Power supply %s failed."}, {2, "Power supply %s is operating normally."},
    {4, "Power supply %s failed because of a fan failure."}, {2, "The fan failure of power supply %s was cleared."},
    {4, "Power supply %s failed because of an over-temperature condition."}, {2, "The over-temperature condition of power supply %s was cleared."},
    {4, "Power supply %s failed because of an over-current condition."}, {2, "The over-current condition of power supply %s was cleared."},
    {4, "Power supply %s failed because of an over-voltage condition."}, {2, "The over-voltage condition of power supply %s was cleared."},
    {4, "Power supply %s failed because of an under-voltage condition."}, {2, "The under-voltage condition of power supply %s was cleared."},
    {4, "Communication with power supply %s failed."}, {2, "Communication with power supply %s is restored."},
    {4, "The firmware of power supply %s failed."}, {2, "The firmware failure of power supply %s was cleared."},
};

// With one offset, the row for event type 0xF6 can serve offset 0 alone, entries 0 and 1. The %s
// stands after the full stop, so the detail has to read as a sentence of its own; the deassertion
// text takes no detail.
constexpr CSLFMessageEntry PowerSupplyOffset6[] = {
    {4, "A power supply wattage mismatch is detected. %s"}, {2, "Power supply wattage mismatch was corrected."},
};

// A processor's voltage regulator reported as a power supply.
constexpr CSLFMessageEntry SpecificVRM[] = {
    {2, "The %s voltage regulator is present."}, {3, "The %s voltage regulator is absent."},
    {4, "The %s voltage regulator failed."}, {2, "The %s voltage regulator is operating normally."},
    {3, "A predictive failure is detected on the %s voltage regulator."}, {2, "The predictive failure on the %s voltage regulator was cleared."},
    {4, "The input to the %s voltage regulator is lost."}, {2, "The input to the %s voltage regulator is restored."},
    {4, "The input to the %s voltage regulator is lost or outside of the range."}, {2, "The input to the %s voltage regulator is within range."},
    {3, "The input to the %s voltage regulator is outside of the range."}, {2, "The input to the %s voltage regulator is within range."},
    {4, "A configuration error is detected on the %s voltage regulator."}, {2, "The configuration error on the %s voltage regulator was cleared."},
};

// Offsets 0 to 3 and 5 clear with the same "operating correctly" sentence, so after a deassertion
// the text does not say which error ended. Correctable trouble, offsets 0 and 5, stays at warning,
// while multi-bit, parity and scrub errors are critical. Offset 6 is presence and has its warning
// on the deassertion side.
constexpr CSLFMessageEntry SpecificMemory[] = {
    {3, "Single-bit memory errors detected on a memory device at location %s."}, {2, "Memory device at location %s is operating correctly."},
    {4, "Multi-bit memory errors detected on a memory device at location %s."}, {2, "Memory device at location %s is operating correctly."},
    {4, "Parity memory errors detected on a memory device at location %s."}, {2, "Memory device at location %s is operating correctly."},
    {4, "Memory scrub failed on a memory device at location %s."}, {2, "Memory device at location %s is operating correctly."},
    {4, "Memory device at location %s is disabled."}, {2, "Memory device at location %s is enabled."},
    {3, "Correctable memory error logging limit reached for a memory device at location %s."}, {2, "Memory device at location %s is operating correctly."},
    {2, "Memory device at location %s is present."}, {3, "Memory device at location %s is absent."},
    {4, "Memory device at location %s has a configuration error."}, {2, "The configuration error of the memory device at location %s was cleared."},
    {2, "Memory device at location %s is a spare."}, {2, "Memory device at location %s is no longer a spare."},
    {3, "Memory device at location %s is throttled."}, {2, "Memory device at location %s is no longer throttled."},
    {4, "Memory device at location %s is at a critical temperature."}, {2, "Memory device at location %s temperature is within the allowable range."},
};

// The state names the present level, not the way it was reached: offsets 1 and 4 read alike, as do
// 2 and 5, and 3 and 6, because IPMI keeps separate offsets for getting worse and getting better.
// Offset 5 asserted, entry 10, is thus "critical" with severity 4. The row covers 7 offsets, where
// GenericType7 covers 9.
constexpr CSLFMessageEntry Decrete7Memory[] = {
    {2, "Memory device at location %s is operating correctly."}, {2, "Memory device at location %s is operating correctly."},
    {3, "Memory device at location %s is in a non-critical state."}, {2, "Memory device at location %s is operating correctly."},
    {4, "Memory device at location %s is in a critical state."}, {2, "Memory device at location %s is operating correctly."},
    {5, "Memory device at location %s is in a non-recoverable state."}, {2, "Memory device at location %s is operating correctly."},
    {3, "Memory device at location %s is in a non-critical state."}, {2, "Memory device at location %s is operating correctly."},
    {4, "Memory device at location %s is in a critical state."}, {2, "Memory device at location %s is operating correctly."},
    {5, "Memory device at location %s is in a non-recoverable state."}, {2, "Memory device at location %s is operating correctly."},
};

// The detail opens the sentence in some texts and ends it in others, so it must read well in both
// places and bring its own article if it needs one. Severity follows the array: a drive in a
// critical array is 4, in a failed array 5, while a running rebuild or consistency check stays at
// 2.
constexpr CSLFMessageEntry SpecificTypeD[] = {
    {2, "%s is installed."}, {3, "%s is removed."},
    {4, "Fault detected on %s."}, {2, "%s is operating normally."},
    {3, "A predictive failure is detected on %s."}, {2, "The predictive failure on %s was cleared."},
    {2, "%s is a hot spare."}, {2, "%s is no longer a hot spare."},
    {2, "A consistency check is in progress for %s."}, {2, "The consistency check for %s has stopped."},
    {4, "%s is in a critical array."}, {2, "%s is no longer in a critical array."},
    {5, "%s is in a failed array."}, {2, "%s is no longer in a failed array."},
    {2, "A rebuild is in progress for %s."}, {2, "The rebuild for %s has stopped."},
    {3, "The rebuild for %s was aborted."}, {2, "The aborted rebuild for %s was cleared."},
};

// The text is the same in both directions, so the severity carries the difference: 4 on assertion,
// 2 on deassertion. Three QOR_BOTH lines make six entries, which matches the 3 offsets in the row.
constexpr CSLFMessageEntry SpecificTypeF[] = {
    QOR_BOTH(4, 2, "POST error."),
    QOR_BOTH(4, 2, "System firmware hang."),
    QOR_BOTH(4, 2, "System firmware in progress."),
};

// Critical interrupts; the PCI rows name the device from the maker's event data.
constexpr CSLFMessageEntry SpecificType13[] = {
    {4, "A front panel diagnostic interrupt was detected."}, {2, "The front panel diagnostic interrupt was cleared."},
    {4, "A bus timeout was detected on a component at %s."}, {2, "The bus timeout on a component at %s was cleared."},
    {4, "An I/O channel check error was detected."}, {2, "The I/O channel check error was cleared."},
    {3, "A software NMI was detected."}, {2, "The software NMI was cleared."},
    {4, "A PCI parity error was detected on a component at %s."}, {2, "The PCI parity error on a component at %s was cleared."},
    {4, "A PCI system error was detected on a component at %s."}, {2, "The PCI system error on a component at %s was cleared."},
    {4, "A bus fail-safe timeout was detected."}, {2, "The bus fail-safe timeout was cleared."},
    {3, "A bus correctable error was detected on a component at %s."}, {2, "The bus correctable error on a component at %s was cleared."},
    {4, "A bus uncorrectable error was detected on a component at %s."}, {2, "The bus uncorrectable error on a component at %s was cleared."},
    {5, "A fatal NMI was detected on a component at %s."}, {2, "The fatal NMI on a component at %s was cleared."},
    {5, "A bus fatal error was detected on a component at %s."}, {2, "The bus fatal error on a component at %s was cleared."},
};

// Offset 0 is the one place here with a %s, the location of the memory device, yet the row's flags
// 0x10 apply to all its offsets. A cleared log is an act and not a state, so offset 2 has one text
// with severity 1 in both directions. A full log is critical, an almost full one a warning.
constexpr CSLFMessageEntry SpecificType10[] = {
    {3, "Correctable memory error logging disabled for a memory device at location %s."}, {2, "Correctable memory error logging enabled for a memory device at location %s."},
    {3, "Event logging is disabled for an event type."}, {2, "Event logging is enabled for an event type."},
    QOR_BOTH(1, 1, "Log cleared."),
    {3, "All event logging is disabled."}, {2, "All event logging is enabled."},
    {4, "The event log is full."}, {2, "The event log is no longer full."},
    {3, "The event log is almost full."}, {2, "The event log is no longer almost full."},
    {3, "Correctable machine check error logging is disabled."}, {2, "Correctable machine check error logging is enabled."},
};

// Five of the six offsets record something that happened once and has nothing to undo, so they use
// QOR_BOTH with severity 2. Offset 2, the undetermined hardware failure, is a condition that can
// end and therefore has a separate cleared text.
constexpr CSLFMessageEntry SpecificType12[] = {
    QOR_BOTH(2, 2, "The system was reconfigured."),
    QOR_BOTH(2, 2, "An OEM system boot event occurred."),
    {4, "An undetermined system hardware failure was detected."}, {2, "The undetermined system hardware failure was cleared."},
    QOR_BOTH(2, 2, "An entry was added to the auxiliary log."),
    QOR_BOTH(2, 2, "A platform event filter action was taken."),
    QOR_BOTH(2, 2, "The time stamp clock was synchronized."),
};

// Two different questions: offset 0 is whether the cable is connected, offset 1 whether it is
// connected wrongly. Asserted is good news for offset 0 and bad for offset 1, and a wrong
// connection (4) ranks above a missing one (3).
constexpr CSLFMessageEntry SpecificType1B[] = {
    {2, "The %s cable or interconnect is connected."}, {3, "The %s cable or interconnect is not connected."},
    {4, "The %s cable or interconnect is not connected correctly."}, {2, "The %s cable or interconnect is connected correctly."},
};

// A boot cause is a fact for the log and neither good nor bad, so all eight offsets have severity
// 1 in both directions.
constexpr CSLFMessageEntry SpecificType1D[] = {
    QOR_BOTH(1, 1, "System boot initiated by power up."),
    QOR_BOTH(1, 1, "System boot initiated by a hard reset."),
    QOR_BOTH(1, 1, "System boot initiated by a warm reset."),
    QOR_BOTH(1, 1, "A PXE boot was requested by the user."),
    QOR_BOTH(1, 1, "An automatic boot to diagnostics was started."),
    QOR_BOTH(1, 1, "Software initiated a hard reset."),
    QOR_BOTH(1, 1, "Software initiated a warm reset."),
    QOR_BOTH(1, 1, "The system restarted."),
};

// Each assertion names why the boot found no source and is a warning; the deassertion says the
// reason has gone. Offset 0 deasserted, entry 1, reads "Bootable media found." with severity 2.
constexpr CSLFMessageEntry SpecificType1E[] = {
    {3, "No bootable media found."}, {2, "Bootable media found."},
    {3, "A non-bootable diskette is in the drive."}, {2, "The non-bootable diskette was removed from the drive."},
    {3, "The PXE server was not found."}, {2, "The PXE server was found."},
    {3, "An invalid boot sector was found."}, {2, "The invalid boot sector condition was cleared."},
    {3, "Timeout waiting for the user to select a boot source."}, {2, "The boot source was selected."},
};

// The offset names where the boot came from. The last one, offset 6, names no source and serves a
// boot whose origin is not stated; offset 3 is a diagnostic boot and not an operating system.
constexpr CSLFMessageEntry SpecificType1F[] = {
    QOR_BOTH(1, 1, "The operating system boot from drive A: completed."),
    QOR_BOTH(1, 1, "The operating system boot from drive C: completed."),
    QOR_BOTH(1, 1, "The operating system boot from PXE completed."),
    QOR_BOTH(1, 1, "The diagnostic boot completed."),
    QOR_BOTH(1, 1, "The operating system boot from CD-ROM completed."),
    QOR_BOTH(1, 1, "The operating system boot from ROM completed."),
    QOR_BOTH(1, 1, "The operating system boot completed."),
};

// Offsets agree with SpecificTxt up to 3. At 4 they part: here it is the soft shutdown, there the
// silent OS agent, which has offset 5 in this table. An offset above 3 therefore cannot be carried
// from event type 0x6F to 0xF1 unchanged.
constexpr CSLFMessageEntry SpecificType20[] = {
    QOR_BOTH(4, 2, "A critical stop occurred during OS load."),
    QOR_BOTH(4, 2, "An OS run-time critical stop occurred."),
    QOR_BOTH(1, 1, "The OS was stopped gracefully."),
    QOR_BOTH(1, 1, "The OS was shut down gracefully."),
    QOR_BOTH(1, 1, "A soft shutdown was initiated by a platform event filter."),
    {3, "The OS agent is not responding."}, {2, "The OS agent is responding."},
};

// OS stops whose reason travels in event data 3.
constexpr CSLFMessageEntry SpecificTxt[] = {
    QOR_BOTH(4, 2, "A critical stop occurred during OS load."),
    QOR_BOTH(4, 2, "An OS run-time critical stop occurred."),
    QOR_BOTH(1, 1, "The OS was stopped gracefully."),
    QOR_BOTH(1, 1, "The OS was shut down gracefully."),
    {3, "The OS agent is not responding."}, {2, "The OS agent is responding."},
};

// Offsets 4 to 7 are reserved by IPMI for this sensor type. Their four "unknown event." lines hold
// entries 8 to 15, so that the timer interrupt stays at offset 8, entries 16 and 17. Removing them
// would shift the interrupt text to offset 4 and fail the count check against the 9 in the row.
constexpr CSLFMessageEntry SpecificType23[] = {
    QOR_BOTH(3, 2, "The watchdog timer expired."),
    QOR_BOTH(3, 2, "The watchdog timer reset the system."),
    QOR_BOTH(3, 2, "The watchdog timer powered down the system."),
    QOR_BOTH(3, 2, "The watchdog timer power cycled the system."),
    QOR_BOTH(0, 0, "unknown event."),
    QOR_BOTH(0, 0, "unknown event."),
    QOR_BOTH(0, 0, "unknown event."),
    QOR_BOTH(0, 0, "unknown event."),
    QOR_BOTH(3, 2, "The watchdog timer interrupt occurred."),
};

// Present and absent are separate offsets that mirror each other: offset 0 deasserted and offset 1
// asserted both give "absent" with severity 3. Disabled, offset 2, is a state of its own beside
// them.
constexpr CSLFMessageEntry SpecificType25[] = {
    {2, "The %s is present."}, {3, "The %s is absent."},
    {3, "The %s is absent."}, {2, "The %s is present."},
    {3, "The %s is disabled."}, {2, "The %s is enabled."},
};

// Offset 0 is the loss, so its assertion is the warning. Offset 1 reports a heartbeat that is
// there and says so with the same text and severity in both directions.
constexpr CSLFMessageEntry SpecificType27[] = {
    {3, "The %s network connection heartbeat is lost."}, {2, "The %s network connection heartbeat is restored."},
    QOR_BOTH(2, 2, "The %s network connection heartbeat is present."),
};

// Low (3) and failed (4) clear with the same sentence, so a recovery does not tell which of them
// was raised. Offset 2 is presence, with the warning on its deassertion.
constexpr CSLFMessageEntry SpecificType29[] = {
    {3, "The %s battery is low."}, {2, "The %s battery is operating normally."},
    {4, "The %s battery has failed."}, {2, "The %s battery is operating normally."},
    {2, "The %s battery is present."}, {3, "The %s battery is absent."},
};

// Version changes; the incompatibility rows name the partners from the maker's event data.
constexpr CSLFMessageEntry SpecificType2B[] = {
    QOR_BOTH(2, 2, "A hardware change was detected."),
    QOR_BOTH(2, 2, "A firmware or software change was detected."),
    QOR_BOTH(3, 2, "Hardware incompatibility detected %s."),
    QOR_BOTH(3, 2, "Firmware or software incompatibility detected %s."),
    QOR_BOTH(3, 2, "An invalid or unsupported hardware version was detected."),
    QOR_BOTH(3, 2, "An invalid or unsupported firmware or software version was detected."),
    QOR_BOTH(2, 2, "A hardware change was successful."),
    QOR_BOTH(2, 2, "A firmware or software change was successful."),
};

// Sensor type 0xC0 lies in the range that IPMI leaves to manufacturers, so the order of the
// offsets is a convention of this platform. Offsets 2 to 7 name a cause; 1 and 8 name none that is
// known, and both clear with "Performance is no longer degraded." The text needs no detail, so the
// row has flags 0x00.
constexpr CSLFMessageEntry SpecificTypeC0[] = {
    QOR_BOTH(2, 2, "Performance is normal."),
    {3, "Performance is degraded."}, {2, "Performance is no longer degraded."},
    {3, "Performance is degraded because of the power supply."}, {2, "Performance is no longer degraded because of the power supply."},
    {3, "Performance is degraded because of the system temperature."}, {2, "Performance is no longer degraded because of the system temperature."},
    {3, "Performance is degraded because of power capping."}, {2, "Performance is no longer degraded because of power capping."},
    {3, "Performance is degraded because of the processor."}, {2, "Performance is no longer degraded because of the processor."},
    {3, "Performance is degraded because of the memory."}, {2, "Performance is no longer degraded because of the memory."},
    {3, "Performance is degraded because of the fans."}, {2, "Performance is no longer degraded because of the fans."},
    {3, "Performance is degraded for another reason."}, {2, "Performance is no longer degraded."},
};

// Port calibration (link tuning); the device travels in the maker's event data.
constexpr CSLFMessageEntry SpecificTypeC1[] = {
    QOR_BOTH(2, 2, "Link tuning of %s was successful."),
    {3, "Link tuning failed for the device at %s."}, {2, "Link tuning of the device at %s was successful."},
    {3, "Link tuning failed for %s."}, {2, "Link tuning of %s was successful."},
    {3, "Link tuning information is not available for %s."}, {2, "Link tuning information is available for %s."},
};

// Non-fatal errors are warnings throughout. Offset 2 repeats offset 1 without a component, for an
// event that cannot name one, and so has no %s although the row asks for a detail with flags 0x10.
constexpr CSLFMessageEntry SpecificTypeC2[] = {
    {3, "A non-fatal PCIe error occurred on a component at %s."}, {2, "The non-fatal PCIe error on a component at %s was cleared."},
    {3, "A non-fatal IO error occurred on a component at %s."}, {2, "The non-fatal IO error on a component at %s was cleared."},
    {3, "A non-fatal IO error occurred."}, {2, "The non-fatal IO error was cleared."},
};

// Counterpart of SpecificTypeC2 under the next sensor type, 0xC3, with severity 5 on each
// assertion. Its offset 2 is an uncorrectable error and does name a component, so the two tables
// do not match offset for offset.
constexpr CSLFMessageEntry SpecificTypeC3[] = {
    {5, "A fatal PCIe error occurred on a component at %s."}, {2, "The fatal PCIe error on a component at %s was cleared."},
    {5, "A fatal IO error occurred on a component at %s."}, {2, "The fatal IO error on a component at %s was cleared."},
    {5, "An uncorrectable IO error occurred on a component at %s."}, {2, "The uncorrectable IO error on a component at %s was cleared."},
};

// Success is an event of its own at offset 0, with severity 2 in both directions, and not the
// deassertion of a failure. The deassertion of offset 1 says just that the failure was cleared,
// which does not claim that the upgrade went through.
constexpr CSLFMessageEntry SpecificTypeC4[] = {
    QOR_BOTH(2, 2, "The %s upgrade was successful."),
    {4, "The %s upgrade failed."}, {2, "The %s upgrade failure was cleared."},
};

// A member that does not answer (4) ranks above one that is absent (3): an absent member may have
// been taken out, while a silent one is there and has stopped working.
constexpr CSLFMessageEntry SpecificTypeC6[] = {
    {2, "Chassis group member %s is present."}, {3, "Chassis group member %s is absent."},
    {4, "Chassis group member %s is not responding."}, {2, "Chassis group member %s is responding."},
    {3, "Chassis group member %s has a configuration error."}, {2, "The configuration error of chassis group member %s was cleared."},
};

// No text names a riser, and the row's flags 0x00 select no detail. An invalid configuration is
// critical, while an absent riser is a warning.
constexpr CSLFMessageEntry SpecificTypeC7[] = {
    {2, "The memory riser is present."}, {3, "The memory riser is absent."},
    {4, "The memory riser configuration is not valid."}, {2, "The memory riser configuration is valid."},
};

// Event type 0x70 is in the range IPMI leaves to manufacturers. The detail opens most of these
// sentences without an article, unlike the "The %s" of SpecificType15 for the same sensor type, so
// a detail that fits here can read differently there. Offset 4, active or not active, has severity
// 2 either way, because neither is a fault.
constexpr CSLFMessageEntry OemType70[] = {
    {2, "%s is present."}, {3, "%s is absent."},
    {3, "%s is offline."}, {2, "%s is online."},
    {4, "%s failed."}, {2, "%s is operating normally."},
    {3, "%s is write protected."}, {2, "%s is not write protected."},
    {2, "%s is active."}, {2, "%s is not active."},
    {3, "%s is not synchronized."}, {2, "%s is synchronized."},
    {3, "%s is rebuilding."}, {2, "The rebuild of %s is complete."},
    {3, "%s has an unsupported capacity."}, {2, "%s has a supported capacity."},
    {3, "A configuration error is detected on %s."}, {2, "The configuration error on %s was cleared."},
};

// Shared by the row for sensor type 0x15 (flags 0x03) and the general row (flags 0x0B). As in
// Discrete8Fan, the offsets are opposites: offset 0 deasserted and offset 1 asserted both give
// "present" with severity 2.
constexpr CSLFMessageEntry GenericType8[] = {
    {3, "The %s is absent."}, {2, "The %s is present."},
    {2, "The %s is present."}, {3, "The %s is absent."},
};

// Levels reached from either side read alike, so offsets 1 and 4, 2 and 5, and 3 and 6 are equal
// pairs. Offsets 7 and 8 are the monitor and informational states of IPMI: no health is implied,
// hence severity 1 in both directions. Offset 8 is entries 16 and 17, the last of the 18 that a
// count of 9 requires.
constexpr CSLFMessageEntry GenericType7[] = {
    {2, "The %s is operating normally."}, {2, "The %s is operating normally."},
    {3, "The %s is in a non-critical state."}, {2, "The %s is operating normally."},
    {4, "The %s is in a critical state."}, {2, "The %s is operating normally."},
    {5, "The %s is in a non-recoverable state."}, {2, "The %s is operating normally."},
    {3, "The %s is in a non-critical state."}, {2, "The %s is operating normally."},
    {4, "The %s is in a critical state."}, {2, "The %s is operating normally."},
    {5, "The %s is in a non-recoverable state."}, {2, "The %s is operating normally."},
    QOR_BOTH(1, 1, "The %s is being monitored."),
    QOR_BOTH(1, 1, "The %s reported information."),
};

// Apart from offset 0, each assertion is the unwanted state and each deassertion its opposite with
// severity 2. A failure or a configuration error is critical; a device that is offline, write
// protected, not redundant, not synchronized or not supported is a warning.
constexpr CSLFMessageEntry SpecificType15[] = {
    {2, "The %s is present."}, {3, "The %s is absent."},
    {4, "The %s failed."}, {2, "The %s is operating normally."},
    {3, "The %s is offline."}, {2, "The %s is online."},
    {3, "The %s is write protected."}, {2, "The %s is writable."},
    {3, "The %s is not redundant."}, {2, "The %s is redundant."},
    {3, "The %s is not synchronized."}, {2, "The %s is synchronized."},
    {4, "A configuration error is detected on the %s."}, {2, "The configuration error on the %s was cleared."},
    {3, "The %s is not supported."}, {2, "The %s is supported."},
};

// The %s stands for different things by offset: a key management server at 0 and 1, a key at 2, a
// configuration at 3. The detail that flags 0x04 select has to make sense in all of them. A key
// that could not be retrieved is the one critical case.
constexpr CSLFMessageEntry OemType71[] = {
    {3, "Communication with the key management server %s failed."}, {2, "Communication with the key management server %s is restored."},
    {3, "The certificate of the key management server %s is not valid."}, {2, "The certificate of the key management server %s is valid."},
    {4, "Key %s could not be retrieved from the key management server."}, {2, "Key %s was retrieved from the key management server."},
    {3, "The key management configuration %s is not valid."}, {2, "The key management configuration %s is valid."},
};

// Offsets 3 and 4 are opposites and agree on severity: online is 2 and offline 3, whichever offset
// reports it. Running, test, power-off, off-duty and power-save states are 2 in both directions
// because they can be intended; degraded is 3 and an install error 4.
constexpr CSLFMessageEntry GenericTypeA[] = {
    {2, "The %s is running."}, {2, "The %s is not running."},
    {2, "The %s is in test."}, {2, "The %s is no longer in test."},
    {2, "The %s is powered off."}, {2, "The %s is powered on."},
    {2, "The %s is online."}, {3, "The %s is offline."},
    {3, "The %s is offline."}, {2, "The %s is online."},
    {2, "The %s is off duty."}, {2, "The %s is no longer off duty."},
    {3, "The %s is degraded."}, {2, "The %s is no longer degraded."},
    {2, "The %s is in power save mode."}, {2, "The %s is no longer in power save mode."},
    {4, "An install error was detected on the %s."}, {2, "The install error on the %s was cleared."},
};

// Sensor type 0x16 has two rows: event type 0x6F comes here with flags 0x03, and 0x0B goes to
// GenericTypeB with flags 0x01. A failure (4) ranks above a controller that does not respond or
// has invalid firmware (3).
constexpr CSLFMessageEntry SpecificType16[] = {
    {3, "The %s is not responding."}, {2, "The %s is responding."},
    {4, "The %s failed."}, {2, "The %s is operating normally."},
    {3, "The %s firmware is not valid."}, {2, "The %s firmware is valid."},
};

// Offsets 1 to 3 name the password that was tried, and offset 4 stands for a pre-boot password of
// another kind. The cleared texts speak of the condition, since the attempt itself cannot be taken
// back.
constexpr CSLFMessageEntry SpecificType6[] = {
    {3, "A secure mode violation attempt was detected."}, {2, "The secure mode violation attempt condition was cleared."},
    {3, "A user password violation was detected before boot."}, {2, "The user password violation condition was cleared."},
    {3, "A setup password violation was detected before boot."}, {2, "The setup password violation condition was cleared."},
    {3, "A network boot password violation was detected."}, {2, "The network boot password violation condition was cleared."},
    {3, "A password violation was detected before boot."}, {2, "The password violation condition was cleared."},
    {3, "An out-of-band access password violation was detected."}, {2, "The out-of-band access password violation condition was cleared."},
};

// Being powered off is an ordinary state here, so offset 0 has severity 2 in both directions;
// losing the input power, offset 4, is critical. Offsets 1 to 3 are past actions and keep one text
// for both directions, where the 240VA shutdown asserts with 4 and the interlock with 3.
constexpr CSLFMessageEntry SpecificType9[] = {
    {2, "The %s is powered off."}, {2, "The %s is powered on."},
    QOR_BOTH(2, 2, "The %s was power cycled."),
    QOR_BOTH(4, 2, "The %s was powered down because of a 240VA condition."),
    QOR_BOTH(3, 2, "The %s was powered down by an interlock."),
    {4, "The input power to the %s is lost."}, {2, "The input power to the %s is restored."},
    {4, "A soft power control failure was detected on the %s."}, {2, "The soft power control failure on the %s was cleared."},
    {4, "A failure was detected on the %s."}, {2, "The %s is operating normally."},
    {3, "A predictive failure was detected on the %s."}, {2, "The predictive failure on the %s was cleared."},
};

// For the four buttons the pair is press and release, both informational. The latch at offset 3
// differs: open is a warning and closed is normal, because it is a state that can persist and not
// a momentary act.
constexpr CSLFMessageEntry SpecificType14[] = {
    {1, "The power button was pressed."}, {1, "The power button was released."},
    {1, "The sleep button was pressed."}, {1, "The sleep button was released."},
    {1, "The reset button was pressed."}, {1, "The reset button was released."},
    {3, "The FRU latch is open."}, {2, "The FRU latch is closed."},
    {1, "The FRU service request button was pressed."}, {1, "The FRU service request button was released."},
};

// One offset, so one pair of entries; the row can serve nothing above offset 0. The wording is
// that of offset 5 in SpecificType9, so reword the two together.
constexpr CSLFMessageEntry SpecificType19[] = {
    {4, "A soft power control failure was detected on the %s."}, {2, "The soft power control failure on the %s was cleared."},
};

// Most offsets follow a device being swapped in a slot and have severity 2. Exceptions are a fault
// (4), and a slot that is powered off, interlocked or disabled (3). At offset 2 the warning lies
// on the deassertion: entry 5, "The device was removed from the %s."
constexpr CSLFMessageEntry SpecificType21[] = {
    {4, "A fault was detected on the %s."}, {2, "The fault on the %s was cleared."},
    {2, "The %s identify is on."}, {2, "The %s identify is off."},
    {2, "A device is installed in the %s."}, {3, "The device was removed from the %s."},
    {2, "The %s is ready for device installation."}, {2, "The %s is no longer ready for device installation."},
    {2, "The %s is ready for device removal."}, {2, "The %s is no longer ready for device removal."},
    {3, "The %s is powered off."}, {2, "The %s is powered on."},
    {2, "A device removal was requested for the %s."}, {2, "The device removal request for the %s was cleared."},
    {3, "The %s interlock is engaged."}, {2, "The %s interlock is released."},
    {3, "The %s is disabled."}, {2, "The %s is enabled."},
    {2, "The %s holds a spare device."}, {2, "The %s no longer holds a spare device."},
};

// Power states are facts and not faults, so all 13 offsets are informational in both directions.
// Offsets 6 and 8 cover a group of states, for an event that does not say which one was entered,
// beside offsets that name a single state. Offset 10 is kept apart from offset 5: both are S5, but
// 10 was entered by override.
constexpr CSLFMessageEntry SpecificType22[] = {
    {1, "The %s is in the working state (S0/G0)."}, {1, "The %s left the working state (S0/G0)."},
    {1, "The %s is in the sleeping state S1."}, {1, "The %s left the sleeping state S1."},
    {1, "The %s is in the sleeping state S2."}, {1, "The %s left the sleeping state S2."},
    {1, "The %s is in the sleeping state S3."}, {1, "The %s left the sleeping state S3."},
    {1, "The %s is in the sleeping state S4."}, {1, "The %s left the sleeping state S4."},
    {1, "The %s is in the soft-off state (S5/G2)."}, {1, "The %s left the soft-off state (S5/G2)."},
    {1, "The %s is in a soft-off state (S4/S5)."}, {1, "The %s left a soft-off state (S4/S5)."},
    {1, "The %s is in the mechanical off state (G3)."}, {1, "The %s left the mechanical off state (G3)."},
    {1, "The %s is in a sleeping state (S1, S2 or S3)."}, {1, "The %s left a sleeping state (S1, S2 or S3)."},
    {1, "The %s is in the sleeping state G1."}, {1, "The %s left the sleeping state G1."},
    {1, "The %s entered the soft-off state (S5) by override."}, {1, "The %s left the soft-off state (S5) entered by override."},
    {1, "The %s is in the legacy on state."}, {1, "The %s left the legacy on state."},
    {1, "The %s is in the legacy off state."}, {1, "The %s left the legacy off state."},
};

// An alert that went out cannot be withdrawn, so both directions share one text with severity 1.
constexpr CSLFMessageEntry SpecificType24[] = {
    QOR_BOTH(1, 1, "A platform page alert was generated."),
    QOR_BOTH(1, 1, "A platform LAN alert was generated."),
    QOR_BOTH(1, 1, "A platform event trap was generated."),
    QOR_BOTH(1, 1, "An SNMP trap was generated."),
};

// Degraded access or an offline controller is a warning; an unavailable controller and a failed
// sensor or FRU are critical. Offsets 2 and 3 differ in just that way: offline is 3, unavailable
// is 4. No text names the sensor or FRU, in line with the row's flags 0x00.
constexpr CSLFMessageEntry SpecificType28[] = {
    {3, "Access to a sensor is degraded or unavailable."}, {2, "Access to a sensor is restored."},
    {3, "Access to a management controller is degraded or unavailable."}, {2, "Access to a management controller is restored."},
    {3, "A management controller is offline."}, {2, "A management controller is online."},
    {4, "A management controller is unavailable."}, {2, "A management controller is available."},
    {4, "A sensor failed."}, {2, "A sensor is operating normally."},
    {4, "A FRU failed."}, {2, "A FRU is operating normally."},
};

// Opening and closing a session are two offsets and not the two directions of one. A closed
// session is thus offset 1 asserted, entry 2.
constexpr CSLFMessageEntry SpecificType2A[] = {
    QOR_BOTH(1, 1, "%s session activated."),
    QOR_BOTH(1, 1, "%s session deactivated."),
};

// The offsets follow the hot-swap states of a FRU in order, from not installed to active and back,
// with lost communication last. The requested and in-progress steps are passed through on the way
// and have one text for both directions; offset 7 is the one critical state.
constexpr CSLFMessageEntry SpecificType2C[] = {
    {3, "The %s is not installed."}, {2, "The %s is installed."},
    {2, "The %s is inactive."}, {2, "The %s is no longer inactive."},
    QOR_BOTH(2, 2, "Activation of the %s was requested."),
    QOR_BOTH(2, 2, "Activation of the %s is in progress."),
    {2, "The %s is active."}, {2, "The %s is no longer active."},
    QOR_BOTH(2, 2, "Deactivation of the %s was requested."),
    QOR_BOTH(2, 2, "Deactivation of the %s is in progress."),
    {4, "Communication with the %s is lost."}, {2, "Communication with the %s is restored."},
};

// Generic event/reading types.
constexpr CSLFMessageEntry GenericType2[] = {
    {2, "The %s is idle."}, {2, "The %s is no longer idle."},
    {2, "The %s is active."}, {2, "The %s is no longer active."},
    {3, "The %s is busy."}, {2, "The %s is no longer busy."},
};

// Offset 0 stands for "no predictive failure" and offset 1 for its presence, as IPMI defines event
// type 0x04. The warning therefore sits at entry 2, the assertion of offset 1, and the other three
// entries have severity 2.
constexpr CSLFMessageEntry GenericType4[] = {
    QOR_BOTH(2, 2, "The %s is operating normally."),
    {3, "A predictive failure was detected on the %s."}, {2, "The predictive failure on the %s was cleared."},
};

// Same shape as GenericType4: offset 0 is the limit not exceeded, offset 1 the limit exceeded. The
// deassertion of offset 1 repeats the sentence of offset 0, since both describe the same state.
constexpr CSLFMessageEntry GenericType5[] = {
    QOR_BOTH(2, 2, "The %s is within its limit."),
    {3, "The %s exceeded its limit."}, {2, "The %s is within its limit."},
};

// Offset 0 is performance that meets expectations, offset 1 performance that lags. Only the
// assertion of offset 1 is a warning, and its deassertion says "restored" to mark the change.
constexpr CSLFMessageEntry GenericType6[] = {
    QOR_BOTH(2, 2, "The %s is performing as expected."),
    {3, "The %s performance is degraded."}, {2, "The %s performance is restored."},
};

// Disabled and enabled are separate, opposite offsets, so the texts are crossed as in
// GenericType8. Offset 1 deasserted, entry 3, is "disabled" with severity 3, just like offset 0
// asserted.
constexpr CSLFMessageEntry GenericType9[] = {
    {3, "The %s is disabled."}, {2, "The %s is enabled."},
    {2, "The %s is enabled."}, {3, "The %s is disabled."},
};

}  // namespace

// These rows have sensor type 0, so the event type alone tells them apart; they serve sensors for
// which g_SpecificTable has no row. extern gives the const array external linkage, which a
// namespace-scope const would not have by default, and constinit makes the check in Rows a build
// error. The bound 10 is written by hand: an extra row would not compile, but a missing one would
// leave a zeroed row with a null table pointer.
extern constinit const CSLFMessageIndexEntry g_GeneralTable[10] = {
    QOR_SEL_ROW(0x0B, 0, 0x01, 12, ThresholdFan),
    QOR_SEL_ROW(0x0B, 0, 0x02, 3, GenericType2),
    QOR_SEL_ROW(0x0B, 0, 0x04, 2, GenericType4),
    QOR_SEL_ROW(0x0B, 0, 0x05, 2, GenericType5),
    QOR_SEL_ROW(0x0B, 0, 0x06, 2, GenericType6),
    QOR_SEL_ROW(0x0B, 0, 0x07, 9, GenericType7),
    QOR_SEL_ROW(0x0B, 0, 0x08, 2, GenericType8),
    QOR_SEL_ROW(0x0B, 0, 0x09, 2, GenericType9),
    QOR_SEL_ROW(0x0B, 0, 0x0A, 9, GenericTypeA),
    QOR_SEL_ROW(0x01, 0, 0x0B, 8, GenericTypeB),
};
// Kept equal to the array bound by hand. Code elsewhere may see the table without its bound, so a
// number too small hides the last rows and one too large leads past the end.
extern const uint8_t g_GeneralTableSize = 10;

// Searched first, in this order. Event types 0xF1, 0xF2, 0xF3 and 0xF6 are the library's own.
extern constinit const CSLFMessageIndexEntry g_SpecificTable[69] = {
    QOR_SEL_ROW(0x0F, 0x01, 0x01, 12, ThresholdTemperature),
    QOR_SEL_ROW(0x0F, 0x01, 0x03, 2, Discrete3Temperature),
    QOR_SEL_ROW(0x03, 0x02, 0x01, 12, ThresholdVoltage),
    QOR_SEL_ROW(0x03, 0x02, 0x03, 2, Discrete3Voltage),
    QOR_SEL_ROW(0x03, 0x03, 0x01, 12, ThresholdCurrent),
    QOR_SEL_ROW(0x03, 0x03, 0x03, 2, Discrete3Current),
    QOR_SEL_ROW(0x02, 0x04, 0x01, 12, ThresholdFan),
    QOR_SEL_ROW(0x02, 0x04, 0x03, 2, Discrete3Fan),
    QOR_SEL_ROW(0x02, 0x04, 0x08, 2, Discrete8Fan),
    QOR_SEL_ROW(0x00, 0x04, 0x0B, 8, FanRedundancy),
    QOR_SEL_ROW(0x00, 0x05, 0xF1, 2, SpecialIntrusion),
    QOR_SEL_ROW(0x00, 0x05, 0x6F, 7, SpecificIntrusion),
    QOR_SEL_ROW(0x14, 0x07, 0x6F, 11, SpecificProcessor),
    QOR_SEL_ROW(0x04, 0x07, 0x01, 12, CpuThresholdTemperature),
    QOR_SEL_ROW(0x04, 0x07, 0x03, 2, CpuDiscrete3Temperature),
    QOR_SEL_ROW(0x12, 0x07, 0x07, 9, Discrete7Processor),
    QOR_SEL_ROW(0x06, 0x08, 0x6F, 8, SpecificPowerSupply),
    QOR_SEL_ROW(0x06, 0x08, 0xF1, 8, PowerSupplyOffset1),
    QOR_SEL_ROW(0x10, 0x08, 0xF6, 1, PowerSupplyOffset6),
    QOR_SEL_ROW(0x00, 0x08, 0x0B, 8, PowerSupplyRedundancy),
    QOR_SEL_ROW(0x03, 0x08, 0xF2, 7, SpecificVRM),
    QOR_SEL_ROW(0x10, 0x0C, 0x6F, 11, SpecificMemory),
    QOR_SEL_ROW(0x10, 0x0C, 0x07, 7, Decrete7Memory),
    QOR_SEL_ROW(0x10, 0x0C, 0x0B, 8, MemoryRedundancy),
    QOR_SEL_ROW(0x10, 0x0C, 0xF1, 8, MemorySpare),
    QOR_SEL_ROW(0x10, 0x0C, 0xF2, 8, MemoryMirror),
    QOR_SEL_ROW(0x10, 0x0C, 0xF3, 8, MemoryRAID),
    QOR_SEL_ROW(0x0A, 0x0D, 0x6F, 9, SpecificTypeD),
    QOR_SEL_ROW(0x00, 0x0F, 0x6F, 3, SpecificTypeF),
    QOR_SEL_ROW(0x10, 0x13, 0x6F, 11, SpecificType13),
    QOR_SEL_ROW(0x10, 0x10, 0x6F, 7, SpecificType10),
    QOR_SEL_ROW(0x00, 0x12, 0x6F, 6, SpecificType12),
    QOR_SEL_ROW(0x03, 0x1B, 0x6F, 2, SpecificType1B),
    QOR_SEL_ROW(0x00, 0x1D, 0x6F, 8, SpecificType1D),
    QOR_SEL_ROW(0x00, 0x1E, 0x6F, 5, SpecificType1E),
    QOR_SEL_ROW(0x00, 0x1F, 0x6F, 7, SpecificType1F),
    QOR_SEL_ROW(0x00, 0x20, 0x6F, 6, SpecificType20),
    QOR_SEL_ROW(0x00, 0x20, 0xF1, 5, SpecificTxt),
    QOR_SEL_ROW(0x00, 0x23, 0x6F, 9, SpecificType23),
    QOR_SEL_ROW(0x03, 0x25, 0x6F, 3, SpecificType25),
    QOR_SEL_ROW(0x03, 0x27, 0x6F, 2, SpecificType27),
    QOR_SEL_ROW(0x03, 0x29, 0x6F, 3, SpecificType29),
    QOR_SEL_ROW(0x10, 0x2B, 0x6F, 8, SpecificType2B),
    QOR_SEL_ROW(0x00, 0xC0, 0x6F, 9, SpecificTypeC0),
    QOR_SEL_ROW(0x13, 0xC1, 0x6F, 4, SpecificTypeC1),
    QOR_SEL_ROW(0x10, 0xC2, 0x6F, 3, SpecificTypeC2),
    QOR_SEL_ROW(0x10, 0xC3, 0x6F, 3, SpecificTypeC3),
    QOR_SEL_ROW(0x02, 0xC4, 0x6F, 2, SpecificTypeC4),
    QOR_SEL_ROW(0x10, 0xC6, 0x6F, 3, SpecificTypeC6),
    QOR_SEL_ROW(0x00, 0xC7, 0x6F, 2, SpecificTypeC7),
    QOR_SEL_ROW(0x02, 0x15, 0x70, 9, OemType70),
    QOR_SEL_ROW(0x00, 0x15, 0x0B, 8, SdRedundancy),
    QOR_SEL_ROW(0x03, 0x15, 0x08, 2, GenericType8),
    QOR_SEL_ROW(0x03, 0x15, 0x07, 9, GenericType7),
    QOR_SEL_ROW(0x03, 0x15, 0x6F, 8, SpecificType15),
    QOR_SEL_ROW(0x04, 0xC5, 0x71, 4, OemType71),
    QOR_SEL_ROW(0x01, 0x17, 0x0A, 9, GenericTypeA),
    QOR_SEL_ROW(0x01, 0x16, 0x0B, 8, GenericTypeB),
    QOR_SEL_ROW(0x03, 0x16, 0x6F, 3, SpecificType16),
    QOR_SEL_ROW(0x00, 0x06, 0x6F, 6, SpecificType6),
    QOR_SEL_ROW(0x03, 0x09, 0x6F, 8, SpecificType9),
    QOR_SEL_ROW(0x00, 0x14, 0x6F, 5, SpecificType14),
    QOR_SEL_ROW(0x03, 0x19, 0x6F, 1, SpecificType19),
    QOR_SEL_ROW(0x03, 0x21, 0x6F, 10, SpecificType21),
    QOR_SEL_ROW(0x03, 0x22, 0x6F, 13, SpecificType22),
    QOR_SEL_ROW(0x00, 0x24, 0x6F, 4, SpecificType24),
    QOR_SEL_ROW(0x00, 0x28, 0x6F, 6, SpecificType28),
    QOR_SEL_ROW(0x03, 0x2A, 0x6F, 2, SpecificType2A),
    QOR_SEL_ROW(0x03, 0x2C, 0x6F, 8, SpecificType2C),
};
// Must change together with the array bound whenever a row is added. At 69 the count fits in
// uint8_t, which holds up to 255. Each pair of sensor type and event type occurs once in the
// table, so keep new pairs unique: in a search from the top, a second row for the same pair would
// stay hidden behind the first.
extern const uint8_t g_SpecificTableSize = 69;

// Rows are in ascending order of code, with wide gaps, so a code is not an index: 0x40 is in row
// 15. Codes up to 0x7F are progress steps with severity 2, those from 0x80 on are failures with
// severity 4. The severity comes last here, while in CSLFMessageEntry it comes first. In the text
// for 0x0C the doubled backslash yields a single one, the counterpart of the slash at 0x0D.
extern const CSLFPostMessage g_PostMessages[40] = {
    {0x00, "No POST Code", 2},
    {0x01, "System Power On", 2},
    {0x02, "CPU Microcode load", 2},
    {0x03, "Chipset Initialization", 2},
    {0x04, "Memory Configuration", 2},
    {0x05, "Shadow BIOS", 2},
    {0x06, "Multiprocessor Initialization", 2},
    {0x07, "POST processing start", 2},
    {0x08, "SMM Mode Initialization", 2},
    {0x09, "PCI Bus Enumeration & Video initialization", 2},
    {0x0A, "BMC is ready", 2},
    {0x0B, "Extended Memory test started", 2},
    {0x0C, "Extended Memory test running \\", 2},
    {0x0D, "Extended Memory test running /", 2},
    {0x0E, "Extended Memory test completed", 2},
    {0x40, "Display sign-on", 2},
    {0x41, "PCI Configuration", 2},
    {0x7F, "Given control to OS", 2},
    {0x80, "No memory is detected.", 4},
    {0x81, "Memory is detected but is not configurable.", 4},
    {0x82, "Memory is configured but not usable.", 4},
    {0x83, "System BIOS shadow failed.", 4},
    {0x84, "CMOS failed.", 4},
    {0x85, "DMA controller failed.", 4},
    {0x86, "Interrupt controller failed.", 4},
    {0x87, "Timer refresh failed.", 4},
    {0x88, "Programmable interval timer error.", 4},
    {0x89, "Parity error.", 4},
    {0x8A, "SIO failed.", 4},
    {0x8B, "Keyboard controller failed.", 4},
    {0x8C, "System management interrupt initialization failed.", 4},
    {0x8D, "QPI RC fatal error.", 4},
    {0x8E, "MRC fatal error.", 4},
    {0x8F, "TxT security violation error.", 4},
    {0xC0, "Shutdown test failed.", 4},
    {0xC1, "BIOS POST memory test failed", 4},
    {0xC2, "QOR configuration failed.", 4},
    {0xC3, "CPU configuration failed.", 4},
    {0xC4, "Incorrect memory configuration.", 4},
    {0xFE, "General failure after video.", 4},
};
// The 40 rows are 15 for 0x00 to 0x0E, 3 for 0x40, 0x41 and 0x7F, 16 for 0x80 to 0x8F, 5 for 0xC0
// to 0xC4 and 1 for 0xFE. Update this count and the array bound together when a code is added;
// nothing compares them at compile time.
extern const uint8_t g_PostMessagesSize = 40;
// A bare text without a code or severity, unlike the rows of g_PostMessages, so whoever uses it
// has to supply the severity. It is an array and not a pointer, so it cannot be redirected to
// another string.
extern const char g_defaultPostError[] = "POST fatal error detected.";
