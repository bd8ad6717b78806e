#pragma once
#include "platform/DateTime.h"
#include "platform/RemovableVolumes.h"

#include <cstddef>
#include <string>
#include <vector>

// The memory-card recorder ("qzt01"): its removable volumes and the recording
// files (".ZAL") in their root folders.
class TMemoryCardZALBDevice {
public:
    // One recording found by a scan, or one volume.
    struct FileData {
        std::string fileName;     // without folder
        std::string fileDate;     // last write, as date and time text
        std::string creationText; // creation in local time: long date " - " time without seconds
        std::string drive;        // the volume's root folder, ending in '/'
        std::string serialText;   // "1A2B - 3C4D"
        std::string volumeLabel;
        std::string fileSystem;
        TDateTime awakeStart = 0, awakeInterval = 0, asleepStart = 0, asleepInterval = 0, specialStart = 0,
                  specialEnd = 0, specialInterval = 0;
        unsigned char flag1 = 0, flag2 = 0;
        TDateTime startDateTime = 0; // the file's date plus the first record's time
    };

    static constexpr int listFiles = 32;   // scan attributes: the matching files of every volume
    static constexpr int listVolumes = 16; // scan attributes: the volumes themselves

    explicit TMemoryCardZALBDevice(zalb::VolumeRoots roots = {});

    // Replaces the list. `mask` matches file names without regard to case ('*', '?').
    // Raises zalb::Failure ("No se pudo abrir el archivo") when a listed file cannot be read.
    void scan(const std::string& mask, int attributes);
    std::vector<FileData> getFileList() const { return list_; }

    // Deletes the regular files of the recording's volume root named like the
    // recording, whatever their extension. False for an index outside the list
    // or when a file could not be deleted. The list is unchanged.
    bool deleteRecording(std::size_t index);

    // Fills the working record's volume fields for the volume mounted at `root`.
    void readVolumeInfo(const std::string& root);

private:
    void takeVolume(const zalb::RemovableVolume& volume);

    zalb::VolumeRoots roots_;
    std::vector<FileData> list_;
    FileData work_;
};

// Case-insensitive match of a file name against a mask of '*' and '?'; "*.*" matches every name.
bool matchesFileMask(const std::string& name, const std::string& mask);
