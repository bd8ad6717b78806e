#include "acquisition/SourcePortConfig.h"

#include "study/ZALBDatabase.h"

std::string readSourcePortName()
{
    return zalbDatabase != nullptr ? zalbDatabase->readConfigString("acquisition/sourcePort") : std::string();
}
