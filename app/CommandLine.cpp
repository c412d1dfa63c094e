/*
 * Turns the program's arguments into a CommandLine, or into a message that gives the reason
 * followed by the usage text. The option checks run first; a service address is then handed to
 * InitData, so a successful parse can also change shared state.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include "core/InitData.h"

std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv, std::string& message) {
    CLI::App cli{"Kelvaro, the recruitment client, in a window", "kelvaro"};
    cli.set_help_flag();  // anything not listed below is a usage error
    CommandLine line;
    std::string device = "320x568";
    cli.add_option("--service", line.service, "address of the service (http://host:port)");
    cli.add_option("--device", device, "phone size in points")->check(CLI::IsMember({"320x568", "375x667"}));
    cli.add_option("--zoom", line.zoom, "window pixels per phone pixel")->check(CLI::Range(0.25, 2.0));
    // A check function answers with the reason for refusal, and an empty string means that the
    // value passes.
    cli.add_option("--camera", line.camera, "the camera that records: DEVICE (/dev/video0) or synthetic")
        ->check(
            [](const std::string& v) { return v.empty() ? std::string("an empty device") : std::string(); });
    cli.add_option("--screenshot", line.screenshot, "write a PNG of the first screen, no window")
        ->check(
            [](const std::string& v) { return v.empty() ? std::string("an empty path") : std::string(); });
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        message = "kelvaro: " + std::string(error.what()) + "\n\n" + cli.help();
        return std::nullopt;
    }
    // Reached only when every option parsed, so a usage error leaves the shared service address as
    // it was. An empty address counts as none given.
    if (!line.service.empty() && !InitData::setServiceUrl(line.service)) {
        message = "kelvaro: not a service address: " + line.service + " (expected http://host:port)\n\n" +
                  cli.help();
        return std::nullopt;
    }
    // The membership check has already limited the name to the two sizes; the default profile
    // covers a name the lookup does not know.
    line.profile = host::DeviceProfile::named(device).value_or(host::DeviceProfile{});
    return line;
}
