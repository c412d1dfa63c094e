#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "media/Error.h"
#include "media/Player.h"

namespace media {

inline constexpr const char* kExportPresetMediumQuality = "MediumQuality";

enum class FileType { QuickTimeMovie };
enum class ExportStatus { Unknown, Exporting, Completed, Failed };

// Re-encodes a local asset at a preset into a new file (settings in media/Settings.h). The output
// is always a QuickTime container, whatever its name says. The work runs on the export's own worker
// thread, which also runs the completion. The movie is written under a temporary name in the
// output's folder and renamed on success: a failed export leaves no file. It fails when something
// already stands at the output path, the folder is missing, or the input is missing or unreadable.
class ExportSession : public std::enable_shared_from_this<ExportSession> {
  public:
    // nullptr for a preset other than kExportPresetMediumQuality.
    static std::shared_ptr<ExportSession> make(std::shared_ptr<Asset> asset, const std::string& preset);
    ~ExportSession();
    ExportSession(const ExportSession&) = delete;
    ExportSession& operator=(const ExportSession&) = delete;

    void setOutputFile(const std::filesystem::path& file) { output_ = file; }
    const std::filesystem::path& outputFile() const { return output_; }
    void setOutputFileType(FileType type) { type_ = type; }
    FileType outputFileType() const { return type_; }

    // Starts the export once; the completion runs on the worker thread when it ends.
    void exportAsynchronously(std::function<void()> completion);
    ExportStatus status() const { return status_; }
    // Set when the status is Failed (read it from the completion or later).
    std::optional<Error> error() const;

  private:
    ExportSession(std::shared_ptr<Asset> asset, std::string preset);
    std::optional<Error> run();

    std::shared_ptr<Asset> asset_;
    std::string preset_;
    std::filesystem::path output_;
    FileType type_ = FileType::QuickTimeMovie;
    std::atomic<ExportStatus> status_{ExportStatus::Unknown};
    mutable std::mutex mutex_;
    std::optional<Error> error_;
    std::thread worker_;
};

}  // namespace media
