#pragma once
#include "acquisition/MemoryCardZALBDevice.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;

// The recordings found on memory cards: listed, chosen, deleted.
class TfraAcqFiles : public QWidget {
    Q_OBJECT
public:
    explicit TfraAcqFiles(QWidget* parent = nullptr);

    // Rescans the cards and refills the list; a scan that fails is shown and
    // leaves the list empty, so no row names a recording it no longer matches.
    void refresh();
    TMemoryCardZALBDevice& getDevice() { return device_; }
    // The chosen row (the index of the device's list), or -1.
    int chosenIndex() const;

    QTreeWidget* lvZALBs;
    QPushButton *btDelete, *btRefresh;

signals:
    // The current row moved to the recording at `index` of the device's list.
    void recordingChosen(int index);

private:
    void deleteSelected();

    TMemoryCardZALBDevice device_;
};
