// The media module's entry point: the engine on FFmpeg.
#include "media/ffmpeg/Parts.h"
#include "media/ffmpeg/Writer.h"

namespace media::detail {

namespace {

// Forwards each call to the functions in Parts.h or to FileWriter and adds no fields of its own,
// so one instance can serve all callers.
class FfmpegEngine final : public Engine {
  public:
    MovieProbe probeMovie(const std::filesystem::path& file) override { return probeMovieFile(file); }

    // An empty sound function gives a reader that skips the sound stream altogether.
    std::unique_ptr<MovieReader> openMovie(const std::filesystem::path& file, SoundOut sound) override {
        return openMovieReader(file, std::move(sound));
    }

    // A writer is returned once the file exists and its header is written; otherwise the result is
    // nullptr with the reason in *error.
    std::unique_ptr<MovieWriter> openWriter(const std::filesystem::path& file, const char* container,
                                            const VideoSettings& video,
                                            const std::optional<AudioSettings>& audio,
                                            std::string* error) override {
        return FileWriter::open(file, container, video, audio, error);
    }

    std::optional<Error> exportMovie(const std::filesystem::path& input,
                                     const std::filesystem::path& output) override {
        return exportMovieFile(input, output);
    }

    std::unique_ptr<DeviceReader> openDevice(const DeviceInput& input, MediaType type,
                                             const std::atomic<bool>* abort, std::string* error) override {
        return openDeviceReader(input, type, abort, error);
    }
};

}  // namespace

}  // namespace media::detail

// Called by the media library once, when it loads the module; nullptr when `version` is not this
// module's.
extern "C" __attribute__((visibility("default"))) media::detail::Engine* kelvaro_media_engine(int version) {
    // Checked before the engine is handed out, because calling virtual methods through a different
    // Engine layout would be undefined.
    if (version != media::detail::kEngineVersion) return nullptr;
    // Built on the first matching call and owned by the module, so the caller must not delete it.
    static media::detail::FfmpegEngine engine;
    return &engine;
}
