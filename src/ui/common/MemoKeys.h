#pragma once

class QPlainTextEdit;

// Tab and Shift+Tab move the focus out of MEMO to the next or previous control, as in every other field;
// Ctrl+Tab types a tab character where one is wanted.
void letTabLeave(QPlainTextEdit* memo);
