/*
 * Carries an error message across an export boundary on Windows as a structured exception. The
 * module's side stores the text and then raises with pointers to it, so keepExportFailure must run
 * before raiseKeptExportFailure on the same thread. The host's side copies the text in a vectored
 * handler and throws it as a C++ exception once the export has returned.
 */
#include "host/ExportFailure.h"

#if defined(_WIN32)
#include <windows.h>

#include <QString>

namespace r14::host {

namespace {
// The last failure's message, in both forms, kept for the host to read.
thread_local std::wstring tLastWideMessage;
thread_local std::string tLastAnsiMessage;

// The failure seen by the handler while callCatchingExportFailure waits on the export.
thread_local bool tFailed = false;
thread_local std::string tFailure;

LONG CALLBACK keepExportFailure(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    if (record->ExceptionCode != kExportFailureCode || record->NumberParameters < 1) return EXCEPTION_CONTINUE_SEARCH;
    tFailed = true;
    tFailure = QString::fromWCharArray(reinterpret_cast<const wchar_t*>(record->ExceptionInformation[0]))
                   .toUtf8()
                   .toStdString();
    // Resumes after RaiseException, so the export returns normally and no frame of it is unwound.
    return EXCEPTION_CONTINUE_EXECUTION;
}
}  // namespace

void keepExportFailure(const char* message) {
    const QString text = QString::fromUtf8(message);
    tLastWideMessage = text.toStdWString();
    tLastAnsiMessage = text.toLocal8Bit().toStdString();
}

void raiseKeptExportFailure() {
    const ULONG_PTR information[2] = {reinterpret_cast<ULONG_PTR>(tLastWideMessage.c_str()),
                                      reinterpret_cast<ULONG_PTR>(tLastAnsiMessage.c_str())};
    RaiseException(kExportFailureCode, 0, 2, information);
}

void callCatchingExportFailure(void (*body)(void*), void* context) {
    tFailed = false;
    // The 1 puts this handler ahead of those already registered.
    void* handler = AddVectoredExceptionHandler(1, keepExportFailure);
    body(context);
    RemoveVectoredExceptionHandler(handler);
    if (tFailed) {
        tFailed = false;
        throw std::runtime_error(tFailure);
    }
}

}  // namespace r14::host
#endif
