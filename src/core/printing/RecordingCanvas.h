#pragma once

#include "core/printing/PrintCanvas.h"

#include <QStringList>
#include <QVector>

// A canvas that draws nothing and keeps every call, so that tests read what a layout drew and where. Its
// texts are measured by a fixed rule (half an em a character, cells 1.2 em high), the same on every machine.
class RecordingCanvas : public PrintCanvas
{
public:
    struct Text
    {
        int page = 0; // from 1
        int size = 0; // points
        QPoint at;    // device units
        QString text;
    };

    explicit RecordingCanvas(int dpiX = 600, int dpiY = 600);

    // Makes the next beginJob() fail with ERROR, as a printer that cannot start does.
    void refuseToBegin(const QString& error) { m_refusal = error; }

    bool beginJob(const QString& title) override;
    void newPage() override;
    bool endJob() override;
    void abortJob() override;
    QString error() const override { return m_error; }
    void setFontSize(int points) override;
    void drawTextAtDots(QPoint topLeft, const QString& text) override;
    int textWidth(const QString& text) override;
    int textHeight(const QString& text) override;
    int resolutionX() const override { return m_dpiX; }
    int resolutionY() const override { return m_dpiY; }

    QString title() const { return m_title; }
    bool began() const { return m_began; }
    bool ended() const { return m_ended; }
    bool aborted() const { return m_aborted; }
    int pages() const { return m_page; }
    const QVector<Text>& texts() const { return m_texts; }
    QVector<Text> textsOn(int page) const;
    // The first text drawn that equals TEXT; a default Text (page 0) when none does.
    Text find(const QString& text) const;

private:
    int m_dpiX;
    int m_dpiY;
    QString m_refusal;
    QString m_error;
    QString m_title;
    bool m_began = false;
    bool m_ended = false;
    bool m_aborted = false;
    int m_page = 0;
    int m_size = 0;
    QVector<Text> m_texts;
};
