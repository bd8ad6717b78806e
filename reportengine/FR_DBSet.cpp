#include "reportengine/FR_DBSet.h"

TDataSource::~TDataSource() = default;

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_)
        RemoveFreeNotification(dataSet_);
    dataSet_ = dataSet;
    if (dataSet_)
        FreeNotification(dataSet_);
}

void TDataSource::Notification(TfrComponent* component, TfrOperation operation)
{
    TfrComponent::Notification(component, operation);
    if (operation == opRemove && component == dataSet_)
        dataSet_ = nullptr;
}

TfrDBDataSet::TfrDBDataSet(TfrComponent* owner, std::string name) : TfrDataset(owner, std::move(name)) {}

TfrDBDataSet::~TfrDBDataSet() = default;

void TfrDBDataSet::SetDataSet(TDataSet* dataSet)
{
    SetDataSource(nullptr);
    if (dataSet_)
        RemoveFreeNotification(dataSet_);
    dataSet_ = dataSet;
    if (dataSet_)
        FreeNotification(dataSet_);
}

void TfrDBDataSet::SetDataSource(TDataSource* dataSource)
{
    if (dataSource_)
        RemoveFreeNotification(dataSource_);
    dataSource_ = dataSource;
    if (!dataSource_)
        return;
    FreeNotification(dataSource_);
    if (dataSet_)
        RemoveFreeNotification(dataSet_);
    dataSet_ = nullptr;
}

TDataSet* TfrDBDataSet::GetDataSet() const
{
    if (dataSource_ && dataSource_->DataSet())
        return dataSource_->DataSet();
    if (dataSet_)
        return dataSet_;
    throw EDSError("Unable to open dataset " + Name);
}

void TfrDBDataSet::Notification(TfrComponent* component, TfrOperation operation)
{
    TfrDataset::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == dataSet_)
        dataSet_ = nullptr;
    if (component == dataSource_)
        dataSource_ = nullptr;
}
