/*
 * Combines a ui value, a format macro and the record stamp, wrapping as unsigned.
 */
#include "core/InitData.h"

#include "Version.h"
#include "records/Record.h"
#include "ui/View.h"

unsigned initBackground() {
    return ui::viewBackground() + RECORDS_FORMAT + static_cast<unsigned>(recordStamp());
}
