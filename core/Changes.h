#pragma once

// Names of the notices a screen posts when it has changed data on the service that screens below it
// show and load only once. Those screens note the notice and load again when they next come to the
// top of their stack, keeping what they show until the new data arrives.
namespace changes {

// A company remarked on an application.
inline constexpr const char* kApplicationRemarked = "ApplicationRemarked";
// A micro resume was saved (user info "id": the notice's id, an int; 0 for a new one).
inline constexpr const char* kMicroResumeSaved = "MicroResumeSaved";

// A micro job post was saved (user info "id": the post's id, an int; 0 for a new one).
inline constexpr const char* kMicroJobSaved = "MicroJobSaved";

}  // namespace changes
