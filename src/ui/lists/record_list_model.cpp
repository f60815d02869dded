/*
 * Signals dataChanged from first row to last, or nothing when empty.
 */
#include "record_list_model.h"

namespace scrubline {

void RecordListModelBase::refreshAll()
{
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

} // namespace scrubline
