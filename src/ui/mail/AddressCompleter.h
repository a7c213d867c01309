#pragma once

#include "core/mail/AddressCompletion.h"

#include <QCompleter>

#include <functional>

class QLineEdit;
class QStandardItemModel;

// The To box's completion: as the user types, the names and addresses that begin with the part after the last
// ";" are listed under the box as "First Last <address>"; choosing one, by mouse or by the arrow keys and Enter,
// puts its address in place of that part. Enter with nothing chosen is the box's own Enter.
class AddressCompleter : public QCompleter
{
    Q_OBJECT

public:
    // Where the suggestions come from, asked at each keystroke: the database's connection text, and the
    // "name | address" entries besides the address books.
    struct Sources
    {
        std::function<QString()> connectionText;
        std::function<QStringList()> entries;
    };

    AddressCompleter(QLineEdit* box, Sources sources);

    QString pathFromIndex(const QModelIndex& index) const override;
    QStringList splitPath(const QString& path) const override;

signals:
    // The address books could not be read; the suggestions then come from the other entries alone.
    void failed(const QString& error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void offer(const QString& toText);

    QLineEdit* m_box;
    Sources m_sources;
    QStandardItemModel* m_suggestions;
    AddressCompletion m_completion;
    QString m_lastError; // said once, not at every keystroke
};
