// Coroutine.h — the C++20 coroutine library names (std::coroutine_handle, std::suspend_always, ...)
// for every toolchain the game is built with. Include this instead of <coroutine>: the browser
// build's C++ library still ships them only as <experimental/coroutine> (in std::experimental);
// there they are brought into std under their standard names, which the compiler also looks up.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
