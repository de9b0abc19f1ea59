// Request framing of the command pass-through service (OEM NetFn 0x30, command 0xD2): pure
// functions from operation arguments to the data bytes of one request. No controller, no table.
#pragma once
#include <cstddef>
#include <cstdint>

// Operation byte d[0].
enum KcsPtOpCode : uint8_t {
  KCSPT_OP_COMMAND = 0,        // send command text (open and data)
  KCSPT_OP_POLL = 1,           // poll and read answer
  KCSPT_OP_FILE = 2,           // small file, 16-bit offsets
  KCSPT_OP_CHECK = 3,          // check service
  KCSPT_OP_LARGE_FILE = 4,     // large file receive, 32-bit offsets
  KCSPT_OP_EXIT_STATUS = 5,    // exit status of the last command
  KCSPT_OP_PROXY_COMMAND = 6,  // proxy form of 0
  KCSPT_OP_PROXY_POLL = 7,     // proxy form of 1
};

// Kind of file moved by the pass-through.
enum KcsPtFileType : uint8_t {
  KCSPT_FILE_CERTIFICATE = 0,
  KCSPT_FILE_KEYTAB = 1,
  KCSPT_FILE_SSL_KEY = 2,
  KCSPT_FILE_SSH_KEY = 5,
  KCSPT_FILE_CSR = 6,
  KCSPT_FILE_QV_LOG = 8,
  KCSPT_FILE_DEBUG_TOKEN = 9,
  KCSPT_FILE_RAID_OUTPUT = 10,
  KCSPT_FILE_SEL_LOG = 11,
  KCSPT_FILE_INLET_TEMP = 12,
  KCSPT_FILE_CONFIG_EXPORT = 14,
  KCSPT_FILE_XML_IMPORT = 15,
  KCSPT_FILE_PROXY = 16,
  KCSPT_FILE_SERIAL_CAPTURE = 18,
};

// Transfer phase, the low three bits of the flags byte.
enum KcsPtFilePhase : uint8_t {
  KCSPT_PHASE_SEND_START = 0,
  KCSPT_PHASE_RECV_START = 1,
  KCSPT_PHASE_SEND_DATA = 4,
  KCSPT_PHASE_RECV_DATA = 5,
  KCSPT_PHASE_SEND_END = 6,
  KCSPT_PHASE_RECV_END = 7,
};

// The flags byte d[2] of every file request: file type * 8 + phase.
using KcsPtFileFlags = uint8_t;
constexpr KcsPtFileFlags KcsPtMakeFileFlags(uint8_t fileType, uint8_t phase) {
  return static_cast<KcsPtFileFlags>(fileType * 8 + phase);
}

// Files whose bytes are secrets: their chunk payloads never appear in a trace.
bool KcsPtFileTypeIsSecret(uint8_t fileType);

constexpr uint8_t KCSPT_NETFN_LUN = 0xC0;  // network function 0x30, LUN 0
constexpr uint8_t KCSPT_COMMAND = 0xD2;
constexpr uint8_t KCSPT_BUSY_MARKER = '~';
constexpr uint8_t KCSPT_OPEN_REFUSED_BUSY = 0xC0;
constexpr uint8_t KCSPT_OPEN_REFUSED_OTHER = 0xFF;
constexpr uint8_t KCSPT_CC_FAILED = 0xFF;

constexpr uint32_t KCSPT_TEXT_CHUNK = 32;       // command text bytes per send request
constexpr uint32_t KCSPT_OUTPUT_CHUNK = 30;     // output bytes per read request
constexpr uint32_t KCSPT_FILE_SEND_CHUNK = 31;  // file bytes per op-2 send request
constexpr uint32_t KCSPT_FILE_RECV_CHUNK = 29;  // file bytes per op-2 receive request
constexpr uint32_t KCSPT_LARGE_RECV_CHUNK = 28; // file bytes per op-4 receive request
constexpr uint32_t KCSPT_MAX_FILE_SEND = 65535; // the 16-bit offsets of op 2 cover no more

// One request: the data bytes (d[0] is the operation), the number of message bytes expected back
// (3 + response data bytes), how many leading data bytes are header rather than payload, whether
// the payload (sent or answered) is a secret, and where the answer's payload starts (0: none).
struct KcsPtRequest {
  uint8_t data[40];
  uint32_t dataLength;
  uint32_t responseLength;
  uint32_t headerLength;
  bool secret;
  uint8_t replyDataAt;
};
static_assert(sizeof(KcsPtRequest::data) >= 8 + KCSPT_TEXT_CHUNK, "a text chunk must fit");

// Command service (op 3, 0/6, 1/7, 5). `op` is the command or poll operation (plain or proxy form).
KcsPtRequest KcsPtFrameCheck();
KcsPtRequest KcsPtFrameOpen(uint8_t op, uint16_t textLength);
KcsPtRequest KcsPtFrameTextChunk(uint8_t op, uint8_t id, uint16_t offset, const char* bytes, uint32_t n);
KcsPtRequest KcsPtFramePoll(uint8_t op, uint8_t id);
KcsPtRequest KcsPtFrameOutputChunk(uint8_t op, uint8_t id, uint16_t offset, uint32_t n);
KcsPtRequest KcsPtFrameExitStatus();

// Offset of the next output chunk: 0 first, then one less than the bytes received so far.
constexpr uint32_t KcsPtNextOutputOffset(uint32_t received) { return received == 0 ? 0 : received - 1; }

// Small files (op 2). `prev` is r[1] of the previous answer to the same start, 0 on the first try.
KcsPtRequest KcsPtFrameSendStart(uint8_t prev, uint8_t fileType, const uint8_t* bytes, uint32_t n);
KcsPtRequest KcsPtFrameSendData(uint8_t id, uint8_t fileType, uint16_t offset, const uint8_t* bytes, uint32_t n);
KcsPtRequest KcsPtFrameSendEnd(uint8_t id, uint8_t fileType, uint8_t lastN, uint16_t total);
KcsPtRequest KcsPtFrameRecvStart(uint8_t prev, uint8_t fileType);
KcsPtRequest KcsPtFrameRecvData(uint8_t id, uint8_t fileType, uint8_t n, uint16_t offset);
KcsPtRequest KcsPtFrameRecvEnd(uint8_t id, uint8_t fileType, uint8_t lastN, uint16_t lastOffset);

// Large files (op 4, receive only, 32-bit offsets).
KcsPtRequest KcsPtFrameLargeStart(uint8_t prev, uint8_t fileType);
KcsPtRequest KcsPtFrameLargeData(uint8_t id, uint8_t fileType, uint8_t n, uint32_t offset);
KcsPtRequest KcsPtFrameLargeEnd(uint8_t id, uint8_t fileType, uint8_t lastN, uint32_t lastOffset);

// Where the payload of a response starts, for the three data replies.
constexpr uint32_t KCSPT_OUTPUT_DATA_AT = 6;      // read chunk: r[6] ..
constexpr uint32_t KCSPT_FILE_DATA_AT = 7;        // op-2 receive data: r[7] ..
constexpr uint32_t KCSPT_LARGE_DATA_AT = 8;       // op-4 receive data: r[8] ..
