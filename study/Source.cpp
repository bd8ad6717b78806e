#include "study/Source.h"

TSource::~TSource() = default;

std::vector<TSource::acqDataStruct> TSource::getData()
{
    return data;
}

void TSource::append(const acqDataStruct& measurement)
{
    data.push_back(measurement);
}
