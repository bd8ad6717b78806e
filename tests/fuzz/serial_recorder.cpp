// The serial recorder's replies, on the far side of a real pseudo-terminal:
// the first byte answers the handshake, the next 72 (or fewer) are the exam
// header, the rest the stored measurements, 14 bytes each, the last padded
// with zeros (an end record). The device reads the exam data, downloads, and
// the measurements become a study.
#include "acquisition/SerialPortSource.h"
#include "acquisition/SerialPortZALBDevice.h"
#include "tests/acquisition/DeviceTestSupport.h"
#include "tests/fuzz/AcquiredStudy.h"
#include "tests/support/RecorderSimulator.h"

#include <algorithm>
#include <memory>

using namespace zalb::fuzz;
using zalb::test::RecorderScript;
using zalb::test::RecorderSimulator;

namespace {

RecorderScript scriptOf(std::string_view bytes)
{
    RecorderScript script;
    script.handshakeReply = static_cast<unsigned char>(bytes[0]);
    bytes.remove_prefix(1);
    const std::size_t header = std::min<std::size_t>(bytes.size(), TSerialPortZALBDevice::headerSize);
    script.header.assign(bytes.begin(), bytes.begin() + static_cast<long>(header));
    bytes.remove_prefix(header);
    while (!bytes.empty()) {
        zalb::test::Record record{};
        const std::size_t n = std::min(bytes.size(), record.size());
        std::copy_n(bytes.begin(), n, record.begin());
        script.records.push_back(record);
        bytes.remove_prefix(n);
    }
    return script;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    if (size == 0)
        return 0;
    static const auto config = std::make_unique<zalb::test::PortConfiguration>();
    // Short waits: the far end answers at once or not at all.
    constexpr zalb::SerialTimeouts timeouts{1, 60};

    RecorderSimulator recorder(scriptOf(bytesOf(data, size)));
    config->setPort(recorder.portName());
    zalb::test::CapturingNotifier notifier;
    TSerialPortZALBDevice device(&notifier, timeouts);
    answers([&] { device.readExamData(); });
    answers([&] { device.download(device.getExamData().clockDateTime); });
    if (TSerialPortSource* source = device.getSource())
        enterAcquiredStudy(*source);
    return 0;
}
