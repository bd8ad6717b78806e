// A serial recorder on a pseudo-terminal, for trying the new-study wizard by
// hand: prints the port to give ZALB ("acquisition/sourcePort"), then answers
// until it is interrupted.
#include "tests/support/RecorderSimulator.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int)
{
    stopRequested = 1;
}
} // namespace

int main()
{
    using namespace zalb::test;
    RecorderScript script;
    ExamHeaderFields fields;
    fields.name = "PACIENTE DE PRUEBA";
    fields.id = "1";
    // Programmed yesterday at 14:05; one measurement every 20 minutes by day,
    // every 30 by night, the third rejected by the recorder.
    const std::time_t yesterday = std::time(nullptr) - 24 * 3600;
    std::tm day{};
    localtime_r(&yesterday, &day);
    const int clock[6] = {day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, 14, 5, 0};
    const int start[6] = {day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, 14, 30, 0};
    std::copy(std::begin(clock), std::end(clock), fields.clock);
    std::copy(std::begin(start), std::end(start), fields.start);
    script.header = makeExamHeader(fields);
    unsigned minutes = 25;
    for (int i = 0; i < 60; ++i) {
        const unsigned ps = 118 + static_cast<unsigned>((i * 7) % 25), pd = 72 + static_cast<unsigned>((i * 5) % 15);
        script.records.push_back(makeRecord(ps, pd, 64 + static_cast<unsigned>(i % 12), minutes, i == 2 ? 1 : 0));
        minutes += i < 30 ? 20 : 30;
    }
    RecorderSimulator simulator(script);
    std::printf("%s\n", simulator.portName().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!stopRequested)
        ::pause();
    return 0;
}
