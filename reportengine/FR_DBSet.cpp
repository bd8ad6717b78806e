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

void TfrDBDataSet::Open()
{
    if (OpenDataSource)
        GetDataSet()->Open();
    if (OnOpen)
        OnOpen(this);
}

void TfrDBDataSet::Close()
{
    if (OnClose)
        OnClose(this);
    if (CloseDataSource)
        GetDataSet()->Close();
}

void TfrDBDataSet::Init()
{
    Open();
    bookmark_ = frGetBookmark(GetDataSet());
    hasBookmark_ = true;
    eof_ = false;
}

void TfrDBDataSet::Exit()
{
    if (hasBookmark_) {
        TDataSet* d = GetDataSet();
        if (RangeBegin == rbCurrent || RangeEnd == reCurrent)
            frGotoBookmark(d, bookmark_);
        frFreeBookmark(d, bookmark_);
    }
    hasBookmark_ = false;
    Close();
}

void TfrDBDataSet::First()
{
    TDataSet* d = GetDataSet();
    if (RangeBegin == rbFirst)
        d->First();
    else if (hasBookmark_)
        frGotoBookmark(d, bookmark_);
    eof_ = false;
    TfrDataset::First();
}

void TfrDBDataSet::Next()
{
    eof_ = false;
    TDataSet* d = GetDataSet();
    if (RangeEnd == reCurrent) {
        // The range is the one record current at Init.
        if (hasBookmark_ && frIsBookmarksEqual(d, frGetBookmark(d), bookmark_))
            eof_ = true;
        return;
    }
    d->Next();
    TfrDataset::Next();
}

bool TfrDBDataSet::Eof()
{
    return TfrDataset::Eof() || GetDataSet()->Eof() || eof_;
}

// ---- data-access helpers -------------------------------------------------------------

bool frIsBlob(const TField* field)
{
    if (!field)
        return false;
    switch (field->DataType) {
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftParadoxOle:
    case TFieldType::ftDBaseOle:
    case TFieldType::ftTypedBinary: return true;
    default: return false;
    }
}

void frGetFieldNames(TDataSet* dataSet, std::vector<std::string>& names)
{
    names.clear();
    if (dataSet)
        dataSet->GetFieldNames(names);
}

TBookmark frGetBookmark(TDataSet* dataSet)
{
    return dataSet->GetBookmark();
}

void frGotoBookmark(TDataSet* dataSet, TBookmark bookmark)
{
    dataSet->GotoBookmark(bookmark);
}

void frFreeBookmark(TDataSet* dataSet, TBookmark bookmark)
{
    dataSet->FreeBookmark(bookmark);
}

bool frIsBookmarksEqual(TDataSet* dataSet, TBookmark b1, TBookmark b2)
{
    return dataSet->CompareBookmarks(b1, b2) == 0;
}
