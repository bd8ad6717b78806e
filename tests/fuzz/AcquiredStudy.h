#pragma once
// The road of an acquired recording into the store: its measurements become
// a new study, which is saved, analysed, closed and opened again.
#include "study/Signal.h"
#include "study/Source.h"
#include "study/ZALBDatabase.h"
#include "study/ZALBStudy.h"
#include "tests/fuzz/FuzzSupport.h"

namespace zalb::fuzz {

inline void enterAcquiredStudy(TSource& source)
{
    Scratch folder("store");
    TRawFileZALBDatabase store(folder.path().string());
    auto* series = new TRawFileSignal<signed char>();
    series->loadFromSource(&source);
    studyStruct header;
    header.status = TZALBStudy::ACQUIRED_STUDY;
    TZALBStudy* study = store.createStudy(&header, series);
    answers([&] { study->dataChanged(); });
    answers([&] { store.saveStudy(study); });
    store.closeStudy(study);
    answers([&] {
        if (TZALBStudy* again = store.openStudy(header.id)) {
            again->dataChanged();
            store.closeStudy(again);
        }
    });
}

} // namespace zalb::fuzz
