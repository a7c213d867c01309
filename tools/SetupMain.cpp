// varnadesk-setup FOLDER [--password PASSWORD]: lays down an empty Tolvamer.Mdb, as an installer would.

#include "DatabaseSetup.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

namespace {

constexpr int kUsageError = 2;

int usage(QTextStream& err)
{
    err << "Usage: varnadesk-setup FOLDER [--password PASSWORD]\n"
           "Creates FOLDER/Tolvamer.Mdb with every table of Varnadesk; with --password the file is "
           "protected by that password.\n";
    return kUsageError;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString password;
    const qsizetype passwordFlag = arguments.indexOf(QStringLiteral("--password"));
    if (passwordFlag >= 0) {
        if (passwordFlag + 1 >= arguments.size() || arguments[passwordFlag + 1].isEmpty()) {
            err << "--password needs a password after it.\n";
            return usage(err);
        }
        password = arguments[passwordFlag + 1];
        arguments.remove(passwordFlag, 2);
    }
    if (arguments.size() != 1 || arguments[0].startsWith(u'-')) {
        return usage(err);
    }
    const QString error = createDatabase(arguments[0], password);
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    out << "Created " << arguments[0] << "/Tolvamer.Mdb" << (password.isEmpty() ? "" : ", protected by a password")
        << ".\n";
    return 0;
}
