#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <functional>

// Reading the files an import is given and writing the files an export makes.
namespace ExchangeFile {

// Files larger than this are refused before they are read, and reading stops when a file grows past it.
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;
// How much of a file is read, or gathered before it is written, at a time: what an import or export holds of it.
constexpr qint64 kBlockBytes = 1024 * 1024;

// Told how far an import or export has come, in thousandths, or -1 when that is not known; returns false to stop
// it. Called on the thread the work runs on.
using Progress = std::function<bool(int permille)>;

// What an import or export stopped at the user's word says: nothing was stored or written.
QString importCancelled(const QString& path);
QString exportCancelled(const QString& path);

// A text file read a piece at a time, for a reader that never needs it whole: UTF-16 with its byte-order mark,
// UTF-8, or Windows-1252 when it is not UTF-8. open() reads it through once first, keeping nothing, and refuses it
// with a message that names the file and says what is wrong: missing, unreadable, too large, no regular file (a pipe
// or device), or holding binary data.
class TextFile
{
public:
    // BLOCKBYTES is how much of the file is read at a time.
    explicit TextFile(qint64 blockBytes = kBlockBytes);

    // Has every block read from now on told to PROGRESS, as a share of the file read PASSES times (open() reads it
    // once); when it answers false, reading stops and error() says the import was cancelled.
    void watch(const Progress& progress, int passes);
    // An error text, empty when the file can be read and holds no more than MAXBYTES.
    QString open(const QString& path, qint64 maxBytes = kMaxFileBytes);
    // The next piece of the text; empty at its end, or when reading fails (error() then says why).
    QString next();
    // The same as bytes, for a reader that decodes values by their own charset: the file's bytes, or UTF-8 when the
    // file is UTF-16.
    QByteArray nextBytes();
    // Reads the text again from its beginning, for a reader that goes through it twice.
    void restart();
    QString error() const { return m_error; }
    bool cancelled() const { return m_cancelled; }
    // Tells the watcher how far the reading has come, for a reader between two items of one piece; false when it
    // should stop, with error() saying the import was cancelled.
    bool goOn() { return tell(0); }
    QString fileName() const { return m_file.fileName(); }

private:
    QString scan();
    QByteArray readBlock();
    bool tell(qint64 blockBytes);
    QByteArray nextBlock();

    QFile m_file;
    qint64 m_blockBytes;
    QStringDecoder::Encoding m_encoding = QStringDecoder::Utf8;
    bool m_cp1252 = false; // not UTF-8
    qint64 m_start = 0;    // where the text begins, after its byte-order mark
    qint64 m_read = 0;     // bytes read since the beginning of the file
    qint64 m_maxBytes = kMaxFileBytes;
    QStringDecoder m_decoder;
    QString m_error;
    Progress m_progress;
    int m_passes = 1;
    qint64 m_expectedBytes = 1; // what all passes together read
    qint64 m_readInAllPasses = 0;
    bool m_cancelled = false;
};

// Writes what FILL gives to the sink it is handed, all or nothing: the file appears only when everything
// was written. FILL returns an error text to give up. Returns an error text, empty on success.
using Sink = std::function<bool(const QByteArray&)>;
QString writeWhole(const QString& path, const std::function<QString(const Sink&)>& fill);

// Gathers what an export writes and hands it to a sink a block at a time, so that the export holds one block of the
// file whatever its size, and the file is written in few large pieces.
class BlockWriter
{
public:
    explicit BlockWriter(const Sink& sink, qsizetype blockBytes = kBlockBytes);
    // False once the sink failed; what follows is then dropped.
    bool write(const QByteArray& bytes);
    // Hands over what is gathered; false when the sink failed, now or before.
    bool finish();

private:
    const Sink& m_sink;
    qsizetype m_blockBytes;
    QByteArray m_buffer;
    bool m_written = true;
};

// The first bytes of a text that holds a NUL byte or other control characters text files never hold;
// -1 when there is none. Such a file is binary, not an exchange file.
qsizetype binaryOffset(const QByteArray& bytes);

} // namespace ExchangeFile
