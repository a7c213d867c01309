#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every message box of the organiser goes through here, so that a test can answer them and read what
// they said.
namespace Prompts {

inline const QString kApplicationTitle = QStringLiteral("A Varnadesk");

// A failed check: the box titled "Error! " with OK.
void error(QWidget* parent, const QString& text);
// A notice or a refusal: the box titled with the application title, with OK.
void inform(QWidget* parent, const QString& text);
// A question titled with the application title, with Yes and No; true only for Yes.
bool confirm(QWidget* parent, const QString& text);

enum class Answer { Yes, No, Cancel };
// A question titled with the application title, with Yes, No and Cancel.
Answer ask(QWidget* parent, const QString& text);

// For tests: from now on no box appears; confirm() and ask() take the queued answers in order (No when
// none is left; confirm() takes Cancel as No), and every text shown is kept.
void script();
void queueAnswer(bool yes);
void queueAnswer(Answer answer);
// For tests: the next question runs WHILE_OPEN before it takes its answer, as a box left open lets the program
// go on; WHILE_OPEN may run an event loop.
void whileAsking(const std::function<void()>& whileOpen);
QStringList shown();
void clearShown();

} // namespace Prompts
