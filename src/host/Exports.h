#pragma once
// The library's exports, called by the plant's host program with its calling convention.
// A failure inside one reaches the host: as the exception itself, or on Windows as a structured
// exception any host can catch (host/ExportFailure.h).

#include <cstdint>

#if defined(_WIN32)
#define R14_EXPORT extern "C" __declspec(dllexport)
#define R14_CALL __stdcall
#else
#define R14_EXPORT extern "C" __attribute__((visibility("default")))
#define R14_CALL
#endif

R14_EXPORT void R14_CALL DBSyncXE(std::int32_t ignored1, std::int32_t ignored2, const char* Settings);
R14_EXPORT void R14_CALL SetEmpresa(double Empresa);
R14_EXPORT void R14_CALL LibExit();
R14_EXPORT void R14_CALL Ex_F_RMapeamentoExpedicaoQuartosV8(std::int32_t ignored, std::uint8_t Modal);

// The exports as a host that loads the library at run time holds them.
using DBSyncXEFunction = void(R14_CALL*)(std::int32_t, std::int32_t, const char*);
using SetEmpresaFunction = void(R14_CALL*)(double);
using LibExitFunction = void(R14_CALL*)();
using ReportFunction = void(R14_CALL*)(std::int32_t, std::uint8_t);
