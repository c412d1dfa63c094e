/*
 * Hands the lookup to a temporary CodeTables with the Category names and passes `outcome` straight
 * through.
 */
#include "net/CodeTables.h"
#include "net/ITF_Company.h"

std::optional<std::vector<T_category>> ITF_Company::classify(const std::string& categorytype, int parentid,
                                                             Outcome* outcome) {
    return CodeTables().classify(categorytype, parentid, CodeTables::Names::Category, outcome);
}
