/*
 * Runs the file, colour and font choosers, or answers them from a test script instead. Once
 * script() has been called, every chooser takes the next queued answer and no dialog appears. File
 * choosers also record the filter they were asked for. The "Name|*.a;*.b" filter text is turned
 * into Qt's form only when a real dialog is shown.
 */
#include "ui/common/Choosers.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QQueue>

namespace {

// The shared state of a test run: whether answers come from the queues, the queued answers, and
// every file filter asked for, oldest first.
struct Script
{
    bool active = false;
    QQueue<QString> files;
    QQueue<std::optional<QColor>> colors;
    QQueue<std::optional<QFont>> fonts;
    QStringList filters;
};

Script& script()
{
    static Script instance;
    return instance;
}

template <typename T> T nextOf(QQueue<T>& queue)
{
    // An empty queue gives a default value, an empty path or std::nullopt, which callers treat as
    // a cancel.
    return queue.isEmpty() ? T() : queue.dequeue();
}

QString chooseFile(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultSuffix,
                   QFileDialog::AcceptMode mode)
{
    if (script().active) {
        // The filter is kept as the caller wrote it, not converted, so tests can compare it with
        // the text they passed in.
        script().filters << filter;
        return nextOf(script().files);
    }
    QFileDialog dialog(parent, caption, QString(), Choosers::qtFilter(filter));
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists, while saving accepts any name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    // A rejected dialog, or one with nothing selected, gives an empty path.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

} // namespace

namespace Choosers {

QString openFile(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultSuffix)
{
    return chooseFile(parent, caption, filter, defaultSuffix, QFileDialog::AcceptOpen);
}

QString saveFile(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultSuffix)
{
    return chooseFile(parent, caption, filter, defaultSuffix, QFileDialog::AcceptSave);
}

std::optional<QColor> color(QWidget* parent, const QColor& initial)
{
    if (::script().active) {
        return nextOf(::script().colors);
    }
    const QColor chosen = QColorDialog::getColor(initial, parent);
    // QColorDialog gives an invalid colour on cancel, which is mapped to std::nullopt.
    return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
}

std::optional<QFont> font(QWidget* parent, const QFont& initial)
{
    if (::script().active) {
        return nextOf(::script().fonts);
    }
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, parent);
    return ok ? std::optional<QFont>(chosen) : std::nullopt;
}

QString pictureFilter()
{
    return QStringLiteral(
        "Pictures|*.jpg;*.jpeg;*.bmp;*.ico;*.png|JPEG|*.jpg;*.jpeg|Bitmaps|*.bmp|Icons|*.ico|PNG|*.png");
}

QString qtFilter(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Parts are taken in name and pattern pairs, and a trailing unpaired name is dropped. For
    // example, "Pictures|*.jpg;*.png|PNG|*.png" becomes "Pictures (*.jpg *.png);;PNG (*.png)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

// Clears every queue and the recorded filters before scripting begins, so answers left from an
// earlier test are not used.
void script()
{
    ::script() = Script{};
    ::script().active = true;
}

void queueFile(const QString& path)
{
    ::script().files.enqueue(path);
}

void queueColor(const std::optional<QColor>& chosen)
{
    ::script().colors.enqueue(chosen);
}

void queueFont(const std::optional<QFont>& chosen)
{
    ::script().fonts.enqueue(chosen);
}

QStringList filtersAsked()
{
    return ::script().filters;
}

} // namespace Choosers
