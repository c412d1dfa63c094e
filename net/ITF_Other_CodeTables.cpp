/*
 * Fetches the code tables, company sizes and natures, branch sites and districts, and turns each
 * reply's rows into records through a table of bindings. Three binding tables serve the one type
 * T_Subsite, because the replies name their members differently or mean different things by them.
 * Where a caller passes an outcome, it is taken from the reply before anything can return early.
 */
#include "net/CodeTables.h"
#include "net/Form.h"
#include "net/ITF_Other.h"
#include "net/Reply.h"
#include "records/Record.h"

namespace {

// Company sizes, company natures and branch sites as code-table rows: a row with a parent has
// districts below it.
Bindings<T_Subsite> attributeRows() {
    static constexpr Binding<T_Subsite> members[] = {
        {"id", &T_Subsite::s_id},
        {"categoryname", &T_Subsite::s_sitename},
        {"parentid", &T_Subsite::is_district},
    };
    return members;
}

Bindings<T_Subsite> siteRows() {
    static constexpr Binding<T_Subsite> members[] = {
        {"s_id", &T_Subsite::s_id},
        {"s_sitename", &T_Subsite::s_sitename},
        {"is_district", &T_Subsite::is_district},
    };
    return members;
}

// Reads the same keys as attributeRows, but keeps the parent's id in s_parentid, where
// attributeRows uses it as the mark for having districts.
Bindings<T_Subsite> districtRows() {
    static constexpr Binding<T_Subsite> members[] = {
        {"id", &T_Subsite::s_id},
        {"categoryname", &T_Subsite::s_sitename},
        {"parentid", &T_Subsite::s_parentid},
    };
    return members;
}

}  // namespace

std::optional<std::vector<T_category>> ITF_Other::classify(const std::string& categorytype, int parentid,
                                                           Outcome* outcome) {
    return CodeTables().classify(categorytype, parentid, CodeTables::Names::ValidityOverCategory, outcome);
}

std::vector<T_Subsite> ITF_Other::getCompanyScale(Outcome* outcome) {
    auto reply = post(Form("classify").add("categorytype", "QS_scale"));
    // The rows are returned whatever the status, so an empty list alone doesn't tell a refusal
    // from an empty table; the outcome does.
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    return reply.rows(attributeRows());
}

std::vector<T_Subsite> ITF_Other::getCompanyNature(Outcome* outcome) {
    auto reply = post(Form("classify").add("categorytype", "QS_company_type"));
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    return reply.rows(attributeRows());
}

std::optional<std::vector<T_Subsite>> ITF_Other::getSubSite() {
    auto reply = post(Form("subsite_district").add("categorytype", "subsite"));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.rows(siteRows());
}

std::optional<std::vector<T_Subsite>> ITF_Other::getJobAdress() {
    auto reply = post(Form("classify_company_district").add("categorytype", "subsite"));
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.rows(attributeRows());
}

std::optional<std::vector<T_Subsite>> ITF_Other::getDistrictBySubsiteID(int subsiteID, int parentid,
                                                                        Outcome* outcome) {
    Form form("classify_company_district");
    form.add("categorytype", "district");
    // Only one of the two ids is sent: site 3 with parent 7 sends subsite_id 3 and drops the 7,
    // while site 0 with parent 7 sends parentid 7.
    if (subsiteID != 0) {
        form.add("subsite_id", subsiteID);
    } else {
        form.add("parentid", parentid);
    }
    auto reply = post(form);
    // Set ahead of the status test, so that the caller also learns of a refusal, which returns
    // none just below.
    if (outcome) *outcome = Outcome::of(reply, Reply::Test::StatusNotZero);
    if (!reply.passes(Reply::Test::StatusNotZero, Reply::Alert::OnFailure)) return std::nullopt;
    return reply.rows(districtRows());
}
