/*
 * Routes each message box through one check. Once a test has called script(), every text is
 * recorded and questions take queued answers instead of opening a QMessageBox; otherwise the real
 * box appears. The script is a function-local static, so its queue, record and hook persist across
 * calls until script() replaces it.
 */
#include "ui/common/Prompts.h"

#include <QMessageBox>
#include <QQueue>

#include <utility>

namespace {

struct Script
{
    bool active = false;
    QQueue<Prompts::Answer> answers;
    QStringList shown;
    std::function<void()> whileOpen;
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

Prompts::Answer nextAnswer()
{
    // The hook is moved out before it runs, so it fires for one question only, and a question
    // asked from inside it does not run it again.
    if (const std::function<void()> whileOpen = std::exchange(script().whileOpen, {})) {
        whileOpen();
    }
    // An empty queue answers No, which confirm() turns into false.
    return script().answers.isEmpty() ? Prompts::Answer::No : script().answers.dequeue();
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
        return nextAnswer() == Answer::Yes;
    }
    return QMessageBox::question(parent, kApplicationTitle, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

Answer ask(QWidget* parent, const QString& text)
{
    if (scripted(text)) {
        return nextAnswer();
    }
    switch (QMessageBox::question(parent, kApplicationTitle, text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Any result other than Yes or No, Cancel included, counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

void script()
{
    ::script() = Script{true, {}, {}, {}};
}

void queueAnswer(bool yes)
{
    queueAnswer(yes ? Answer::Yes : Answer::No);
}

void queueAnswer(Answer answer)
{
    ::script().answers.enqueue(answer);
}

void whileAsking(const std::function<void()>& whileOpen)
{
    ::script().whileOpen = whileOpen;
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
