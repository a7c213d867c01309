#pragma once

// Where the current row stands among ROWS, as the record-position bar shows it: a whole percentage,
// an exact half going to the even number; 0 without rows.
int recordPosition(int rowNumber, int rows);
