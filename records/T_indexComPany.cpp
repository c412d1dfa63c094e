/*
 * Reads a home-page company and offers its id as a number, though the record holds it as text.
 */
#include "records/T_indexComPany.h"

#include "base/Text.h"
#include "records/Record.h"

Bindings<T_indexComPany> T_indexComPany::fields() {
    static constexpr Binding<T_indexComPany> members[] = {
        {"companyname", &T_indexComPany::companyname},
        {"logo", &T_indexComPany::logoPath},
        {"id", &T_indexComPany::ID},
    };
    return members;
}

T_indexComPany T_indexComPany::from(const base::Json& data) {
    return record::from(data, fields());
}

// The text is converted on each call; no number is stored.
int32_t T_indexComPany::idValue() const {
    return base::text::intValue(ID);
}
