#pragma once

#include <QString>

#include <utility>

// A new CONTROL made from ARGS, named NAME (the name scripts and tests find it by) and hinted with HINT.
template <class Control, class... Args> Control* namedControl(const char* name, const QString& hint, Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)...);
    control->setObjectName(QString::fromLatin1(name));
    control->setToolTip(hint);
    return control;
}
