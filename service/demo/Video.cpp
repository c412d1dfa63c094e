#include <string>

#include "service/demo/DemoData.h"

namespace service::demo {

std::string videoMp4(int) {
    return "";
}

}  // namespace service::demo
