/* c_host: a plant host's calls to the module, in C, as a non-C++ Windows host makes them. It loads
 * the module from the path given, calls DBSyncXE with the settings file's text (CR LF lines, the
 * system's 8-bit code page), SetEmpresa, then the report export:
 *   report    non-modal, under this program's own message loop, until the window is closed;
 *   modal     modal (the export returns when the window is closed);
 *   both      non-modal, then modal;
 * then LibExit, and unloads the module. With --close-after MS each report window is closed
 * (WM_CLOSE, as its title bar's button does) MS milliseconds after it opened.
 *
 * A failure inside an export arrives as the module's structured exception (code 0xE0523134, the
 * message in ExceptionInformation): it is caught here, its message printed, and the program goes
 * on to LibExit and FreeLibrary, ending with exit 1.
 *
 *   c_host MODULE.dll SETTINGS-FILE [COMPANY [report|modal|both]] [--close-after MS]
 * Exit: 0 every call returned, 1 an export failed (after LibExit and FreeLibrary), 2 bad use.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef void(__stdcall* DBSyncXEFn)(int, int, const char*);
typedef void(__stdcall* SetEmpresaFn)(double);
typedef void(__stdcall* LibExitFn)(void);
typedef void(__stdcall* ReportFn)(int, unsigned char);

#define MODULE_FAILURE 0xE0523134u

static int failed = 0;
static UINT closeAfterMs = 0;

static char* readFile(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) return NULL;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    char* text = malloc((size_t)size + 1);
    if (!text || fread(text, 1, (size_t)size, file) != (size_t)size) {
        fclose(file);
        free(text);
        return NULL;
    }
    text[size] = 0;
    fclose(file);
    return text;
}

/* The module's failure: its message is read and the export is let return. */
static LONG CALLBACK onModuleFailure(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    if (record->ExceptionCode != MODULE_FAILURE || record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
    printf("c_host: the module failed (0x%08lX): %s\n", (unsigned long)record->ExceptionCode,
           (const char*)record->ExceptionInformation[1]);
    fflush(stdout);
    failed = 1;
    return EXCEPTION_CONTINUE_EXECUTION;
}

static BOOL CALLBACK countVisible(HWND window, LPARAM count) {
    if (IsWindowVisible(window)) ++*(int*)count;
    return TRUE;
}

static int visibleWindows(void) {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), countVisible, (LPARAM)&count);
    return count;
}

static BOOL CALLBACK closeVisible(HWND window, LPARAM unused) {
    (void)unused;
    if (IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

static void CALLBACK closeWindows(HWND window, UINT message, UINT_PTR timer, DWORD time) {
    (void)window, (void)message, (void)time;
    KillTimer(NULL, timer);
    EnumThreadWindows(GetCurrentThreadId(), closeVisible, 0);
}

static void closeLater(void) {
    if (closeAfterMs) SetTimer(NULL, 0, closeAfterMs, closeWindows);
}

/* The host's own message loop, while a non-modal report window is on screen. */
static void pumpUntilClosed(void) {
    MSG message;
    while (visibleWindows() > 0) {
        if (MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT) == WAIT_TIMEOUT) continue;
        while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

int main(int argc, char** argv) {
    const char* positional[4] = {NULL, NULL, NULL, NULL};
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--close-after") == 0 && i + 1 < argc) closeAfterMs = (UINT)atoi(argv[++i]);
        else if (count < 4) positional[count++] = argv[i];
        else count = 5;
    }
    if (count < 2 || count > 4) {
        fprintf(stderr, "usage: c_host MODULE.dll SETTINGS-FILE [COMPANY [report|modal|both]] [--close-after MS]\n");
        return 2;
    }
    const char* mode = positional[3] ? positional[3] : "";
    char* settings = readFile(positional[1]);
    if (!settings) {
        fprintf(stderr, "c_host: cannot read %s\n", positional[1]);
        return 2;
    }
    HMODULE module = LoadLibraryA(positional[0]);
    if (!module) {
        fprintf(stderr, "c_host: LoadLibrary failed: error %lu\n", GetLastError());
        return 1;
    }
    DBSyncXEFn dbSync = (DBSyncXEFn)GetProcAddress(module, "DBSyncXE");
    SetEmpresaFn setEmpresa = (SetEmpresaFn)GetProcAddress(module, "SetEmpresa");
    LibExitFn libExit = (LibExitFn)GetProcAddress(module, "LibExit");
    ReportFn report = (ReportFn)GetProcAddress(module, "Ex_F_RMapeamentoExpedicaoQuartosV8");
    if (!dbSync || !setEmpresa || !libExit || !report) {
        fprintf(stderr, "c_host: an export is missing\n");
        return 1;
    }
    PVOID handler = AddVectoredExceptionHandler(1, onModuleFailure);
    dbSync(0, 0, settings);
    puts(failed ? "c_host: DBSyncXE failed" : "c_host: DBSyncXE");
    if (!failed && positional[2]) {
        setEmpresa(atof(positional[2]));
        puts("c_host: SetEmpresa");
    }
    if (!failed && (strcmp(mode, "report") == 0 || strcmp(mode, "both") == 0)) {
        report(0, 0);
        puts("c_host: report (non-modal) shown");
        fflush(stdout);
        closeLater();
        pumpUntilClosed();
        puts("c_host: report (non-modal) closed");
    }
    if (!failed && (strcmp(mode, "modal") == 0 || strcmp(mode, "both") == 0)) {
        closeLater();
        report(0, 1);
        puts("c_host: report (modal) returned");
    }
    libExit();
    puts("c_host: LibExit");
    RemoveVectoredExceptionHandler(handler);
    FreeLibrary(module);
    puts("c_host: FreeLibrary");
    free(settings);
    return failed ? 1 : 0;
}
