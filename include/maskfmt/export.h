// Which symbols the maskfmt library exports. The library is compiled with hidden visibility, so
// that a shared libmaskfmt exports its public API alone; every public header encloses its
// declarations in MASKFMT_API_BEGIN / MASKFMT_API_END, which give them default visibility
// (types with their type information, so that a program catches maskfmt::Error thrown inside
// the library). MASKFMT_API does the same for one declaration.
#pragma once

#if defined(__GNUC__) || defined(__clang__)
#define MASKFMT_API __attribute__((visibility("default")))
#define MASKFMT_API_BEGIN _Pragma("GCC visibility push(default)")
#define MASKFMT_API_END _Pragma("GCC visibility pop")
#else
#define MASKFMT_API
#define MASKFMT_API_BEGIN
#define MASKFMT_API_END
#endif
