#pragma once
#include "platform/Errors.h"
#include "reportengine/FR_DSet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The binding of report datasets to data-access datasets of the program.
// TDataSet, TField and TDataSource stand for the data-access classes a
// program would supply; no report of this system uses them.

// Field data types, as far as the engine tells blob fields from others.
enum class TFieldType : std::uint8_t {
    ftUnknown, ftString, ftInteger, ftFloat, ftDateTime, ftBoolean,
    ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary
};

class TField {
public:
    virtual ~TField() = default;
    std::string FieldName;
    TFieldType DataType = TFieldType::ftUnknown;
    virtual bool IsNull() const { return true; }
    // The field's content: text for memo fields, the stored bytes for other blobs.
    virtual std::string AsString() const { return {}; }
};

// A position a data-access dataset can return to.
using TBookmark = std::int64_t;

// What the engine needs of a data-access dataset. The defaults are those of
// an empty, always-open dataset; a program's dataset overrides them.
class TDataSet : public TfrComponent {
public:
    using TfrComponent::TfrComponent;
    const char* ClassName() const override { return "TDataSet"; }
    // The field of that name (case ignored), or none.
    virtual TField* FindField(std::string_view fieldName) = 0;
    virtual void GetFieldNames(std::vector<std::string>& names) { names.clear(); }

    virtual bool Active() const { return active_; }
    virtual void Open() { active_ = true; }
    virtual void Close() { active_ = false; }
    virtual void First() {}
    virtual void Next() {}
    virtual bool Eof() const { return true; }
    virtual TBookmark GetBookmark() { return 0; }
    virtual void GotoBookmark(TBookmark /*bookmark*/) {}
    virtual void FreeBookmark(TBookmark /*bookmark*/) {}
    // 0 when both name the same record.
    virtual int CompareBookmarks(TBookmark a, TBookmark b) const { return a == b ? 0 : (a < b ? -1 : 1); }

private:
    bool active_ = false;
};

// The data-access helpers of the engine.
// True for the seven blob types (blob, memo, graphic, formatted memo, the two
// OLE kinds, typed binary).
bool frIsBlob(const TField* field);
void frGetFieldNames(TDataSet* dataSet, std::vector<std::string>& names);
TBookmark frGetBookmark(TDataSet* dataSet);
void frGotoBookmark(TDataSet* dataSet, TBookmark bookmark);
void frFreeBookmark(TDataSet* dataSet, TBookmark bookmark);
bool frIsBookmarksEqual(TDataSet* dataSet, TBookmark b1, TBookmark b2);

class TDataSource : public TfrComponent {
public:
    using TfrComponent::TfrComponent;
    ~TDataSource() override;
    const char* ClassName() const override { return "TDataSource"; }
    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    void Notification(TfrComponent* component, TfrOperation operation) override;

private:
    TDataSet* dataSet_ = nullptr;
};

// "Unable to open dataset " and the report dataset's name.
class EDSError : public zalb::Failure {
public:
    using zalb::Failure::Failure;
};

class TfrDBDataSet : public TfrDataset {
public:
    explicit TfrDBDataSet(TfrComponent* owner = nullptr, std::string name = {});
    ~TfrDBDataSet() override;
    const char* ClassName() const override { return "TfrDBDataSet"; }

    bool CloseDataSource = false;
    bool OpenDataSource = true;
    TfrDatasetEvent OnOpen;
    TfrDatasetEvent OnClose;

    TDataSet* DataSet() const { return dataSet_; }
    TDataSource* DataSource() const { return dataSource_; }
    // Setting a dataset drops the data source; setting a data source drops the dataset.
    void SetDataSet(TDataSet* dataSet);
    void SetDataSource(TDataSource* dataSource);
    // The data source's dataset when it has one, else DataSet; with neither
    // it raises EDSError.
    TDataSet* GetDataSet() const;

    void Notification(TfrComponent* component, TfrOperation operation) override;

    // Opens the dataset when OpenDataSource, then OnOpen; Close fires OnClose,
    // then closes it when CloseDataSource.
    void Open();
    void Close();
    // Init opens and keeps the current record; Exit returns to it when the
    // range begins or ends at the current record.
    void Init() override;
    void Exit() override;
    void First() override;
    void Next() override;
    bool Eof() override;

private:
    TDataSet* dataSet_ = nullptr;
    TDataSource* dataSource_ = nullptr;
    bool hasBookmark_ = false;
    TBookmark bookmark_ = 0;
    bool eof_ = false;
};
