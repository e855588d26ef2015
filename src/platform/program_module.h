#pragma once

#include <QString>
#include <QStringList>

namespace welmora {

// The program's loadable modules: shared libraries with one plain C entry that bring a large library
// (PoDoFo for the dieline's PDF, libxlsxwriter for the Excel workbook) into the process only when a
// screen first needs it, so that the application library itself does not link them and every start
// skips their loading.
class ProgramModule
{
public:
    // The variable naming one more folder to look in; read only by builds with the test hooks, whose
    // test programs do not sit beside the modules.
    static constexpr const char* kFolderVariable = "WELMORA_MODULE_DIR";

    // Where a module is looked for, in order: the folder of the library (or program) this code is part of,
    // then, in builds with the test hooks, $WELMORA_MODULE_DIR.
    static QStringList searchFolders();

    // The entry `symbol` of the module file `fileName` from the first folder that has it, or null with
    // the reason (in Chinese, naming the file) in `reason`. A loaded module stays loaded for the life of
    // the process.
    static void* resolve(const QString& fileName, const char* symbol, QString* reason);
};

} // namespace welmora
