#ifndef SORVIK_HRESULT_H
#define SORVIK_HRESULT_H

#include <cstdint>

// Result codes of the portable core, bit for bit the COM HRESULT values, so the
// COM shell hands them on unchanged. Negative means failure.
namespace Sorvik {

using HResult = std::int32_t;

inline constexpr HResult ResultOk = 0;
inline constexpr HResult ResultFalse = 1;
inline constexpr HResult ResultOutOfMemory = static_cast<HResult>(0x8007000EU);

inline constexpr bool failed(HResult result) { return result < 0; }

// A Win32 error code (winerror.h) as a result code; 0 stays success.
inline constexpr HResult fromWin32(std::uint32_t error)
{
    return error == 0 ? ResultOk : static_cast<HResult>((error & 0xFFFFU) | 0x80070000U);
}

} // namespace Sorvik

#endif // SORVIK_HRESULT_H
