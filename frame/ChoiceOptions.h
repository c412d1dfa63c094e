#pragma once
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/Outcome.h"

namespace frame {

// The options a choice offers, read from the service before the choice shows them (a code table's
// level, a filter menu's entries, the districts under a branch site): the rows the service gave, an
// empty list only when it said it has none. When none came (no reply, or refused) there is nothing
// to choose from: the choice neither opens empty nor takes anything in their place, and the person
// is told once, by the network alert the request showed or else by `untold`.
template <class Row>
struct ChoiceOptions {
    std::optional<std::vector<Row>> rows;
    std::string untold;  // no rows came and no alert said so: what to say (empty when told)
};

// How a read tells a refusal: not at all, or in the standard alert with the service's message.
enum class Refusals { Silent, Alerted };

// What to say of a read that brought no rows: nothing when an alert told it already (a network
// alert shown for it, or a refusal its read alerts), else the service's message, else
// kLoadFirstText.
std::string untoldFailure(const Outcome& outcome, bool networkAlerted, Refusals refusals);

// Runs `read` on the worker: a blocking request given an Outcome to fill (a read without one tells a
// failure by returning none), returning std::optional<std::vector<Row>>. A read that gives none with
// a done outcome is the service's own empty list.
//
//   [table] { return frame::readOptions([&](Outcome* o) { return ITF_Company().classify(table, 0, o); }); }
template <class Read>
auto readOptions(Read&& read, Refusals refusals = Refusals::Silent) {
    using Rows = typename std::decay_t<decltype(read(std::declval<Outcome*>()))>::value_type;
    const InitData::FailureWatch watch;
    Outcome outcome = Outcome::noReply();
    ChoiceOptions<typename Rows::value_type> options{read(&outcome), {}};
    if (!options.rows && outcome.kind == Outcome::Kind::Done) options.rows.emplace();
    if (!options.rows) options.untold = untoldFailure(outcome, watch.alerted(), refusals);
    return options;
}

// On the main thread: whether the options came. When not, says what no alert said yet.
template <class Row>
bool arrived(const ChoiceOptions<Row>& options) {
    if (options.rows) return true;
    if (!options.untold.empty()) InitData::netAlert(options.untold);
    return false;
}

// Reads the options under the screen's overlay and, only when they came, hands them to `open`
// (`open(screen, rows)`) while the screen lives; when they did not, the screen stays as it was.
template <class Screen, class Read, class Open>
void loadOptions(Screen* screen, Read read, Open open, Refusals refusals = Refusals::Silent) {
    load(
        screen, [read = std::move(read), refusals] { return readOptions(read, refusals); },
        [open = std::move(open)](Screen& s, auto options) {
            if (arrived(options)) open(s, std::move(*options.rows));
        });
}

}  // namespace frame
