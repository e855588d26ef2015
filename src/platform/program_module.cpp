#include "program_module.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace welmora {

namespace {

// The file that holds this code: the application library in the program, the test program in tests.
QString ownBinaryPath()
{
#ifdef _WIN32
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&ownBinaryPath), &self))
        return {};
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(self, buffer, 32768);
    return QString::fromWCharArray(buffer, static_cast<qsizetype>(length));
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownBinaryPath), &info) == 0 || !info.dli_fname)
        return {};
    return QFile::decodeName(info.dli_fname);
#endif
}

} // namespace

QStringList ProgramModule::searchFolders()
{
    QStringList folders;
    const QString own = ownBinaryPath();
    if (!own.isEmpty())
        folders.append(QFileInfo(own).absolutePath());
#ifdef WELMORA_TEST_HOOKS
    const QString extra = qEnvironmentVariable(kFolderVariable);
    if (!extra.isEmpty())
        folders.append(extra);
#endif
    return folders;
}

void* ProgramModule::resolve(const QString& fileName, const char* symbol, QString* reason)
{
    QString why;
    for (const QString& folder : searchFolders()) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        if (QFunctionPointer entry = library.resolve(symbol))
            return reinterpret_cast<void*>(entry);
        why = library.errorString();
        break;
    }
    if (reason)
        *reason = why.isEmpty() ? QStringLiteral("找不到程序模块 %1").arg(fileName)
                                : QStringLiteral("程序模块 %1 无法载入：%2").arg(fileName, why);
    return nullptr;
}

} // namespace welmora
