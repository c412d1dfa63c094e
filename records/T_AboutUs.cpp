/*
 * Reads about data into a record through one four-member table; version has no binding here, so
 * from() leaves it empty.
 */
#include "records/T_AboutUs.h"

#include "records/Record.h"

Bindings<T_AboutUs> T_AboutUs::fields() {
    static constexpr Binding<T_AboutUs> members[] = {
        {"sitename", &T_AboutUs::sitename},
        {"website", &T_AboutUs::website},
        {"introduce", &T_AboutUs::introduce},
        {"tel", &T_AboutUs::tel},
    };
    return members;
}

T_AboutUs T_AboutUs::from(const base::Json& data) {
    return record::from(data, fields());
}
