# libsdl2-ttf configure checks answered under emcc 3.1.6 (scripts/web/deps.sh --record-checks)
set(LIBC_IS_GLIBC "" CACHE INTERNAL "")
