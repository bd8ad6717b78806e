// A study archive received from another clinic: restored into a store that
// already holds a study, then imported again. Whatever the archive holds, the
// study already there stays whole.
#include "study/Signal.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace zalb::fuzz;

namespace {

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A small study of our own, written by the store itself.
void addOwnStudy(TRawFileZALBDatabase& store)
{
    studyStruct header;
    header.studyDateTime = "20240305101500";
    header.recordingDateTime = "20240305100000";
    header.sleepTime = "23:00";
    header.wakeupTime = "07:00";
    TZALBStudy* study = store.createStudy(&header, new TRawFileSignal<signed char>());
    study->setProperty("conclusions", "Propio.");
    store.saveStudy(study);
    store.closeStudy(study);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUp();
    Scratch folder("store");
    Scratch incoming("incoming");
    const fs::path zip = incoming / "archivo.zip";
    writeFile(zip, bytesOf(data, size));

    TRawFileZALBDatabase store(folder.path().string());
    addOwnStudy(store);
    const std::string own = readAll(folder / "00000001.zalb");

    answers([&] { store.restoreArchive(zip.string()); });
    answers([&] { store.importArchive(zip.string()); });
    store.takeWarnings();
    if (readAll(folder / "00000001.zalb") != own)
        std::abort(); // an archive overwrote a study of the store
    return 0;
}
