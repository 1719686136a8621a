#pragma once
// The library's exports, called by the plant's host program with its calling convention.
// They take no care of failures: an exception thrown inside one reaches the host (C++ hosts
// catch std::exception).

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
