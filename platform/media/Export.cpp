/*
 * Runs one movie export on a thread of its own: the worker calls run(), which checks the paths
 * before the engine writes the movie, then stores the error, the status and calls the completion
 * in that order. The output file must be set before the start, because run() reads it without a
 * lock.
 */
#include "media/Export.h"

#include "media/Engine.h"

namespace media {

ExportSession::ExportSession(std::shared_ptr<Asset> asset, std::string preset)
    : asset_(std::move(asset)), preset_(std::move(preset)) {}

std::shared_ptr<ExportSession> ExportSession::make(std::shared_ptr<Asset> asset, const std::string& preset) {
    if (preset != kExportPresetMediumQuality) return nullptr;
    return std::shared_ptr<ExportSession>(new ExportSession(std::move(asset), preset));
}

ExportSession::~ExportSession() {
    if (!worker_.joinable()) return;
    if (worker_.get_id() == std::this_thread::get_id()) {
        worker_.detach();  // the worker let go of the last reference: it ends right after
    } else {
        worker_.join();
    }
}

std::optional<Error> ExportSession::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void ExportSession::exportAsynchronously(std::function<void()> completion) {
    if (status_ != ExportStatus::Unknown) return;
    status_ = ExportStatus::Exporting;
    // The lambda owns the session, so the export goes on when the caller drops its pointer.
    worker_ = std::thread([self = shared_from_this(), completion = std::move(completion)]() mutable {
        auto error = self->run();
        {
            std::lock_guard lock(self->mutex_);
            self->error_ = error;
        }
        // Stored after the error, so whoever sees Failed also finds the error.
        self->status_ = error ? ExportStatus::Failed : ExportStatus::Completed;
        if (completion) completion();
        completion = nullptr;
        self.reset();
    });
}

std::optional<Error> ExportSession::run() {
    namespace fs = std::filesystem;
    if (!asset_ || asset_->isRemote() || asset_->file().empty()) {
        return Error{ErrorCode::InputUnreadable, "only local movies are re-encoded"};
    }
    if (output_.empty()) return Error{ErrorCode::WriteFailed, "no output file"};
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as existing.
    if (fs::exists(fs::symlink_status(output_, ec))) {
        return Error{ErrorCode::FileExists, "a file exists at " + output_.string()};
    }
    // A bare name such as "a.mov" has an empty parent and means the current directory.
    const fs::path folder = output_.parent_path().empty() ? fs::path(".") : output_.parent_path();
    if (!fs::is_directory(folder, ec)) return Error{ErrorCode::FolderMissing, "no folder " + folder.string()};

    std::string why;
    detail::Engine* media = detail::engine(&why);
    if (!media) return Error{ErrorCode::MediaUnavailable, why};
    return media->exportMovie(asset_->file(), output_);
}

}  // namespace media
