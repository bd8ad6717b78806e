#include "acquisition/AcquisitionSetup.h"

TAcquisitionSetup& acquisitionSetup()
{
    static TAcquisitionSetup setup;
    return setup;
}
