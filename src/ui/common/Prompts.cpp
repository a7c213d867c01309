#include "ui/common/Prompts.h"

#include <QMessageBox>
#include <QQueue>

namespace {

struct Script
{
    bool active = false;
    QQueue<bool> answers;
    QStringList shown;
};

Script& script()
{
    static Script instance;
    return instance;
}

bool scripted(const QString& text)
{
    if (!script().active) {
        return false;
    }
    script().shown << text;
    return true;
}

} // namespace

namespace Prompts {

void error(QWidget* parent, const QString& text)
{
    if (!scripted(text)) {
        QMessageBox::critical(parent, QStringLiteral("Error! "), text, QMessageBox::Ok);
    }
}

void inform(QWidget* parent, const QString& text)
{
    if (!scripted(text)) {
        QMessageBox::information(parent, kApplicationTitle, text, QMessageBox::Ok);
    }
}

bool confirm(QWidget* parent, const QString& text)
{
    if (scripted(text)) {
        return !::script().answers.isEmpty() && ::script().answers.dequeue();
    }
    return QMessageBox::question(parent, kApplicationTitle, text, QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void script()
{
    ::script() = Script{true, {}, {}};
}

void queueAnswer(bool yes)
{
    ::script().answers.enqueue(yes);
}

QStringList shown()
{
    return ::script().shown;
}

void clearShown()
{
    ::script().shown.clear();
}

} // namespace Prompts
