/*
 * Reads code tables as category rows: classify leaves the whole request to CodeTables, while
 * getSubSite posts its own form.
 */
#include "net/CodeTables.h"
#include "net/Form.h"
#include "net/Reply.h"
#include "net/T_Interface.h"
#include "records/Record.h"

std::optional<std::vector<T_category>> T_Interface::classify(const std::string& categorytype, int parentid,
                                                             Outcome* outcome) {
    return CodeTables().classify(categorytype, parentid, CodeTables::Names::Category, outcome);
}

std::optional<std::vector<T_category>> T_Interface::getSubSite() {
    auto reply = post(Form("subsite_district").add("categorytype", "subsite"));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    // Unlike classify, a reply without rows is not turned into none here.
    return reply.rows(T_category::fields());
}
