// Code tables, branch sites and the district tree.
#include "service/Registry.h"
#include "service/ReplyRows.h"

namespace service {

namespace {

// Serves the choice lists of forms from SQLite: coded tables from category, and branch sites with
// their districts from subsite and district. The handlers check categorytype, refuse a table they
// do not know, and leave a JSON array sorted by ord in call.data. Both district handlers take the
// upper level from sites, and companyDistrict takes the lower one from districtsOf. Code that
// follows a refuse relies on that call not returning.
bool tableExists(RequestContext& call, const std::string& table) {
    Query query(call.db, "SELECT COUNT(*) FROM category WHERE categorytype = ?");
    query.bind(1, table);
    query.executeStep();
    return query.getColumn(0).getInt64() > 0;
}

void classify(RequestContext& call) {
    const auto table = call.text("categorytype");
    if (!table || !tableExists(call, *table)) refuse("代码表不存在");
    Query rows(call.db,
               "SELECT id, parentid, categoryname, validity FROM category WHERE categorytype = ? AND "
               "parentid = ? ORDER BY ord, id");
    rows.bind(1, *table);
    rows.bind(2, call.id("parentid"));
    // Set before the loop, so a known table with no rows under this parent answers with an empty
    // array.
    call.data = base::Json::array();
    while (rows.executeStep()) {
        base::Json row = {{"id", rows.getColumn(0).getInt64()},
                          {"parentid", rows.getColumn(1).getInt64()},
                          {"categoryname", rows.getColumn(2).getString()}};
        // Only rows of the table "simple" carry validity; for other tables the key is left out
        // altogether.
        if (*table == "simple") row["validity"] = rows.getColumn(3).getString();
        call.data.push_back(std::move(row));
    }
}

// The sites; `parentidOfSite` gives the parentid column of each row.
base::Json sites(RequestContext& call, bool subsiteShape) {
    Query rows(call.db,
               "SELECT s.s_id, s.s_sitename, s.map_x, s.map_y, (SELECT COUNT(*) FROM district d WHERE "
               "d.subsite_id = s.s_id) FROM subsite s ORDER BY s.ord, s.s_id");
    base::Json list = base::Json::array();
    while (rows.executeStep()) {
        const int64_t id = rows.getColumn(0).getInt64();
        const std::string name = rows.getColumn(1).getString();
        // The count is reduced to a flag. In the short shape it travels as parentid, so a site
        // with 3 districts gives parentid 1, which is no parent's id.
        const int hasDistricts = rows.getColumn(4).getInt64() > 0 ? 1 : 0;
        if (subsiteShape) {
            list.push_back({{"s_id", id},
                            {"s_sitename", name},
                            {"is_district", hasDistricts},
                            {"id", id},
                            {"categoryname", name},
                            {"parentid", 0},
                            {"map_x", sixDecimals(rows.getColumn(2).getDouble())},
                            {"map_y", sixDecimals(rows.getColumn(3).getDouble())}});
        } else {
            list.push_back({{"id", id}, {"categoryname", name}, {"parentid", hasDistricts}});
        }
    }
    return list;
}

base::Json districtsOf(RequestContext& call, int64_t site) {
    Query rows(call.db,
               "SELECT id, categoryname, subsite_id FROM district WHERE subsite_id = ? ORDER BY ord, id");
    rows.bind(1, site);
    base::Json list = base::Json::array();
    while (rows.executeStep()) {
        list.push_back({{"id", rows.getColumn(0).getInt64()},
                        {"categoryname", rows.getColumn(1).getString()},
                        {"parentid", rows.getColumn(2).getInt64()}});
    }
    return list;
}

void subsiteDistrict(RequestContext& call) {
    if (call.str("categorytype") != "subsite") refuse("代码表不存在");
    call.data = sites(call, true);
}

// Walks the tree one level per call. A positive subsite_id takes precedence over parentid when
// both are sent.
void companyDistrict(RequestContext& call) {
    const std::string type = call.str("categorytype");
    if (type == "subsite") {
        call.data = sites(call, false);
        return;
    }
    if (type != "district") refuse("代码表不存在");
    if (const int64_t site = call.id("subsite_id"); site > 0) {
        call.data = districtsOf(call, site);
        return;
    }
    const int64_t parent = call.id("parentid");
    if (parent == 0) {
        // The sites as the district table's top level.
        base::Json list = sites(call, false);
        // Replaces the 0 or 1 flag that sites put here, so that the rows read as roots of the
        // tree.
        for (auto& row : list) row["parentid"] = 0;
        call.data = std::move(list);
        return;
    }
    // Below the top level parentid is a site id: parentid 4 returns the districts of site 4, and
    // those rows carry parentid 4 in turn.
    call.data = districtsOf(call, parent);
}

}  // namespace

void registerCodeTableOps(Registry& registry) {
    registry.addReading("classify", {{}, classify});
    registry.addReading("subsite_district", {{}, subsiteDistrict});
    registry.addReading("classify_company_district", {{}, companyDistrict});
}

}  // namespace service
