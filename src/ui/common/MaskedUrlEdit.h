#pragma once

#include <QLineEdit>

// A line field for a mail server's URL that shows the password in it as bullets, while it is typed and
// after, and keeps the true URL: typing, pasting and deleting anywhere, the password included, edit the
// true text, which url() gives. Copying gives the text as shown, so the password never reaches the
// clipboard. What follows "name:" up to the "@" is the password; while no "@" is typed yet, what follows a
// colon may be a password on its way, so it shows only once the field is left and only when it is a port.
class MaskedUrlEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskedUrlEdit(QWidget* parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString& url);

    // URL as the field shows it; EDITING, while the field has the focus, also hides what may be a password
    // still being typed.
    static QString masked(const QString& url, bool editing);

signals:
    // The user changed the URL; BEFORE is the URL as it was.
    void urlEdited(const QString& before);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void edited(const QString& shown);
    void rememberCursor();
    void remask();
    void showMasked(int cursor);

    QString m_url;
    QString m_shown;      // the text shown for m_url
    int m_cursor = 0;     // where the cursor stood in m_shown before the next edit
    int m_selection = -1; // where the selection began, -1 for none
};
