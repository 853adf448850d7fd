# libvorbis configure checks answered under emcc 3.1.6 (scripts/web/deps.sh --record-checks)
set(HAVE_LIBM "1" CACHE INTERNAL "")
