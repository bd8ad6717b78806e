#pragma once
#include "platform/Errors.h"
#include "reportengine/FR_DSet.h"

#include <string>
#include <string_view>

// The binding of report datasets to data-access datasets of the program.
// TDataSet, TField and TDataSource stand for the data-access classes a
// program would supply; no report of this system uses them.

class TField {
public:
    virtual ~TField() = default;
    std::string FieldName;
};

class TDataSet : public TfrComponent {
public:
    using TfrComponent::TfrComponent;
    const char* ClassName() const override { return "TDataSet"; }
    // The field of that name (case ignored), or none.
    virtual TField* FindField(std::string_view fieldName) = 0;
};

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

private:
    TDataSet* dataSet_ = nullptr;
    TDataSource* dataSource_ = nullptr;
};
