#pragma once
// Inside the media module: the parts the engine is made of.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "media/Engine.h"

namespace media::detail {

std::unique_ptr<DeviceReader> openDeviceReader(const DeviceInput& input, MediaType type,
                                               const std::atomic<bool>* abort, std::string* error);
MovieProbe probeMovieFile(const std::filesystem::path& file);
std::unique_ptr<MovieReader> openMovieReader(const std::filesystem::path& file, SoundOut sound);
std::optional<Error> exportMovieFile(const std::filesystem::path& input, const std::filesystem::path& output);

}  // namespace media::detail
