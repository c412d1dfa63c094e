#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "service/demo/DemoData.h"

// The fixed code tables and branch sites of the demo data, and lookups in them.
namespace service::demo::codes {

std::vector<Subsite> subsites();
// Every table `classify` serves; "district" is built from the sites.
std::vector<CodeTable> tables(const std::vector<Subsite>& sites);

// The name of a row of a table; "" when the table or the row does not exist.
std::string name(const std::vector<CodeTable>& tables, std::string_view categorytype, int id);
const District* district(const std::vector<Subsite>& sites, int districtId);
const Subsite* subsite(const std::vector<Subsite>& sites, int siteId);

}  // namespace service::demo::codes
