#pragma once
#include "platform/DateTime.h"

#include <string>

// The measurement protocol of the memory-card recorder, as "protocol.cfg" holds it.
struct ProtocolData {
    std::string fileId; // UTF-8; its first two ISO-8859-1 characters are written
    int inflateLimit = 260;
    bool display = true, manualEvent = true, previousWarning = true;
    // Times of day; intervals as hours and minutes of a day fraction.
    TDateTime awakeStart = 0, awakeInterval = 0, asleepStart = 0, asleepInterval = 0, specialStart = 0,
              specialEnd = 0, specialInterval = 0;
};

inline constexpr const char* protocolFileName = "protocol.cfg";
inline constexpr std::size_t protocolFileSize = 27;

// The 27 bytes of the file. Raises zalb::Refusal when the inflation limit lies outside 40..300.
std::string buildProtocolFile(const ProtocolData& data);

// Writes root + "protocol.cfg" whole, or leaves no new file: raises zalb::Refusal
// (limit out of range) or zalb::Failure (the card refused the write).
void writeProtocolFile(const std::string& root, const ProtocolData& data);
