/*
 * Example: row 1 of 8 is 12.5, which nearbyint rounds to 12.
 */
#include "core/storage/RecordPosition.h"

#include <cmath>

int recordPosition(int rowNumber, int rows)
{
    if (rows <= 0) {
        return 0;
    }
    return int(std::nearbyint(double(rowNumber) * 100.0 / double(rows)));
}
