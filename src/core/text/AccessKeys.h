#pragma once

#include <QSet>
#include <QString>

// Access letters for the captions of one window: each caption gets a letter that no other caption of the
// window, and none of its menus, already uses, so that Alt and that letter reaches one control only.
class AccessKeys
{
public:
    // RESERVED: the letters the window's menu bar already takes, such as "FE" for "&File" and "&Edit".
    explicit AccessKeys(const QString& reserved = {});

    // CAPTION with "&" before its letter (its own ampersands doubled so that they show): the first free
    // letter that begins a word, else the first free letter anywhere; without a free letter, no mark.
    QString mark(const QString& caption);

private:
    bool take(QChar letter);

    QSet<QChar> m_taken;
};
