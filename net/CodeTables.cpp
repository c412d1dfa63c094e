/*
 * Fetches one level of a code table and maps its rows to T_category, with the member that supplies
 * the name chosen by the caller.
 */
#include "net/CodeTables.h"

#include "net/Form.h"
#include "net/Reply.h"
#include "records/Record.h"

namespace {

Bindings<T_category> validityRows() {
    // "validity", later in the table, wins over "categoryname".
    static constexpr Binding<T_category> members[] = {
        {"id", &T_category::c_id},
        {"parentid", &T_category::c_parentid},
        {"categoryname", &T_category::c_name},
        {"validity", &T_category::c_name},
    };
    // The array is static, so it outlives this call whatever the returned Bindings keep of it.
    return members;
}

}  // namespace

std::optional<std::vector<T_category>> CodeTables::classify(const std::string& categorytype, int parentid,
                                                            Names names, Outcome* outcome) const {
    auto reply = post(Form("classify").add("categorytype", categorytype).add("parentid", parentid));
    // Set before the early return below, so a caller getting none can still learn why.
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::Silent) || !reply.hasRows())
        return std::nullopt;
    return reply.rows(names == Names::Category ? T_category::fields() : validityRows());
}
