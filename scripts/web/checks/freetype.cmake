# freetype configure checks answered under emcc 3.1.6 (scripts/web/deps.sh --record-checks)
set(HAVE_FCNTL_H "1" CACHE INTERNAL "")
set(HAVE_UNISTD_H "1" CACHE INTERNAL "")
