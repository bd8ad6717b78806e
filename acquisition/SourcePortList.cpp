#include "acquisition/SourcePortList.h"

#include "platform/SerialPortList.h"
#include "platform/Translation.h"

#include <algorithm>

const std::vector<RecorderType>& recorderTypes()
{
    static const std::vector<RecorderType> table = {{"gen01", N_("QL58")}};
    return table;
}

TSourcePortList::TSourcePortList(std::string sysClassTty, std::string devFolder)
    : sysClassTty_(std::move(sysClassTty)), devFolder_(std::move(devFolder))
{
}

bool TSourcePortList::refresh()
{
    bool added = false;
    for (const std::string& port : zalb::findUsbSerialPorts(sysClassTty_, devFolder_)) {
        if (indexOf(port) >= 0)
            continue;
        ports_.push_back(port);
        added = true;
    }
    if (added) {
        // Name order with numbers compared as numbers: ttyUSB2 before ttyUSB10.
        std::stable_sort(ports_.begin(), ports_.end(), [](const std::string& a, const std::string& b) {
            const std::size_t da = std::min(a.find_first_of("0123456789", a.rfind('/') + 1), a.size());
            const std::size_t db = std::min(b.find_first_of("0123456789", b.rfind('/') + 1), b.size());
            const std::string pa = a.substr(0, da), pb = b.substr(0, db);
            if (pa != pb)
                return pa < pb;
            const std::string na = a.substr(da), nb = b.substr(db);
            return na.size() != nb.size() ? na.size() < nb.size() : na < nb;
        });
    }
    return added;
}

int TSourcePortList::indexOf(const std::string& port) const
{
    const auto it = std::find(ports_.begin(), ports_.end(), port);
    return it == ports_.end() ? -1 : static_cast<int>(it - ports_.begin());
}
