/*
 * Starts a window benchmark in a fixed order: the offscreen platform first, then the QApplication,
 * then the folder argument. Only when a folder was given does it point the program folder there
 * and script the message boxes.
 */
#include "BenchStart.h"

#include "BenchRaw.h"

#include "core/state/ProgramFolder.h"
#include "ui/common/Prompts.h"

#include <QApplication>

namespace bench {

WindowStart::WindowStart(int& argc, char* argv[], const char* program)
    : m_out(stdout)
{
    runOffscreen();
    m_app = std::make_unique<QApplication>(argc, argv);
    m_folder = folderArgument(argc, argv, program, m_out).value_or(QString());
    if (!started()) {
        return;
    }
    overrideProgramFolder(m_folder);
    Prompts::script();
}

WindowStart::~WindowStart() = default;

QString WindowStart::databasePath() const
{
    return databasePathIn(m_folder);
}

} // namespace bench
