/*
 * Reads a map-search row through one table; "map_x" goes to lon and "map_y" to lat, and swapping
 * them would misplace the job on the map.
 */
#include "records/T_MapJob.h"

#include "records/Record.h"

Bindings<T_MapJob> T_MapJob::fields() {
    static constexpr Binding<T_MapJob> members[] = {
        {"id", &T_MapJob::ID},
        {"jobs_name", &T_MapJob::jobs_name},
        {"companyname", &T_MapJob::companyname},
        {"wage_cn", &T_MapJob::wage_cn},
        {"refreshtime", &T_MapJob::refreshtime},
        {"map_x", &T_MapJob::lon},
        {"map_y", &T_MapJob::lat},
    };
    return members;
}

T_MapJob T_MapJob::from(const base::Json& data) {
    return record::from(data, fields());
}
