/*
 * Constructs a take's record, moving the path in without copying it.
 */
#include "resume/SBVideoData.h"

#include <utility>

SBVideoData::SBVideoData(double durationSeconds, std::filesystem::path file)
    : duration(durationSeconds), fileURL(std::move(file)) {}
