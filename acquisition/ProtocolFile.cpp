#include "acquisition/ProtocolFile.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"
#include "platform/Translation.h"

#include <cstdint>

namespace {

// Hour and minute of a time of day (milliseconds rounded to nearest, seconds dropped).
void appendHourMinute(std::string& out, TDateTime value)
{
    const auto time = zalb::datetime::decodeTime(zalb::datetime::timeOf(value));
    out += static_cast<char>(time.hour);
    out += static_cast<char>(time.minute);
}

} // namespace

std::string buildProtocolFile(const ProtocolData& data)
{
    if (data.inflateLimit < 40 || data.inflateLimit > 300)
        throw zalb::Refusal(N_("El límite de inflado debe estar entre 40 y 300 mmHg"));
    std::string out = "ZALB";
    std::string id = zalb::codec::utf8ToLatin1(data.fileId).substr(0, 2);
    id.resize(2, '\0');
    out += id;
    out += static_cast<char>(data.inflateLimit & 0xFF);
    out += static_cast<char>(data.inflateLimit >> 8);
    out += static_cast<char>(data.display ? 1 : 0);
    out += static_cast<char>(data.manualEvent ? 1 : 0);
    out += static_cast<char>(data.previousWarning ? 1 : 0);
    for (TDateTime value : {data.awakeStart, data.awakeInterval, data.asleepStart, data.asleepInterval,
                            data.specialStart, data.specialEnd, data.specialInterval})
        appendHourMinute(out, value);
    std::uint16_t sum = 0;
    for (unsigned char byte : out)
        sum = static_cast<std::uint16_t>(sum + byte);
    out += static_cast<char>(sum & 0xFF);
    out += static_cast<char>(sum >> 8);
    return out;
}

void writeProtocolFile(const std::string& root, const ProtocolData& data)
{
    const std::string bytes = buildProtocolFile(data);
    std::string folder = root;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    zalb::writeFileAtomically(folder + protocolFileName, bytes);
}
