/* c_host: a plant host's calls to the module, in C, as a non-C++ Windows host makes them. It loads
 * the module from the folder given, calls DBSyncXE with the settings file's text (CR LF lines,
 * the system's 8-bit code page), SetEmpresa, optionally the report export, LibExit, and unloads
 * the module. Exit 0 when every call returned.
 *
 *   c_host MODULE.dll SETTINGS-FILE [COMPANY] [report]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef void(__stdcall* DBSyncXEFn)(int, int, const char*);
typedef void(__stdcall* SetEmpresaFn)(double);
typedef void(__stdcall* LibExitFn)(void);
typedef void(__stdcall* ReportFn)(int, unsigned char);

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

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: c_host MODULE.dll SETTINGS-FILE [COMPANY] [report]\n");
        return 2;
    }
    char* settings = readFile(argv[2]);
    if (!settings) {
        fprintf(stderr, "c_host: cannot read %s\n", argv[2]);
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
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
    dbSync(0, 0, settings);
    puts("c_host: DBSyncXE");
    if (argc > 3) setEmpresa(atof(argv[3]));
    puts("c_host: SetEmpresa");
    if (argc > 4 && strcmp(argv[4], "report") == 0) {
        report(0, 0);
        puts("c_host: report (non-modal)");
    }
    libExit();
    puts("c_host: LibExit");
    FreeLibrary(module);
    puts("c_host: FreeLibrary");
    free(settings);
    return 0;
}
