#include "service/demo/DemoData.h"

namespace service::demo {

const CodeTable* DemoData::table(std::string_view categorytype) const {
    for (const CodeTable& t : tables) {
        if (t.categorytype == categorytype) return &t;
    }
    return nullptr;
}

DemoData build(int64_t) {
    return {};
}

}  // namespace service::demo
