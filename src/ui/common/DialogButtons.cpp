/*
 * Builds the named, hinted push buttons for dialogs and the row that lines them up to the right.
 */
#include "ui/common/DialogButtons.h"
#include "ui/common/NamedControl.h"

#include <QHBoxLayout>
#include <QPushButton>

QPushButton* dialogButton(const char* name, const QString& caption, const QString& hint)
{
    return namedControl<QPushButton>(name, hint, caption);
}

QHBoxLayout* dialogButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    // The leading stretch pushes the buttons to the right.
    row->addStretch();
    for (QPushButton* button : buttons) {
        row->addWidget(button);
    }
    return row;
}
